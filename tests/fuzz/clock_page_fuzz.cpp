// Both clock-page readers on pages from the input, through a fake HTTP
// session: the first byte picks the reader and its mode, the rest holds
// the pages, separated by NUL bytes, handed out one per reading in turn.
// A reading that counts must leave a valid value.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "karvel/datetime/CNVXDateTime.h"
#include "karvel/platform/Clock.h"
#include "karvel/platform/HttpGet.h"
#include "karvel/text/CTxt.h"

namespace {

std::vector<std::string> g_pages;
std::size_t g_next = 0;

void FakeTheWorld() {
  static const bool done = [] {
    namespace p = karvel::platform;
    p::SetClockSeam([] { return p::ClockReading{1780000000LL * 1000000, -4 * 3600}; });
    p::SetSleepSeam([](int) {});
    p::SetHttpGetSeam([](const char*, std::string& body) {
      if (g_pages.empty()) return p::HttpSession::kNotOpened;
      body = g_pages[g_next++ % g_pages.size()];
      return p::HttpSession::kOk;
    });
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FakeTheWorld();
  karvel::fuzz::Input in(data, size);
  const std::uint8_t pick = in.Byte();
  const std::string rest = in.Rest();
  g_pages.clear();
  g_next = 0;
  for (std::size_t from = 0;;) {
    const std::size_t nul = rest.find('\0', from);
    g_pages.push_back(rest.substr(from, nul == std::string::npos ? std::string::npos : nul - from));
    if (nul == std::string::npos) break;
    from = nul + 1;
  }
  karvel::CNVXDateTime v;
  karvel::CTxt msg;
  const int mode = pick & 1;
  const int rc = (pick & 2) ? v.SetNowTimeGov(msg, mode, "http://127.0.0.1/city", 1000)
                            : v.SetNowTimeEST(msg, mode, "http://127.0.0.1/est", 1000);
  if (rc == 0) karvel::fuzz::Check(v.IsValid() == 1, "a clock page reading counted with a value that is not valid");
  return 0;
}
