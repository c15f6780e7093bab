// File times of extracted entries, through both unpacking modules: a time
// the system can store is set, one it cannot (a Windows time centuries
// away) leaves the extraction time, and extraction goes on.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "archive/RarTestSupport.h"
#include "support/Platform.h"

namespace karvel {
namespace {

namespace fs = std::filesystem;
using test::Crc32;
using test::RarWriter;

std::string Fixed(std::uint64_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// A stored file header whose modification time is the Windows time `ft`
// (100 ns units since 1601), in a file time record.
std::string FileWithWindowsTime(const std::string& name, const std::string& data, std::uint64_t ft) {
  const std::string record = RarWriter::Vint(3) + RarWriter::Vint(0x0002) + Fixed(ft, 8);
  const std::string extra = RarWriter::Vint(record.size()) + record;
  return RarWriter::Vint(2) + RarWriter::Vint(0x0001 | 0x0002) + RarWriter::Vint(extra.size()) +
         RarWriter::Vint(data.size()) + RarWriter::Vint(0x0004) + RarWriter::Vint(data.size()) +
         RarWriter::Vint(0100644) + Fixed(Crc32(data.data(), data.size()), 4) + RarWriter::Vint(0) +
         RarWriter::Vint(1) + RarWriter::Vint(name.size()) + name + extra;
}

constexpr std::uint64_t kTo1970 = 116444736000000000ULL;  // 1601 to 1970 in 100 ns units

struct TimeCase {
  const char* label;
  std::uint64_t windowsTime;
  long long expectSeconds;  // since 1970; -1: whatever the extraction left
};

const TimeCase kTimes[] = {
    {"in range", kTo1970 + 1700000000ULL * 10000000ULL, 1700000000},
    // The 32-bit Windows build cannot store this one: its entry keeps the
    // extraction time there.
    {"year 2200", kTo1970 + 7258118400ULL * 10000000ULL, test::kWindows ? -1 : 7258118400LL},
    {"past 2262", 0xffffffffffffff7cULL, -1},
    {"just past 2262", kTo1970 + 9300000000ULL * 10000000ULL, -1},
};

class EntryTimeTest : public test::RarTest, public ::testing::WithParamInterface<const char*> {
 protected:
  EntryTimeTest() : RarTest(GetParam()) {}
};

TEST_P(EntryTimeTest, TimesOutsideTheFileClockLeaveTheExtractionTime) {
  for (const auto& c : kTimes) {
    SCOPED_TRACE(c.label);
    const std::string archive = tmp_.Sub("times.rar");
    {
      RarWriter w(archive);
      ASSERT_TRUE(w.AddHeader(FileWithWindowsTime("timed.txt", "timed", c.windowsTime), "timed"));
      w.AddFile("after.txt", "after", 0644, 1600000000);
      ASSERT_TRUE(w.Finish()) << w.error();
    }
    const std::string dest = MakeDest();
    CTxt err;
    ASSERT_EQ(0, Unpack(archive, dest, err)) << err.operator const char*();
    EXPECT_EQ("timed", test::ReadAll(dest + "/timed.txt"));
    EXPECT_EQ("after", test::ReadAll(dest + "/after.txt"));
    const auto seconds = [&](const char* name) {
      const auto when = std::chrono::file_clock::to_sys(fs::last_write_time(dest + "/" + name));
      return std::chrono::floor<std::chrono::seconds>(when).time_since_epoch().count();
    };
    if (c.expectSeconds >= 0) {
      EXPECT_EQ(c.expectSeconds, seconds("timed.txt"));
    }
    EXPECT_EQ(1600000000, seconds("after.txt"));
  }
}

INSTANTIATE_TEST_SUITE_P(Modules, EntryTimeTest, ::testing::Values(KARVEL_MODULE_DIR, KARVEL_STORE_MODULE_DIR),
                         [](const auto& info) {
                           return info.index == 0 ? std::string("Build") : std::string("Store");
                         });

}  // namespace
}  // namespace karvel
