/*
 * Checks the progress line, its closing and its switching off, with the terminal and the sleep
 * replaced by recorders. The progress state outlives a single call, so it is reset before and
 * after each test; in between, the tests compare the strings drawn and the milliseconds slept.
 */
#include "karvel/services/Progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "karvel/platform/Clock.h"
#include "karvel/platform/Seams.h"
#include "karvel/platform/Terminal.h"
#include "support/Platform.h"

namespace karvel {
namespace {

class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KARVEL_POSIX_ONLY("progress goes to the terminal's status line on POSIX, to the ShowProgress window on Windows");
    ResetProgress();
    terminal.emplace(platform::TerminalSeam{true, [this](const std::string& b) { drawn.push_back(b); }});
    sleep.emplace([this](int ms) { slept += ms; });
  }
  void TearDown() override { ResetProgress(); }
  std::vector<std::string> drawn;
  int slept = 0;
  // Declared after `drawn` and `slept`, so these are destroyed before the members their callbacks
  // write to.
  std::optional<platform::ScopedTerminal> terminal;
  std::optional<platform::ScopedSleep> sleep;
};

TEST_F(ProgressTest, DrawsTheLine) {
  // The share is (index + 1) / (total + 1): index 0 of 4 gives 1/5, or 20.0. The last two rows
  // would give 800 and -100, and expect 50.0 instead.
  struct Case {
    const char* text;
    int index, total;
    const char* line;
  } cases[] = {
      {nullptr, 0, 4, "\r20.0 1 of 4\x1b[K"},       {nullptr, 3, 4, "\r80.0 4 of 4\x1b[K"},
      {"load", 0, 2, "\r33.3 1 of 2 - load\x1b[K"}, {nullptr, 7, 0, "\r50.0 8 of 0\x1b[K"},
      {"x", -3, 1, "\r50.0 -2 of 1 - x\x1b[K"},
  };
  for (const Case& c : cases) {
    drawn.clear();
    EXPECT_EQ(UpdateProgress(c.text, c.index, c.total), 0);
    EXPECT_EQ(drawn, (std::vector<std::string>{c.line}));
  }
}

TEST_F(ProgressTest, NegativeItemClosesAndFarBelowSwitchesOff) {
  EXPECT_EQ(UpdateProgress("a", 1, 4), 0);
  drawn.clear();
  EXPECT_EQ(UpdateProgress(nullptr, -2, 4), 1);
  EXPECT_EQ(drawn, (std::vector<std::string>{"\r\x1b[K"}));  // closed at the first try
  EXPECT_EQ(slept, 300);
  // -6 still only closes the line; -10 switches reporting off, and then even an ordinary call
  // returns 99.
  EXPECT_EQ(UpdateProgress(nullptr, -6, 4), 1);
  EXPECT_EQ(UpdateProgress(nullptr, -10, 4), 99);
  drawn.clear();
  EXPECT_EQ(UpdateProgress("again", 0, 4), 99);
  EXPECT_TRUE(drawn.empty());
}

TEST_F(ProgressTest, WithoutATerminalReportingIsOff) {
  {
    platform::ScopedTerminal none(platform::TerminalSeam{false, [this](const std::string& b) { drawn.push_back(b); }});
    EXPECT_EQ(UpdateProgress("a", 0, 4), 99);
  }
  EXPECT_EQ(UpdateProgress("a", 0, 4), 99);  // off for good, the terminal back or not
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(slept, 0);
}

}  // namespace
}  // namespace karvel
