// Date-time text setters: the first byte picks the setter (and its
// options), the rest of the input is the text. The clock is fixed, so
// "Now" and its kind read no real time.
// Properties: SetDTCheck accepts only valid values; whatever was stored
// formats in every form; a valid value written in each text form that a
// reader takes reads back as the members the form carries (a two-digit
// year as its last two digits; a form without the year reads 29 February
// as a day of the current year, which may have none). Forms no reader takes back in full: 10 and
// 18, 19, 24, 25 (their time: the reader wants a blank before it), 20 to 23,
// 28 and 29 (month names, quarters), 30 (year first).
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "karvel/datetime/CNVXDateTime.h"
#include "karvel/platform/Clock.h"
#include "karvel/platform/Locale.h"
#include "karvel/text/CTxt.h"

namespace {

// The members a text form carries: year, month, day, hour, minute, second.
enum : unsigned {
  kY = 1,
  kM = 2,
  kD = 4,
  kh = 8,
  km = 16,
  ks = 32,
  kYY = 64,
  kDate = kY | kM | kD,
  kTime = kh | km | ks
};

struct Form {
  int format;
  unsigned carries;
  int reader;  // 0 SetDT, 1 SetDTCheck, 2 SetDTConvLocal, 3 SetDate, 4 SetTime
};

constexpr Form kForms[] = {
    {0, kDate | kTime, 0},
    {0, kDate | kTime, 1},
    {0, kDate | kTime, 2},
    {1, kDate, 0},
    {1, kDate, 3},
    {2, kTime, 0},
    {2, kTime, 4},
    {3, kYY | kM | kD | kTime, 0},
    {4, kYY | kM | kD, 0},
    {4, kYY | kM | kD, 2},
    {5, kh | km, 0},
    {5, kh | km, 4},
    {6, kDate, 0},
    {6, kDate, 2},
    {7, kTime, 0},
    {7, kTime, 4},
    {8, kh | km, 0},
    {8, kh | km, 4},
    {9, kDate | kTime, 0},
    {9, kDate | kTime, 1},
    {9, kDate | kTime, 2},
    {10, kDate, 3},
    {11, kTime, 4},
    {12, kDate, 0},
    {13, kDate | kh | km, 0},
    {14, kM | kD, 0},
    {15, kDate | kh | km, 0},
    {16, kDate | kTime, 0},
    {17, kDate | kTime, 0},
    {17, kDate | kTime, 2},
    {18, kDate, 3},
    {19, kDate, 3},
    {24, kDate, 3},
    {25, kDate, 3},
    {26, kM | kD, 0},
    {27, kDate | kh | km, 0},
};

int Read(karvel::CNVXDateTime& r, int reader, const char* text) {
  switch (reader) {
    case 0: return r.SetDT(text);
    case 1: return r.SetDTCheck(text);
    case 2: return r.SetDTConvLocal(text);
    case 3: return r.SetDate(text);
    default: return r.SetTime(text);
  }
}

bool Carried(const karvel::CNVXDateTime& a, const karvel::CNVXDateTime& b, unsigned c) {
  return (!(c & kY) || a.m_nYear == b.m_nYear) && (!(c & kYY) || a.m_nYear % 100 == b.m_nYear % 100) &&
         (!(c & kM) || a.m_nMonth == b.m_nMonth) && (!(c & kD) || a.m_nDay == b.m_nDay) &&
         (!(c & kh) || a.m_nHour == b.m_nHour) && (!(c & km) || a.m_nMin == b.m_nMin) &&
         (!(c & ks) || a.m_nSec == b.m_nSec);
}

void FixTheClock() {
  static const bool done = [] {
    karvel::platform::SetClockSeam([] { return karvel::platform::ClockReading{1780000000LL * 1000000, -4 * 3600}; });
    karvel::platform::SetShortDateFormatSeam([](std::string& f) {
      f = "M/d/yyyy";
      return 0;
    });
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using karvel::CNVXDateTime;
  FixTheClock();
  karvel::fuzz::Input in(data, size);
  const std::uint8_t pick = in.Byte();
  const std::uint8_t opts = in.Byte();
  const std::string text = in.RestText();
  const char* t = text.c_str();
  CNVXDateTime v;
  int rc = 0;
  switch (pick % 10) {
    case 0: rc = v.SetDT(t); break;
    case 1: rc = v.SetTime(t); break;
    case 2: rc = v.SetDate(t); break;
    case 3: rc = v.SetDTCheck(t); break;
    case 4: rc = v.SetDTDash(t, opts % 2 ? 3 : 1); break;
    case 5: rc = v.SetDT64(t); break;
    case 6: rc = v.SetDTJul(t); break;
    case 7: rc = CNVXDateTime::GetTimeAlpha(t); break;
    case 8:
      rc = CNVXDateTime::GetDateAlpha(t, opts % 4, (opts / 4) % 4, (opts / 16) % 4, "/-., "[(opts / 64) % 4]);
      break;
    default: {
      karvel::CTxt out;
      rc = v.SetDTConvLocalTxt(t, out);
      karvel::fuzz::Check(rc == out.GetLength(), "SetDTConvLocalTxt returned another length than its text's");
      rc = v.SetDTConvLocal(t);
      break;
    }
  }
  if (pick % 10 == 3 && rc == 0) karvel::fuzz::Check(v.IsValid() == 1, "SetDTCheck accepted a value that is not valid");
  // Whatever was stored must format in every form.
  karvel::CTxt shown;
  for (int form = 0; form <= 30; ++form) v.GetTxt(shown, form);
  if (!v.IsValid()) return 0;
  for (const Form& f : kForms) {
    // Without its year, 29 February reads as a day of the current year.
    if (!(f.carries & (kY | kYY)) && v.m_nMonth == 2 && v.m_nDay == 29) continue;
    v.GetTxt(shown, f.format);
    CNVXDateTime back;
    Read(back, f.reader, shown);
    if (!Carried(v, back, f.carries)) {
      std::fprintf(stderr, "form %d, reader %d: '%s'\n", f.format, f.reader, shown.GetData());
      karvel::fuzz::Fail("a value written in a text form reads back as the members the form carries");
    }
  }
  return 0;
}
