// Clock synchronisation against world-clock pages served on 127.0.0.1 by a
// scripted server that the test starts on a free port and stops again, and
// the setting of the clock through the recording clock setter.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "karvel/datetime/CNVXDateTime.h"
#include "karvel/platform/Clock.h"
#include "karvel/platform/HttpGet.h"
#include "karvel/platform/Seams.h"
#include "karvel/text/CTxt.h"
#include "support/Platform.h"
#include "support/ServerProcess.h"
#include "support/TempDir.h"
#include "tests/datetime/FixedClock.h"

namespace karvel {
namespace {

class ClockPages : public testing::Test {
 protected:
  void SetUp() override {
    const std::string portFile = m_dir.Sub("port");
    m_server.emplace(
        std::vector<std::string>{"/usr/bin/python3", std::string(KARVEL_SOURCE_DIR) + "/tests/datetime/clock_pages.py",
                                 portFile},
        std::vector<std::string>{}, m_dir.Sub("pages.log"));
    const int port = test::WaitForPortFile(portFile, 10000);
    ASSERT_GT(port, 0) << "the page server did not start";
    m_base = "http://127.0.0.1:" + std::to_string(port);
  }
  void TearDown() override {
    if (m_base.empty()) return;
    platform::HttpSession s("test", 2000);
    std::string body;
    s.Get((m_base + "/quit").c_str(), 100, body);
  }
  std::string Url(const std::string& page) const { return m_base + page; }
  int Count(const std::string& page) const {
    platform::HttpSession s("test", 2000);
    std::string body;
    s.Get((m_base + "/count?key=" + page).c_str(), 100, body);
    return std::atoi(body.c_str());
  }

  test::TempDir m_dir;
  std::optional<test::ServerProcess> m_server;
  std::string m_base;
};

long long Bytes(const CNVXDateTime& v) { return static_cast<long long>(v.GetDate(-2)) * 1000000 + v.GetTime(); }

TEST_F(ClockPages, EasternPageReadings) {
  struct Case {
    const char* query;
    int rc;
    long long want;
  };
  for (const Case& c : {Case{"h=2&m=5&s=9&ind=PM", 0, 20240305140509}, Case{"h=12&m=30&s=0&ind=PM", 0, 20240305123000},
                        Case{"h=2&m=5&s=9&ind=pm", 0, 20240305020509}, Case{"h=12&m=15&s=30&ind=AM", 0, 20240305001530},
                        Case{"h=9&m=5&s=9&ind=AM&date=Saturday,%20December%2031,%202155", 0, 21551231090509}}) {
    CNVXDateTime v;
    CTxt msg;
    const std::string page = std::string("/est?") + c.query;
    EXPECT_EQ(v.SetNowTimeEST(msg, 0, Url(page).c_str(), 2000), c.rc) << c.query << " " << msg;
    EXPECT_EQ(Bytes(v), c.want) << c.query;
    CTxt want;
    v.GetTxt(want, 0);
    EXPECT_STREQ(msg, want);
    EXPECT_EQ(Count(page), 1);
  }
}

TEST_F(ClockPages, EasternPageRunningClock) {
  CNVXDateTime v;
  CTxt msg;
  EXPECT_EQ(v.SetNowTimeEST(msg, 1, Url("/est?tick=1").c_str(), 2000), 0) << msg;
  EXPECT_EQ(Bytes(v), 20240305140510);  // the second, differing reading
  EXPECT_STREQ(msg, "20240305 14:05:10");
  EXPECT_EQ(Count("/est?tick=1"), 2);

  // Readings that never change: six tries, then -5 with the last reading.
  CNVXDateTime w;
  EXPECT_EQ(w.SetNowTimeEST(msg, 1, Url("/est?h=3").c_str(), 2000), -5);
  EXPECT_STREQ(msg, "20240305 15:05:09");
  EXPECT_EQ(Count("/est?h=3"), 6);
}

TEST_F(ClockPages, PagesWithoutAReading) {
  struct Case {
    const char* page;
    bool city;
  };
  // Markers past the read limit, a date that is no date, a time that is no
  // time (24:00:00 before or after the date line).
  for (const Case& c : {Case{"/est?pad=60000", false}, Case{"/est?date=Tuesday,%20Smarch%205,%202024", false},
                        Case{"/est?time=25:61:00", false}, Case{"/est?time=-1", false},
                        Case{"/est?time=240000&ind=", false}, Case{"/est?datefirst=1&time=240000&ind=", false},
                        Case{"/city?time=nan", true}, Case{"/city?time=922337203685478.5", true},
                        Case{"/city?pad=120000", true}, Case{"/city?date=Tuesday,%20March%2032,%202024", true}}) {
    CNVXDateTime v;
    CTxt msg;
    const int rc = c.city ? v.SetNowTimeGov(msg, 0, Url(c.page).c_str(), 2000)
                          : v.SetNowTimeEST(msg, 0, Url(c.page).c_str(), 2000);
    EXPECT_EQ(rc, -5) << c.page << " " << msg;
    EXPECT_EQ(Count(c.page), 6) << c.page;
    EXPECT_EQ(v.GetDate(0), 0u) << c.page;
  }
  CNVXDateTime v;
  CTxt msg;
  EXPECT_EQ(v.SetNowTimeEST(msg, 0, Url("/est?pad=60000").c_str(), 2000), -5);
  EXPECT_STREQ(msg, "SetGMT:  Clould not find Universal time");
  // Below the city page's larger limit the markers are still found.
  EXPECT_EQ(v.SetNowTimeGov(msg, 0, Url("/city?pad=60000").c_str(), 2000), 0) << msg;
}

TEST_F(ClockPages, CityPageReadings) {
  CNVXDateTime v;
  CTxt msg;
  EXPECT_EQ(v.SetNowTimeGov(msg, 0, Url("/city?h=14").c_str(), 2000), 0) << msg;
  EXPECT_EQ(Bytes(v), 20240305140509);
  EXPECT_STREQ(msg, "20240305 14:05:09");
  // Two differing readings on one page.
  EXPECT_EQ(v.SetNowTimeGov(msg, 1, Url("/city?lines=2").c_str(), 2000), 0) << msg;
  EXPECT_EQ(Bytes(v), 20240305020510);
  EXPECT_EQ(Count("/city?lines=2"), 1);
  // One reading per page, ticking: the second page gives the proof.
  EXPECT_EQ(v.SetNowTimeGov(msg, 1, Url("/city?tick=1").c_str(), 2000), 0) << msg;
  EXPECT_EQ(Count("/city?tick=1"), 2);
  // The same reading again and again.
  EXPECT_EQ(v.SetNowTimeGov(msg, 1, Url("/city?lines=3").c_str(), 2000), 0);
  EXPECT_EQ(v.SetNowTimeGov(msg, 1, Url("/city").c_str(), 2000), -5);
  EXPECT_STREQ(msg, "20240305 02:05:09");
  EXPECT_EQ(Count("/city"), 6);
}

TEST_F(ClockPages, PagesThatCannotBeRead) {
  struct Case {
    std::string url;
    int timeoutMs, rc;
    const char* msg;
  };
  const std::vector<Case> cases = {
      {Url("/missing"), 2000, -2, "SyncTime: URL open error!"},
      {Url("/slowhead?delay=3"), 500, -2, "SyncTime: URL open error!"},
      {Url("/slowbody?delay=3"), 500, -3, "SyncTime: URL reading error!"},
      {"ftp://127.0.0.1/x", 2000, -2, "SyncTime: URL open error!"},
      {"file:///etc/hostname", 2000, -2, "SyncTime: URL open error!"},
      {"", 2000, -2, "SyncTime: URL open error!"},
  };
  for (const Case& c : cases) {
    // Wine's WinINet ignores the receive timeout: a slow server is waited for.
    if (test::kWindows && c.url.find("/slow") != std::string::npos) continue;
    for (bool city : {false, true}) {
      CNVXDateTime v;
      v.SetDate(2001, 2, 3);
      CTxt msg;
      const auto t0 = std::chrono::steady_clock::now();
      const int rc = city ? v.SetNowTimeGov(msg, 0, c.url.c_str(), c.timeoutMs)
                          : v.SetNowTimeEST(msg, 0, c.url.c_str(), c.timeoutMs);
      EXPECT_EQ(rc, c.rc) << c.url;
      EXPECT_STREQ(msg, c.msg) << c.url;
      EXPECT_EQ(v.GetDate(0), 20010203u);
      EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(2500)) << c.url;
    }
  }
  // Without a configured page the short form fails whatever the value held.
  CNVXDateTime v;
  v.SetDate(2024, 3, 5);
  EXPECT_EQ(v.SetNowURL(), -2);
}

TEST(ClockSetting, SetsTheLocalClockFromAUtcValue) {
  test::FixedClock clock(2024, 3, 5, 9, 30, 5, 3600, 500);  // local 09:30:05.500, UTC+1
  std::vector<platform::SysTime> requests;
  std::vector<int> sleeps;
  platform::ScopedSleep sleep([&](int ms) {
    sleeps.push_back(ms);
    clock.m_nUtcMicros += ms * 1000LL;
  });
  CNVXDateTime utc;
  CTxt msg;
  {
    platform::ScopedClockSetter setter([&](const platform::SysTime& t) {
      requests.push_back(t);
      clock.SetLocal(t);
      return 0;
    });
    utc.SetDT(20240305, 83010);  // five seconds ahead of the machine's UTC clock
    float adjusted = -1;
    EXPECT_EQ(utc.SyncGMT(msg, &adjusted), 0);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].hour, 9);
    EXPECT_EQ(requests[0].second, 10);
    EXPECT_EQ(requests[0].millisecond, 0);
    EXPECT_EQ(sleeps, std::vector<int>{500});
    EXPECT_FLOAT_EQ(adjusted, 4.0f);  // from 09:30:06.000 after the wait
    EXPECT_STREQ(msg, "Adjusted  4.000 Sec to 3/5/2024 09:30:10.000 (From 3/5/2024 09:30:06.000) DiffNow=5");
    EXPECT_EQ(utc.GetTime(), 83010u);  // the value itself is unchanged
  }

  // A refused change reports the system's message.
  platform::ScopedClockSetter refused([](const platform::SysTime&) { return EPERM; });
  EXPECT_EQ(utc.SyncGMT(msg, nullptr), -1);
  EXPECT_EQ(std::string(msg).rfind("SetLocalTime failed (Error " + std::to_string(EPERM) + "=", 0), 0u) << msg;
}

}  // namespace
}  // namespace karvel
