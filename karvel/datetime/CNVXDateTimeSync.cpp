// Clock synchronisation: the current time read from two world-clock pages,
// and the setting of the machine's clock from a UTC value.
#include <cstdlib>
#include <string>
#include <vector>

#include "karvel/base/BufferedReader.h"
#include "karvel/base/Settings.h"
#include "karvel/base/TextHelpers.h"
#include "karvel/datetime/CNVXDateTime.h"
#include "karvel/datetime/detail/TextFields.h"
#include "karvel/platform/Clock.h"
#include "karvel/platform/HttpGet.h"
#include "karvel/platform/SysError.h"
#include "karvel/text/CTxt.h"

namespace karvel {

namespace {
constexpr const char* kTimeMarker = "<div id=\"twd\">";
constexpr const char* kDateMarker = "title=\"Click for calendar\">";
constexpr std::size_t kTimeMarkerLen = 14;
constexpr std::size_t kDateMarkerLen = 27;
constexpr int kReadings = 6;
constexpr std::size_t kLineMax = 1000;
constexpr const char* kNotFound = "SetGMT:  Clould not find Universal time";

// The page's lines through the buffered line reader, at most 1000
// characters each (the rest of a longer line is dropped).
std::vector<std::string> Lines(std::string body) {
  std::vector<std::string> lines;
  if (BGetAttach(body.data(), static_cast<int>(body.size())) != 0) return lines;
  char line[kLineMax + 1];
  while (BGetLine(line, sizeof line) >= 0) lines.emplace_back(line);
  BGetDetach();
  return lines;
}

std::string UpTo(const std::string& s, char c) { return s.substr(0, s.find(c)); }

std::string Without(std::string s, char c) {
  std::erase(s, c);
  return s;
}

std::string Replaced(std::string s, char from, char to) {
  for (char& ch : s) {
    if (ch == from) ch = to;
  }
  return s;
}

bool HasDigit(const std::string& s) { return s.find_first_of("0123456789") != std::string::npos; }

int ConfiguredTimeoutMs() { return ReadIniInt("INTERNET", "ClockTimeoutSec", 20) * 1000; }

std::string ConfiguredPage(const char* key) {
  char url[1001] = {};
  ReadIniText("INTERNET", key, "", url, sizeof url);
  return url;
}
}  // namespace

int CNVXDateTime::SetNowTimeEST(CTxt& msg, int mode) {
  return SetNowTimeEST(msg, mode, ConfiguredPage("ClockPageEST").c_str(), ConfiguredTimeoutMs());
}

int CNVXDateTime::SetNowTimeEST(CTxt& msg, int mode, const char* url, int timeoutMs) {
  return ReadClockPage(msg, mode, url, timeoutMs, false);
}

int CNVXDateTime::SetNowTimeGov(CTxt& msg, int mode) {
  return SetNowTimeGov(msg, mode, ConfiguredPage("ClockPageCity").c_str(), ConfiguredTimeoutMs());
}

int CNVXDateTime::SetNowTimeGov(CTxt& msg, int mode, const char* url, int timeoutMs) {
  return ReadClockPage(msg, mode, url, timeoutMs, true);
}

int CNVXDateTime::ReadClockPage(CTxt& msg, int mode, const char* url, int timeoutMs, bool city) {
  platform::HttpSession session(city ? "SetNowTimeGov" : "SetNowTimeEST", timeoutMs);
  if (!session.IsOpen()) {
    msg = "SyncTime: Internet open error!";
    return -1;
  }
  CNVXDateTime first;
  int result = -5;
  for (int reading = 0; reading < kReadings && result == -5; ++reading) {
    std::string body;
    const int rc = session.Get(url, (city ? 100000 : 50000) - 1, body);
    if (rc == platform::HttpSession::kNotRead) {
      msg = "SyncTime: URL reading error!";
      return -3;
    }
    if (rc != platform::HttpSession::kOk) {
      msg = "SyncTime: URL open error!";
      return -2;
    }
    msg = kNotFound;
    bool haveTime = false, haveDate = false;
    int time = 0, date = 0;
    for (const std::string& raw : Lines(body)) {
      const std::string& line = raw;
      if (city) {
        // The city page holds the time and the date on one line, read upper-cased.
        std::string up = line;
        for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const int tpos = FindNoCase(up.c_str(), kTimeMarker);
        if (tpos < 0) continue;
        const std::string timeText = UpTo(detail::Field(up.substr(tpos), '>', 2), '<');
        time = GetTimeAlpha(timeText.c_str());
        if (time < 0 || !HasDigit(timeText)) continue;
        const int dpos = FindNoCase(up.c_str(), kDateMarker);
        if (dpos < 0) continue;
        std::string d = detail::Field(UpTo(detail::Field(up.substr(dpos), '>', 2), '<'), ',', 2, 9);
        detail::TrimInPlace(d);
        date = GetDateAlpha(Replaced(Without(d, ','), ' ', '/').c_str(), 3, 1, 2, '/');
        if (!IsDate(static_cast<std::uint32_t>(date))) continue;
        if (SetDT(static_cast<std::uint32_t>(date), static_cast<std::uint32_t>(time)) != 0 || !IsValid()) {
          msg.Format("Invalid date/time in %s (%d, %d)", up.c_str(), date, time);
          continue;
        }
        if (mode == 1 && first.IsEmpty()) {
          first = *this;
          continue;
        }
        GetTxt(msg, 0);
        if (mode != 1 || first.Compare(this, 6) != 0) result = 0;
        break;
      }
      const int tpos = FindNoCase(line.c_str(), kTimeMarker);
      if (tpos >= 0) {
        const std::string rest = line.substr(tpos + kTimeMarkerLen);
        const std::string timeText = UpTo(rest, '<');
        const std::size_t gt1 = rest.find('>');
        const std::string mark = gt1 == std::string::npos ? std::string() : UpTo(rest.substr(gt1 + 1), '>');
        time = std::atoi(Without(timeText, ':').c_str());
        if (!mark.empty() && mark[0] == 'P' && time < 120000) time += 120000;
        if (!mark.empty() && mark[0] == 'A' && time >= 120000 && time < 130000) time -= 120000;  // 12 AM
        // After the date line the value is whole: it must be valid too (24:00:00 is not).
        haveTime = HasDigit(timeText) && SetTimeHMS(time) == 0 && (!haveDate || IsValid());
        if (!haveTime) msg.Format("Invalid time in %s (%d, %d)", line.c_str(), date, time);
      }
      const int dpos = FindNoCase(line.c_str(), kDateMarker);
      if (dpos >= 0) {
        std::string d = detail::Field(UpTo(line.substr(dpos + kDateMarkerLen), '<'), ',', 2, 99);
        detail::TrimInPlace(d);
        date = GetDateAlpha(Replaced(d, ' ', ',').c_str(), 4, 1, 2, ',');
        haveDate = IsDate(static_cast<std::uint32_t>(date)) &&
                   SetDT(static_cast<std::uint32_t>(date), static_cast<std::uint32_t>(time)) == 0 && IsValid();
        if (!haveDate) msg.Format("Invalid date/time in %s (%d, %d)", line.c_str(), date, time);
      }
      if (haveTime && haveDate) {
        GetTxt(msg, 0);
        if (first.IsEmpty() && mode == 1) {
          first = *this;
        } else if (first.Compare(this, 6) != 0) {
          result = 0;
        }
        break;
      }
    }
  }
  return result;
}

int CNVXDateTime::SetNowURL() {
  CTxt scratch;
  return (SetNowTimeEST(scratch, 0) == 0 && IsValid()) ? 0 : -2;
}

int CNVXDateTime::SyncGMT(CTxt& msg, float* adjustedSec) {
  if (adjustedSec) *adjustedSec = 0.0f;
  CNVXDateTime t = *this;
  t.AdjToLocal();
  CNVXDateTime now;
  now.SetNow();
  const int diffNow = now.GetDiffSec(&t);
  platform::SysTime before = platform::LocalTime();
  if (before.millisecond > 100) {
    platform::SleepMillis(1000 - before.millisecond);
    before = platform::LocalTime();
  }
  platform::SysTime target;
  t.GetSYSTEMTIME(&target);
  const int code = platform::SetLocalTime(target);
  if (code != 0) {
    msg.Format("SetLocalTime failed (Error %d=%s)", code, platform::SystemMessage(code).substr(0, 1000).c_str());
  }
  const platform::SysTime after = platform::LocalTime();
  const std::int64_t jumpMs =
      (detail::LocalToEpoch(after) - detail::LocalToEpoch(before)) * 1000 - before.millisecond + after.millisecond;
  const double jump = static_cast<double>(jumpMs) / 1000.0;
  if (adjustedSec) *adjustedSec = static_cast<float>(jump);
  if (code != 0) return -1;
  msg.Format("Adjusted %6.3f Sec to %d/%d/%d %02d:%02d:%02d.%03d (From %d/%d/%d %02d:%02d:%02d.%03d) DiffNow=%d", jump,
             target.month, target.day, target.year, target.hour, target.minute, target.second, 0, before.month,
             before.day, before.year, before.hour, before.minute, before.second, before.millisecond, diffNow);
  return 0;
}

}  // namespace karvel
