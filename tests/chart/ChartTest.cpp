/*
 * Draws charts onto a canvas or into files and checks return codes, pixels and the layout that
 * Draw reports. The fixture points the settings at a temporary folder before CChart::InitStyle
 * runs, and after each test it expects the count of live drawing objects to be back where it
 * started. ChartReference builds on it and compares one picture per bar style with a stored PNG;
 * other tests read single pixels, label boxes or saved files.
 */
#include "karvel/chart/CChart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "karvel/base/Settings.h"
#include "karvel/core/Calendar.h"
#include "karvel/platform/Canvas.h"
#include "karvel/platform/Graphics.h"
#include "karvel/platform/Seams.h"
#include "support/Platform.h"
#include "support/TempDir.h"

#if defined(KARVEL_HAVE_LIBXML2)
#include <libxml/parser.h>
#endif

namespace karvel {
namespace {

// Midnight of the day `days` after 1 January 1970.
CNVXDateTime Day(std::int64_t days) {
  const calendar::CivilDate d = calendar::CivilFromDays(days);
  CNVXDateTime t;
  t.SetDT(static_cast<std::uint32_t>(d.year * 10000 + d.month * 100 + d.day), 0);
  return t;
}

// 60 daily bars from 2 November 2026 on, rising and falling in waves, with
// a volume that grows with the range.
CBarSet FixedBars() {
  // swing runs from 1.5 to 5.5 with i % 5, and a bar falls when i % 3 is 1. Bar 0 has mid 100 and
  // swing 1.5, so it opens at 99.25 and closes at 100.75, with high 101.75, low 98.05 and volume
  // 1225.
  CBarSet bars;
  const std::int64_t start = calendar::DaysFromCivil(2026, 11, 2);
  for (int i = 0; i < 60; ++i) {
    const float mid = 100.0f + 12.0f * std::sin(i * 0.21f) + 0.3f * static_cast<float>(i);
    const float swing = 1.5f + static_cast<float>(i % 5);
    const bool up = (i % 3) != 1;
    const float open = up ? mid - swing / 2 : mid + swing / 2;
    const float close = up ? mid + swing / 2 : mid - swing / 2;
    bars.Add(Day(start + i), open, std::max(open, close) + 1.0f, std::min(open, close) - 1.2f, close,
             1000.0f + 150.0f * swing);
  }
  return bars;
}

std::vector<float> MovingAverage(const CBarSet& bars, std::size_t n) {
  const std::vector<float>& close = bars.Series(BarField::Close);
  // 1e9f marks a bar without a value; the first n - 1 bars keep it.
  std::vector<float> out(close.size(), 1e9f);
  double sum = 0;
  for (std::size_t i = 0; i < close.size(); ++i) {
    sum += close[i];
    // Keeps the sum of the last n closes: with n = 10, out[9] is the first value, and at i = 10
    // close[0] leaves the sum. A double keeps the rounding error of this adding and subtracting
    // small. n must be at least 1.
    if (i >= n) sum -= close[i - n];
    if (i + 1 >= n) out[i] = static_cast<float>(sum / static_cast<double>(n));
  }
  return out;
}

// Every kind of track: the bars, a line, marks of each shape, a segment,
// the volume and an oscillator pane.
void AddTracks(CChart& chart, const CBarSet& bars) {
  chart.m_txtHeader = "TEST daily";
  ChartPane& price = chart.Pane(0);
  price.lines.push_back({"MA 10", MovingAverage(bars, 10), "NeutralThin"});
  price.marks.push_back({12, bars.Series(BarField::High)[12], ChartMarkShape::Down, "Negative"});
  price.marks.push_back({30, bars.Series(BarField::Low)[30], ChartMarkShape::Up, "Positive"});
  price.marks.push_back({45, bars.Series(BarField::Close)[45], ChartMarkShape::Dot, "Neutral"});
  price.segments.push_back(
      {30, bars.Series(BarField::Close)[30], 45, bars.Series(BarField::Close)[45], "PositiveThin"});
  chart.AddPane(1).volume = true;
  std::vector<float> oscillator(bars.Count());
  for (std::size_t i = 0; i < oscillator.size(); ++i) oscillator[i] = 50.0f + 40.0f * std::sin(i * 0.4f);
  chart.AddPane(1).lines.push_back({"", oscillator, "Neutral"});
}

class ChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    live = platform::LiveGraphicObjects();
    CChart::InitStyle(kGraphColorsWhite);
  }
  void TearDown() override {
    // The registry must be released before counting, or its objects would look left behind. live
    // was taken before InitStyle created any, and canvases local to the test body are already
    // destroyed by now.
    CNVXGraph::Instance()->Release(1);
    EXPECT_EQ(platform::LiveGraphicObjects(), live) << "drawing objects left behind";
  }
  // Redefines a setting and builds the registry anew.
  void Define(const char* section, const char* key, const char* value) {
    ASSERT_EQ(WriteIniString(section, key, value), kIniOk);
    CNVXGraph::Instance()->InitObjects(1);
  }

  // The order matters: members are initialised from top to bottom, ini uses dir, and settings uses
  // ini. They are in place before SetUp runs.
  test::TempDir dir;
  std::string ini = dir.Sub("chart.ini");
  platform::ScopedEnv settings{"KARVEL_SETTINGS", ini.c_str()};
  platform::ScopedEnv appFolder{"KARVEL_APPDIR", dir.Sub("app").c_str()};
  long live = 0;
  CBarSet bars = FixedBars();
};

// The share of pixels of `picture` that no pixel of `reference` at most one
// pixel away matches within `tolerance` in every channel: text set by
// another version of a font library moves by a pixel or shades otherwise.
double MismatchShare(const platform::Picture& picture, const platform::Picture& reference, int tolerance) {
  // Pictures of different sizes count as a complete mismatch.
  if (picture.width != reference.width || picture.height != reference.height) return 1.0;
  const auto close = [tolerance](std::uint32_t a, std::uint32_t b) {
    // Compares the three low bytes and ignores the top one. With a tolerance of 48, channel values
    // 100 and 148 match, 100 and 149 do not.
    for (int shift = 0; shift < 24; shift += 8) {
      if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance) {
        return false;
      }
    }
    return true;
  };
  long bad = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      bool matched = false;
      // Looks at up to nine reference pixels and stops at the first match; at the border,
      // neighbours outside the picture are skipped.
      for (int dy = -1; dy <= 1 && !matched; ++dy) {
        for (int dx = -1; dx <= 1 && !matched; ++dx) {
          const int rx = x + dx;
          const int ry = y + dy;
          if (rx < 0 || ry < 0 || rx >= picture.width || ry >= picture.height) continue;
          matched = close(picture.At(x, y), reference.At(rx, ry));
        }
      }
      if (!matched) ++bad;
    }
  }
  return static_cast<double>(bad) / (static_cast<double>(picture.width) * picture.height);
}

struct StyleCase {
  // Serves as the suffix of the test name and as the base name of the reference picture, so it may
  // hold only letters, digits and underscores, and renaming a case means renaming its pictures.
  const char* name;
  ChartBarStyle style;
};

class ChartReference : public ChartTest, public ::testing::WithParamInterface<StyleCase> {};

// The reference pictures are remade by scripts/chart-reference (which sets
// KARVEL_REMAKE_CHART_REFERENCE) and checked by looking at them.
TEST_P(ChartReference, DrawsLikeTheReferencePicture) {
  CChart chart(bars);
  chart.m_nStyle = GetParam().style;
  AddTracks(chart, bars);
  // The size must match the stored pictures, or MismatchShare returns 1. Of these 256,000 pixels
  // the limit of 0.008 lets fewer than 2048 differ.
  platform::Canvas canvas(640, 400);
  ASSERT_EQ(chart.Draw(canvas), 0);
  const std::string file = std::string(KARVEL_SOURCE_DIR) + "/tests/chart/reference/" + GetParam().name +
                           (test::kWindows ? "-windows" : "") + ".png";
  std::string error;
  // A remake overwrites the file and skips the comparison, since the picture would only be
  // compared with itself.
  if (std::getenv("KARVEL_REMAKE_CHART_REFERENCE")) {
    ASSERT_EQ(canvas.Save(file.c_str(), platform::PictureFormat::kPng, error), 0) << error;
    GTEST_SKIP() << "reference remade: " << file;
  }
  platform::Picture reference;
  ASSERT_EQ(platform::LoadPng(file.c_str(), reference, error), 0) << error;
  // The same chart drawn by the other system's font library differs in 0.4
  // percent of the pixels; candles drawn as open-high-low-close bars in 1.9.
  EXPECT_LT(MismatchShare(canvas.Pixels(), reference, 48), 0.008) << "compared with " << file;
}

INSTANTIATE_TEST_SUITE_P(Styles, ChartReference,
                         ::testing::Values(StyleCase{"candles", ChartBarStyle::Candles},
                                           StyleCase{"ohlc", ChartBarStyle::OhlcBars},
                                           StyleCase{"line", ChartBarStyle::Line}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChartTest, BarBodiesHaveTheRegistrysUpAndDownColours) {
  struct Case {
    // Null leaves the setting alone; otherwise the text is a name, a bar and the colour, given as
    // red,green,blue or as a word.
    const char* up;
    const char* down;
    COLORREF upColour;
    COLORREF downColour;
  } cases[] = {
      {nullptr, nullptr, MakeRgb(0, 255, 0), MakeRgb(255, 0, 0)},  // the chart defaults: green, red
      {"PriceUp|0,0,255", "PriceDown|Orange", MakeRgb(0, 0, 255), MakeRgb(255, 128, 0)},
  };
  // The case without definitions has to come first, because values written by Define stay in the
  // settings file for the cases after it.
  for (const Case& c : cases) {
    if (c.up) Define("COLOR", "14", c.up);
    if (c.down) Define("COLOR", "15", c.down);
    CChart chart(bars);
    platform::Canvas canvas(640, 400);
    ChartLayout layout;
    ASSERT_EQ(chart.Draw(canvas, &layout), 0);
    const platform::Picture picture = canvas.Pixels();
    // Bar 4 rises by 5.5 and bar 1 falls by 2.5: both bodies are several pixels tall.
    for (const std::size_t i : {std::size_t{4}, std::size_t{1}}) {
      const float open = bars.Series(BarField::Open)[i];
      const float close = bars.Series(BarField::Close)[i];
      const int x = layout.columns.XOf(i) + 1;
      const int y = layout.panes[0].YOf((open + close) / 2);
      EXPECT_EQ(picture.At(x, y), close > open ? c.upColour : c.downColour) << "bar " << i << " " << (c.up ? c.up : "");
    }
  }
}

TEST_F(ChartTest, LabelsDoNotOverlapAtAnySize) {
  // Minute bars over two days and daily bars over six years.
  CBarSet minutes;
  CNVXDateTime t;
  for (int i = 0; i < 2 * 390; ++i) {
    const int day = i / 390;
    // A day has 390 bars, from 9:30 to 15:59; i = 390 is the first bar of the second day, at
    // 093000.
    const int minute = 9 * 60 + 30 + i % 390;
    t.SetDT(20270104 + day, static_cast<std::uint32_t>((minute / 60) * 10000 + (minute % 60) * 100));
    const float p = 50.0f + 0.01f * static_cast<float>(i);
    minutes.Add(t, p, p + 0.05f, p - 0.05f, p, 10);
  }
  CBarSet days;
  const std::int64_t start = calendar::DaysFromCivil(2020, 1, 1);
  for (int i = 0; i < 6 * 365; ++i) {
    const float p = 1000.0f + 300.0f * std::sin(i * 0.01f);
    days.Add(Day(start + i), p, p + 5, p - 5, p, 1e6f);
  }
  struct Size {
    int width, height;
  } sizes[] = {{160, 120}, {320, 200}, {640, 400}, {1500, 300}, {300, 900}};
  for (const CBarSet* set : {&minutes, &days, &bars}) {
    for (const Size s : sizes) {
      CChart chart(*set);
      chart.AddPane(1).volume = true;
      platform::Canvas canvas(s.width, s.height);
      ChartLayout layout;
      ASSERT_EQ(chart.Draw(canvas, &layout), 0);
      // Time labels and the labels of each pane go into one list, so the loops below also compare
      // labels across axes and panes; starting b at a + 1 takes each pair once.
      std::vector<ChartBox> labels = layout.timeLabels;
      EXPECT_FALSE(labels.empty()) << s.width << "x" << s.height;
      for (const ChartPaneLayout& pane : layout.panes)
        labels.insert(labels.end(), pane.labels.begin(), pane.labels.end());
      for (std::size_t a = 0; a < labels.size(); ++a) {
        EXPECT_GE(labels[a].left, 0);
        EXPECT_LE(labels[a].right, s.width) << labels[a].text;
        for (std::size_t b = a + 1; b < labels.size(); ++b) {
          EXPECT_FALSE(labels[a].Overlaps(labels[b]))
              << "'" << labels[a].text << "' and '" << labels[b].text << "' at " << s.width << "x" << s.height;
        }
      }
    }
  }
}

TEST_F(ChartTest, NoBarsToShowDrawAnEmptyChart) {
  const CBarSet none;
  CChart empty(none);
  EXPECT_EQ(empty.Shown(), 0u);
  CChart pastTheEnd(bars);
  // The set has 60 bars, so a range from 100 on shows none. The mark at bar 150 lies in the range
  // but has no bar, and Draw must still return 0.
  pastTheEnd.SetRange(100, 200);
  EXPECT_EQ(pastTheEnd.Shown(), 0u);
  pastTheEnd.Pane(0).marks.push_back({150, 100, ChartMarkShape::Dot, "Neutral"});
  for (const CChart* chart : {&empty, &pastTheEnd}) {
    platform::Canvas canvas(300, 200);
    ChartLayout layout;
    ASSERT_EQ(chart->Draw(canvas, &layout), 0);
    EXPECT_TRUE(layout.timeLabels.empty());
  }
  CChart some(bars);
  // The range is cut at the last bar, which leaves the five bars 55 to 59.
  some.SetRange(55, 1000);
  EXPECT_EQ(some.Shown(), 5u);
}

TEST_F(ChartTest, SvgOutputIsWellFormedXml) {
  CChart chart(bars);
  AddTracks(chart, bars);
  const std::string file = dir.Sub("chart.svg");
  std::string error;
  const int result = chart.Save(file.c_str(), 400, 300, error);
  if (test::kWindows) {
    EXPECT_EQ(result, -2);
    EXPECT_NE(error.find("SVG"), std::string::npos) << error;
    GTEST_SKIP() << "Windows: PNG files only";
  }
  ASSERT_EQ(result, 0) << error;
#if defined(KARVEL_HAVE_LIBXML2)
  // Parsing stays off the network and prints nothing; without a recovery option libxml2 returns
  // null for text that is not well-formed.
  xmlDocPtr doc = xmlReadFile(file.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  ASSERT_NE(doc, nullptr) << "not well-formed XML";
  const xmlNode* root = xmlDocGetRootElement(doc);
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(root->name), "svg");
  xmlFreeDoc(doc);
#else
  GTEST_SKIP() << "no XML parser in this build";
#endif
}

TEST_F(ChartTest, PngOutputReadsBackAtItsSize) {
  CChart chart(bars);
  const std::string file = dir.Sub("chart.png");
  std::string error;
  ASSERT_EQ(chart.Save(file.c_str(), 321, 123, error), 0) << error;
  platform::Picture picture;
  ASSERT_EQ(platform::LoadPng(file.c_str(), picture, error), 0) << error;
  EXPECT_EQ(picture.width, 321);
  EXPECT_EQ(picture.height, 123);
  // A path whose folders are missing gives -1 and a message.
  EXPECT_EQ(chart.Save(dir.Sub("missing/folder/chart.png").c_str(), 100, 100, error), -1);
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace karvel
