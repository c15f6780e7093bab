// The C runtime's formatting is the C99 one on every build: a sample of
// CTxt::Format output is compared, byte for byte, with a checked-in text
// that the Linux and the Windows builds must both give.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "karvel/text/CTxt.h"
#include "support/TempDir.h"

namespace karvel {
namespace {

std::string Sample() {
  std::string all;
  auto add = [&all](const CTxt& t) {
    all += static_cast<const char*>(t);
    all += '\n';
  };
  CTxt t;
  t.Format("%d|%d|%5d|%-5d|%05d|%+d", 0, -42, 42, 42, 42, 7);
  add(t);
  t.Format("%5.2f|%5.2f|%.0f|%.0f|%.0f|%08.3f|%.10f", 3.14159, -0.005, 0.5, 1.5, 2.5, -3.5, 1.0 / 3);
  add(t);
  t.Format("%e|%e|%.3e|%E|%e", 1234.5678, 1e-300, -0.0, 6.02214076e23, 1e100);
  add(t);
  t.Format("%g|%g|%g|%g|%g|%g|%G", 0.0001, 0.00001, 123456.0, 1234567.0, 1e-5, 100.0, 1e-10);
  add(t);
  t.Format("%g|%e|%f|%g", HUGE_VAL, -HUGE_VAL, HUGE_VAL, 0.0);
  add(t);
  t.Format("%s|%10s|%-10s|%.3s|%s", "text", "right", "left", "truncated", "");
  add(t);
  t.Format("%x|%X|%#x|%08x|%x|%o", 255u, 0xBEEFu, 255u, 0xABCu, 0xFFFFFFFFu, 8u);
  add(t);
  t.Format("%lld|%lld|%llu|%llx", static_cast<long long>(INT64_MIN), 1234567890123LL,
           static_cast<unsigned long long>(UINT64_MAX), 0x123456789ABCDEFull);
  add(t);
  t.Format("%%|100%%|%c%c|%5.1f%%", 'o', 'k', 99.95);
  add(t);
  t.Format("%.15g|%.17g|%.3g|%#.3g", 0.1, 0.1, 2.0 / 3, 1.0);
  add(t);
  return all;
}

TEST(CTxtFormatSample, MatchesTheCheckedInText) {
  const std::string want = test::ReadAll(KARVEL_SOURCE_DIR "/tests/text/format_sample.txt");
  ASSERT_FALSE(want.empty()) << "tests/text/format_sample.txt is missing";
  EXPECT_EQ(Sample(), want);
}

}  // namespace
}  // namespace karvel
