/*
 * Turns the chart program's arguments into a ChartRequest and draws the picture it describes.
 * ParseChartArgs fills the request field by field, checking values as they come, and makes the
 * checks across fields at the end. RunChart then loads the bars, narrows them to the days asked
 * for, gives the chart its range, has studies and trade marks added to it and saves the picture.
 * Both return an exit code and put the reason for a failure into error. After --help the request
 * may be incomplete and is not meant for RunChart.
 */
#include "apps/karvel-chart/ChartCommand.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "apps/karvel-chart/TradeMarks.h"
#include "karvel/bars/BarFile.h"
#include "karvel/calc/CalcPack.h"
#include "karvel/datetime/DateText.h"

namespace karvel {

namespace {

// The whole text must be a number: '10x' is refused, though out then already holds 10. An empty
// text, a leading '+' or a leading blank is refused too.
bool ParseInt(std::string_view text, int& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// strtof needs a terminated string, which a string_view does not promise, hence the copy. It also
// accepts 'nan', so callers test ranges in a form that NaN fails, such as !(x > 0).
bool ParseFloat(std::string_view text, float& out) {
  const std::string copy(text);
  char* end = nullptr;
  out = std::strtof(copy.c_str(), &end);
  return !copy.empty() && end == copy.c_str() + copy.size();
}

// The fields of "a,b,...".
std::vector<std::string_view> Split(std::string_view text, char separator) {
  // The fields are views into the caller's text and must not outlive it. Empty fields are kept:
  // '10,,30' gives '10', '' and '30', and an empty text gives one empty field, so a number list
  // with gaps fails in ParseInt.
  std::vector<std::string_view> out;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    out.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return out;
    start = end + 1;
  }
}

// A result of 0 or less counts as failure, which leaves 0 in the request free to mean that no date
// was given.
bool ParseDate(std::string_view text, int& out) {
  const std::string copy(text);
  out = ParseDateText(copy.c_str());
  return out > 0;
}

}  // namespace

std::string ChartUsage() {
  return "Usage: karvel-chart FILE -o chart.png|chart.svg [options]\n"
         "Draws the price bars of FILE (comma-separated, its layout found from its\n"
         "first lines) with the calculations asked for.\n"
         "\n"
         "  -o, --output FILE     the picture: SVG when it ends in .svg, else PNG\n"
         "  --from DATE           first day shown (YYYYMMDD or YYYY-MM-DD)\n"
         "  --to DATE             last day shown\n"
         "  --ma N,...            moving averages of the closes over N bars\n"
         "  --bb N,K              Bollinger bands: N-bar average, K standard deviations\n"
         "  --pivots L,R          swing highs and lows, L bars left and R bars right\n"
         "  --envelope PCT        upper and lower envelope, breakouts of PCT percent\n"
         "  --triangles           triangle lines of the highs and the lows\n"
         "  --patterns DEFFILE    hits of a pattern definition file\n"
         "  --trades TRADES.csv   entries and exits of a strategy test (karvel-bars test)\n"
         "  --size WxH            picture size in pixels (default 1000x600)\n"
         "  --style STYLE         candles (default), ohlc or line\n"
         "  --black               chart defaults for a black background\n"
         "  --help                this text\n"
         "\n"
         "Colours, pens and fonts come from the settings file (KARVEL_SETTINGS, else the\n"
         "program's own), sections COLOR, PEN and FONT; the chart defaults are written\n"
         "into it when it holds none yet.\n"
         "Exit codes: 0 drawn, 1 wrong command line, 2 an input cannot be read,\n"
         "3 the picture cannot be written.\n";
}

int ParseChartArgs(int argc, const char* const* argv, ChartRequest& r, std::string& error) {
  const auto fail = [&error](std::string why) {
    error = std::move(why);
    return kChartUsage;
  };
  for (int k = 0; k < argc; ++k) {
    const std::string_view arg = argv[k];
    if (arg == "--help" || arg == "-h") {
      // Ends the reading at once: later arguments and the checks for an input and an output are
      // skipped, so the caller has to look at help first.
      r.help = true;
      return kChartOk;
    }
    if (arg == "--triangles") {
      r.studies.triangles = true;
      continue;
    }
    if (arg == "--black") {
      r.black = true;
      continue;
    }
    if (arg.size() < 2 || arg[0] != '-') {
      if (!r.input.empty()) return fail("more than one price file: " + r.input + " and " + std::string(arg));
      r.input = arg;
      continue;
    }
    if (k + 1 >= argc) return fail(std::string(arg) + " needs a value");
    const std::string_view value = argv[++k];
    const std::vector<std::string_view> fields = Split(value, ',');
    const std::string bad = "bad value for " + std::string(arg) + ": '" + std::string(value) + "'";
    if (arg == "-o" || arg == "--output") {
      r.output = value;
    } else if (arg == "--from" || arg == "--to") {
      if (!ParseDate(value, arg == "--from" ? r.from : r.to)) return fail(bad + " (a date YYYYMMDD or YYYY-MM-DD)");
    } else if (arg == "--ma") {
      for (const std::string_view f : fields) {
        int n = 0;
        if (!ParseInt(f, n) || n < 1 || n > CalcPack::kMaxLength)
          return fail(bad + " (bar counts from 1, comma-separated)");
        // Appends, so a second --ma adds averages, while repeating an option such as --bb or
        // --size replaces its values.
        r.studies.movingAverages.push_back(n);
      }
    } else if (arg == "--bb") {
      if (fields.size() != 2 || !ParseInt(fields[0], r.studies.bandBars) || r.studies.bandBars < 2 ||
          r.studies.bandBars > CalcPack::kMaxLength || !ParseFloat(fields[1], r.studies.bandWidth) ||
          !(r.studies.bandWidth > 0)) {
        return fail(bad + " (N,K: at least 2 bars and a positive width)");
      }
    } else if (arg == "--pivots") {
      if (fields.size() != 2 || !ParseInt(fields[0], r.studies.pivotLeft) ||
          !ParseInt(fields[1], r.studies.pivotRight) || r.studies.pivotLeft < 1 || r.studies.pivotRight < 1 ||
          r.studies.pivotLeft > 1000 || r.studies.pivotRight > 1000) {
        return fail(bad + " (L,R: bars from 1 to 1000)");
      }
    } else if (arg == "--envelope") {
      if (!ParseFloat(value, r.studies.envelopePercent) || !(r.studies.envelopePercent >= 0) ||
          r.studies.envelopePercent > 1000) {
        return fail(bad + " (a percentage from 0)");
      }
    } else if (arg == "--patterns") {
      r.studies.patternFile = value;
    } else if (arg == "--trades") {
      r.tradesFile = value;
    } else if (arg == "--size") {
      const std::vector<std::string_view> sides = Split(value, 'x');
      if (sides.size() != 2 || !ParseInt(sides[0], r.width) || !ParseInt(sides[1], r.height) || r.width < 100 ||
          r.height < 100 || r.width > 16384 || r.height > 16384) {
        return fail(bad + " (WxH, each side 100 to 16384)");
      }
    } else if (arg == "--style") {
      if (value == "candles") {
        r.style = ChartBarStyle::Candles;
      } else if (value == "ohlc") {
        r.style = ChartBarStyle::OhlcBars;
      } else if (value == "line") {
        r.style = ChartBarStyle::Line;
      } else {
        return fail(bad + " (candles, ohlc or line)");
      }
    } else {
      return fail("unknown option " + std::string(arg) + " (see --help)");
    }
  }
  if (r.input.empty()) return fail("no price file given (see --help)");
  if (r.output.empty()) return fail("no picture given: -o chart.png or -o chart.svg");
  // 0 stands for an open end, so the order is compared only with both dates given; the same day in
  // both is allowed.
  if (r.from != 0 && r.to != 0 && r.to < r.from) return fail("--to lies before --from");
  return kChartOk;
}

int RunChart(const ChartRequest& r, std::string& report, std::string& error) {
  CBarSet bars;
  BarLoadReport load;
  if (LoadBarFile(r.input.c_str(), bars, load) != kBarLoadOk) {
    error = r.input + ": " + load.error;
    return kChartNoInput;
  }
  // The bars of the days asked for.
  const auto dayOf = [&bars](std::size_t i) { return static_cast<int>(bars.Time(i).GetDT() / 1000000); };
  // Both ends move inward past the days outside the range, which relies on the bars being in time
  // order. dayOf drops the six digits of the clock time, 20240315093000 becoming 20240315, so a
  // day is kept whole.
  std::size_t first = 0;
  std::size_t last = bars.Count() - 1;
  while (r.from != 0 && first < bars.Count() && dayOf(first) < r.from) ++first;
  while (r.to != 0 && last > first && dayOf(last) > r.to) --last;
  // The second loop stops at first even when that bar lies past --to. With bars on days 5 and 8
  // and a range of 6 to 7, first and last both end on day 8, which this test turns into the error.
  if (first >= bars.Count() || (r.to != 0 && dayOf(last) > r.to)) {
    error = r.input + ": no bars between the dates given";
    return kChartNoInput;
  }

  CChart::InitStyle(r.black ? kGraphColorsBlack : kGraphColorsWhite);
  CChart chart(bars);
  // Has to precede AddChartStudies, which searches the envelope and the triangles over the chart's
  // shown range.
  chart.SetRange(first, last);
  chart.m_nStyle = r.style;
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
  const std::string name = r.input.substr(r.input.find_last_of("/\\") + 1);
  chart.m_txtHeader = name + "  " + std::to_string(dayOf(first)) + " - " + std::to_string(dayOf(last));
  const std::vector<float>& volume = bars.Series(BarField::Volume);
  if (std::any_of(volume.begin(), volume.end(), [](float v) { return v > 0; })) chart.AddPane(1).volume = true;

  if (AddChartStudies(r.studies, bars, chart, error) != 0) return kChartNoInput;
  std::size_t trades = 0;
  if (!r.tradesFile.empty()) {
    // A negative result is a failure; otherwise it is the number of trades for the report.
    const int read = AddTradeMarks(r.tradesFile.c_str(), bars, chart.Pane(0), error);
    if (read < 0) return kChartNoInput;
    trades = static_cast<std::size_t>(read);
  }
  if (chart.Save(r.output.c_str(), r.width, r.height, error) != 0) return kChartNoOutput;
  report = r.output + ": " + std::to_string(last - first + 1) + " bars (" + std::to_string(dayOf(first)) + " to " +
           std::to_string(dayOf(last)) + ")";
  if (!r.tradesFile.empty()) report += ", " + std::to_string(trades) + " trades";
  report += ", " + std::to_string(r.width) + "x" + std::to_string(r.height);
  return kChartOk;
}

}  // namespace karvel
