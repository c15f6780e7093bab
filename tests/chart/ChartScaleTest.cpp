/*
 * Checks how a chart picks its price labels, time labels and pixel columns. Tables of ranges and
 * pixel sizes drive both tick choosers, and the expected step grows as the room for labels
 * shrinks. The column tests run ChartColumns over a million generated bars and over a short series
 * with gaps, and compare its output with values taken from the raw bars.
 */
#include "karvel/chart/ChartScale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "karvel/chart/ChartColumns.h"
#include "karvel/core/Calendar.h"

namespace karvel {
namespace {

// Steps in the table are 1, 2 or 5 times a power of ten. The step needed is spacing * (high - low)
// / pixels, rounded up to such a number: -7..3 over 50 pixels with spacing 16 needs 3.2, so 5, and
// the first multiple of 5 not below -7 is -5.
TEST(ChartPriceTicks, StepIsTheSmallestNiceStepThatKeepsLabelsApart) {
  struct Case {
    double low, high;
    int pixels, spacing;
    double step;
    int decimals;
    double firstTick;
  } cases[] = {
      {0, 100, 200, 20, 10, 0, 0},           // exactly 20 pixels a step
      {0, 100, 199, 20, 20, 0, 0},           // a pixel less: the next step
      {0, 1, 100, 20, 0.2, 1, 0},            //
      {99.3, 100.7, 400, 16, 0.1, 1, 99.3},  //
      {-7, 3, 50, 16, 5, 0, -5},             // multiples of the step only
      {1234, 98765, 300, 16, 10000, 0, 10000},
      {0.0001, 0.0009, 100, 20, 0.0002, 4, 0.0002},
  };
  for (const Case& c : cases) {
    const PriceTicks t = ChoosePriceTicks(c.low, c.high, c.pixels, c.spacing);
    EXPECT_DOUBLE_EQ(t.step, c.step) << c.low << ".." << c.high;
    EXPECT_EQ(t.decimals, c.decimals) << c.low << ".." << c.high;
    ASSERT_FALSE(t.values.empty());
    // Multiples of a step such as 0.1 have no exact double, so ticks are compared within a
    // millionth of the step.
    EXPECT_NEAR(t.values.front(), c.firstTick, c.step * 1e-6);
    EXPECT_LE(t.values.back(), c.high + c.step * 1e-6);
    EXPECT_GE(t.values.size() * static_cast<double>(c.spacing), 1.0);
    // Labels keep their spacing: steps * pixels per unit >= spacing.
    EXPECT_GE(t.step * c.pixels / (c.high - c.low), c.spacing - 1e-9);
  }
  // An empty range, a reversed one and a height of no pixels give no usable scale, yet one tick
  // must come back, at low.
  for (const auto& [low, high, pixels] : {std::tuple{5.0, 5.0, 100}, {5.0, 4.0, 100}, {0.0, 1.0, 0}}) {
    const PriceTicks t = ChoosePriceTicks(low, high, pixels, 20);
    ASSERT_EQ(t.values.size(), 1u);
    EXPECT_EQ(t.values[0], low);
  }
}

TEST(ChartPriceTicks, Labels) {
  EXPECT_EQ(PriceLabel(12.5, 1), "12.5");
  EXPECT_EQ(PriceLabel(120, 0), "120");
  // Rounding to two decimals leaves zero, and the label must not keep the minus sign.
  EXPECT_EQ(PriceLabel(-0.00001, 2), "0.00");
  EXPECT_EQ(PriceLabel(-1.5, 1), "-1.5");
}

// Times of `count` bars from midnight of `start` (YYYYMMDD): `minutes`
// apart within days, running on into the next days, or one a day (0).
std::vector<std::int64_t> Times(std::int64_t start, int count, int minutes) {
  std::vector<std::int64_t> out;
  std::int64_t day = calendar::DaysFromCivil(start / 10000, start / 100 % 100, start % 100);
  int minute = 0;
  for (int i = 0; i < count; ++i) {
    const calendar::CivilDate d = calendar::CivilFromDays(day);
    // Packs YYYYMMDDhhmmss into one number: minute 65 of 4 January 2027 becomes 20270104010500.
    out.push_back((d.year * 10000 + d.month * 100 + d.day) * 1000000 + (minute / 60) * 10000 + (minute % 60) * 100);
    minute += minutes;
    // A new day starts at minute 0 with no remainder carried over, so bars are evenly spaced
    // across midnight only when minutes divides 1440.
    if (minutes == 0 || minute >= 24 * 60) {
      minute = 0;
      ++day;
    }
  }
  return out;
}

// A step must span its label plus the gap of 8. With 120 minute bars over 300 pixels a minute is
// 2.5 pixels and "00:30" needs 5 * 7 + 8 = 43, so 15 minutes (37.5) are too few and 30 (75) fit.
// In the last case ten years span 33 pixels but a year label needs 36, and the 50-year step finds
// nothing to label.
TEST(ChartTimeTicks, StepFollowsTheRoomForLabels) {
  struct Case {
    const char* what;
    std::vector<std::int64_t> times;
    int width;
    TimeStep step;
    const char* firstLabel;
  } cases[] = {
      {"minutes, wide", Times(20270104, 120, 1), 2000, {TimeUnit::Minute, 5}, "00:05"},
      {"minutes, narrow", Times(20270104, 120, 1), 300, {TimeUnit::Minute, 30}, "00:30"},
      {"a day of 5 minutes", Times(20270104, 288, 5), 400, {TimeUnit::Hour, 3}, "03:00"},
      {"days", Times(20270101, 90, 0), 2000, {TimeUnit::Day, 7}, "4 Jan"},  // weeks from Monday
      {"days, narrow", Times(20270101, 90, 0), 400, {TimeUnit::Day, 14}, "11 Jan"},
      {"years of days", Times(20000101, 365 * 30, 0), 800, {TimeUnit::Year, 2}, "2002"},
      {"years of days, narrow", Times(20000101, 365 * 30, 0), 200, {TimeUnit::Year, 10}, "2010"},
      {"years, tiny", Times(20000101, 365 * 30, 0), 100, {TimeUnit::Year, 50}, ""},
  };
  for (const Case& c : cases) {
    const std::size_t last = c.times.size() - 1;
    const auto xOf = [&](std::size_t i) { return static_cast<int>(i * c.width / c.times.size()); };
    // Every character 7 pixels wide.
    const auto widthOf = [](const std::string& text) { return static_cast<int>(text.size()) * 7; };
    const TimeTicks t = ChooseTimeTicks(c.times, 0, last, xOf, widthOf, c.width, 8);
    EXPECT_EQ(t.step, c.step) << c.what;
    if (c.firstLabel[0] == '\0') {
      EXPECT_TRUE(t.ticks.empty()) << c.what;
      continue;
    }
    ASSERT_FALSE(t.ticks.empty()) << c.what;
    EXPECT_EQ(t.ticks.front().text, c.firstLabel) << c.what;
    for (std::size_t k = 1; k < t.ticks.size(); ++k) {
      EXPECT_GE(t.ticks[k].x, t.ticks[k - 1].x + t.ticks[k - 1].width + 8) << c.what << " " << t.ticks[k].text;
    }
    EXPECT_LE(t.ticks.back().x + t.ticks.back().width, c.width) << c.what;
  }
}

TEST(ChartColumns, ThinnedColumnsKeepFirstOpenExtremesAndLastClose) {
  // 1,000,003 bars over 997 pixels: no two columns share a pixel and each
  // column is the bars on it, checked against a plain walk.
  const std::size_t n = 1000003;
  std::vector<float> open(n), high(n), low(n), close(n), volume(n, 1);
  std::uint32_t seed = 12345;
  for (std::size_t i = 0; i < n; ++i) {
    // Unsigned arithmetic wraps, so the sequence repeats on each run; mid stays within 100 and
    // 104.095.
    seed = seed * 1664525u + 1013904223u;
    const float mid = 100.0f + static_cast<float>(seed >> 20) / 1000.0f;
    open[i] = mid;
    close[i] = mid + 0.5f;
    high[i] = mid + 1.0f + static_cast<float>(seed & 0xFF) / 100.0f;
    low[i] = mid - 1.0f - static_cast<float>((seed >> 8) & 0xFF) / 100.0f;
  }
  const ChartColumns columns(0, n - 1, 10, 997);
  const std::vector<ChartColumns::Bar> bars = columns.Bars(open, high, low, close, volume);
  ASSERT_EQ(bars.size(), 997u);
  std::size_t next = 0;
  // next shows that the columns follow each other without a gap or a shared bar; after the loop it
  // must equal n, so the last bar is covered too.
  for (const ChartColumns::Bar& b : bars) {
    ASSERT_EQ(b.first, next);
    float h = high[b.first];
    float l = low[b.first];
    for (std::size_t i = b.first; i <= b.last; ++i) {
      EXPECT_EQ(columns.XOf(i), b.x);
      h = std::max(h, high[i]);
      l = std::min(l, low[i]);
    }
    EXPECT_EQ(b.high, h);
    EXPECT_EQ(b.low, l);
    EXPECT_EQ(b.open, open[b.first]);
    EXPECT_EQ(b.close, close[b.last]);
    EXPECT_EQ(b.volume, static_cast<double>(b.last - b.first + 1));
    next = b.last + 1;
  }
  EXPECT_EQ(next, n);
  EXPECT_EQ(bars.front().x, 10);
  EXPECT_EQ(bars.back().x, 10 + 996);
}

TEST(ChartColumns, SeriesColumnsSkipMissingValues) {
  const std::vector<float> series = {1e9f, 1e9f, 3, 5, 1e9f, 2, 4, 1e9f + 100};
  // Two bars a column over 4 pixels.
  const ChartColumns columns(0, 7, 0, 4);
  // Values of 1e9 and above count as missing. The column at pixel 2 holds bars 4 and 5, but bar 4
  // is missing, so its firstBar is 5; in the last column bar 7 is left out and lastBar stays 6.
  const std::vector<ChartColumns::Value> values = columns.Values(series);
  ASSERT_EQ(values.size(), 3u);  // the first column has no value
  EXPECT_EQ(values[0].x, 1);
  EXPECT_EQ(values[0].first, 3);
  EXPECT_EQ(values[0].high, 5);
  EXPECT_EQ(values[0].last, 5);
  EXPECT_EQ(values[1].firstBar, 5u);
  EXPECT_EQ(values[1].low, 2);
  EXPECT_EQ(values[2].firstBar, 6u);
  EXPECT_EQ(values[2].lastBar, 6u);
  // Fewer bars than pixels: each bar in the middle of its slot.
  const ChartColumns wide(2, 3, 100, 40);
  // Two bars share 40 pixels, so a slot is 20 wide with its middle 10 in: 100 + 10 and 100 + 30.
  EXPECT_EQ(wide.XOf(2), 110);
  EXPECT_EQ(wide.XOf(3), 130);
  EXPECT_TRUE(ChartColumns(3, 2, 0, 100).Values(series).empty());
}

}  // namespace
}  // namespace karvel
