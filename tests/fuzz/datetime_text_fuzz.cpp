// Date-time text setters: the first byte picks the setter (and its
// options), the rest of the input is the text. The clock is fixed, so
// "Now" and its kind read no real time.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "karvel/datetime/CNVXDateTime.h"
#include "karvel/platform/Clock.h"
#include "karvel/platform/Locale.h"
#include "karvel/text/CTxt.h"

namespace {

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
  return 0;
}
