/*
 * Runs one command, info, convert or test, over a price bar file and leaves its texts in a
 * BarsToolIo for the caller to print. RunBarsTool turns the arguments into an Options, picks the
 * command's function and hands back its exit code. The command checks its operands and options,
 * has Load fill a CBarSet and a BarLoadReport, then works on those bars. A wrong command line
 * travels as a thrown UsageError up to RunBarsTool, while failures in reading, resampling, writing
 * or running a strategy add a line to io.err and return their exit code directly.
 */
#include "apps/karvel-bars/BarsTool.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>

#include "karvel/bars/BarFile.h"
#include "karvel/bars/BarResample.h"
#include "karvel/bars/BarTypes.h"
#include "karvel/bars/StrategyModule.h"
#include "karvel/bars/StrategyResultFile.h"
#include "karvel/platform/ReplacementFile.h"
#include "karvel/platform/Terminal.h"
#include "karvel/version.h"

namespace karvel {

namespace {

constexpr std::size_t kGapsShown = 5;
// Seconds a strategy in a child process may run without --time-limit.
constexpr double kDefaultTimeLimit = 300;

// Thrown by the option readers and the commands, caught in RunBarsTool. It does not derive from
// std::exception, so thrown from outside that try block it would meet no handler here and give no
// exit code.
struct UsageError {
  std::string what;
};

// The options of a command line: "--name value" pairs, "--flag" alone, and
// the other arguments in order.
struct Options {
  std::vector<std::string> operands;
  // Keyed by the option's name with its dashes. A flag is stored with an empty text, and an option
  // given twice keeps the last value.
  std::map<std::string, std::string> values;

  std::optional<std::string> Value(const std::string& name) const {
    const auto it = values.find(name);
    return it == values.end() ? std::nullopt : std::optional(it->second);
  }
  // Works for valued options as well as flags, since both land in values; LayoutOption and Test
  // use it to ask whether --sep or --time-limit was given at all.
  bool Flag(const std::string& name) const { return values.contains(name); }
};

// Both lists together are what ParseOptions accepts, for all commands alike. A new option must be
// added here or it is refused as unknown, and the list chosen decides whether the argument after
// it is consumed.
const std::vector<std::string> kFlags = {"--header", "--no-header", "--refuse-disorder", "--child"};
const std::vector<std::string> kValued = {"--to",      "-o",           "--session",  "--cost",   "--slippage",
                                          "--params",  "--time-limit", "--trades",   "--equity", "--sep",
                                          "--decimal", "--columns",    "--date-form"};

Options ParseOptions(const std::vector<std::string>& args, std::size_t from) {
  Options o;
  for (std::size_t i = from; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (std::ranges::find(kFlags, a) != kFlags.end()) {
      o.values[a] = "";
    } else if (std::ranges::find(kValued, a) != kValued.end()) {
      if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
      // The next argument is taken as it stands, even when it begins with a dash, so '--sep -'
      // sets the separator to '-'. Advancing the index keeps the loop from reading the value again
      // as an operand.
      o.values[a] = args[++i];
    } else if (a.size() > 1 && a[0] == '-') {
      throw UsageError{"unknown option " + a};
    } else {
      o.operands.push_back(a);
    }
  }
  return o;
}

double NumberOption(const Options& o, const std::string& name, double fallback) {
  const auto v = o.Value(name);
  if (!v) return fallback;
  double d = 0;
  const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), d);
  // The whole text must be used up: '2.5x' stops at the x and is refused. from_chars reads 'inf'
  // and 'nan' as numbers, hence the test for finite values; a NaN would also slip past d < 0.
  if (ec != std::errc() || end != v->data() + v->size() || !std::isfinite(d) || d < 0)
    throw UsageError{name + " takes a number of 0 or more, not '" + *v + "'"};
  return d;
}

// Seconds after midnight of "HH:MM" or "HH:MM:SS".
int SessionOption(const Options& o) {
  const auto v = o.Value("--session");
  if (!v) return 0;
  int h = 0, m = 0, s = 0;
  char extra = 0;
  // The seconds are optional: '09:30' converts two fields and leaves s at 0, '09:30:15' converts
  // three. The trailing %c catches text after the seconds, as '09:30:15x' makes n 4 and is
  // refused.
  const int n = std::sscanf(v->c_str(), "%d:%d:%d%c", &h, &m, &s, &extra);
  if (n < 2 || n > 3 || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
    throw UsageError{"--session takes a time of day HH:MM, not '" + *v + "'"};
  // For 09:30 this is 9 * 3600 + 30 * 60 = 34200; the checks above keep the result between 0 and
  // 86399.
  return h * 3600 + m * 60 + s;
}

// The layout the options give, when they give one (--columns).
std::optional<BarLayout> LayoutOption(const Options& o) {
  const auto columns = o.Value("--columns");
  if (!columns) {
    // Without --columns the loader finds the layout itself and these options would have no effect,
    // so they are refused instead of being ignored.
    for (const char* name : {"--sep", "--decimal", "--header", "--no-header", "--date-form"})
      if (o.Flag(name)) throw UsageError{std::string(name) + " goes with --columns"};
    return std::nullopt;
  }
  static const std::map<std::string, BarColumn> kNames = {
      {"skip", BarColumn::Skip},         {"date", BarColumn::Date},   {"time", BarColumn::Time},
      {"datetime", BarColumn::DateTime}, {"open", BarColumn::Open},   {"high", BarColumn::High},
      {"low", BarColumn::Low},           {"close", BarColumn::Close}, {"volume", BarColumn::Volume},
      {"oi", BarColumn::OpenInterest}};
  static const std::map<std::string, BarDateForm> kForms = {{"YYYYMMDD", BarDateForm::Compact},
                                                            {"YYYY-MM-DD", BarDateForm::Dash},
                                                            {"DD.MM.YYYY", BarDateForm::DotDMY},
                                                            {"MM/DD/YYYY", BarDateForm::SlashMDY},
                                                            {"YYYY.MM.DD", BarDateForm::DotYMD}};
  BarLayout layout;
  std::size_t start = 0;
  // The <= makes an empty list or a trailing comma yield one more, empty name, which is not in
  // kNames and is refused. For 'date,close' (10 characters) start goes 0, 5, 11 and the loop ends.
  while (start <= columns->size()) {
    const std::size_t end = std::min(columns->find(',', start), columns->size());
    const std::string name = columns->substr(start, end - start);
    const auto it = kNames.find(name);
    if (it == kNames.end()) throw UsageError{"unknown column '" + name + "' in --columns"};
    layout.columns.push_back(it->second);
    start = end + 1;
  }
  if (const auto sep = o.Value("--sep")) {
    const std::string s = *sep == "tab" ? "\t" : *sep;
    if (s.size() != 1) throw UsageError{"--sep takes one character or 'tab'"};
    layout.separator = s[0];
  }
  if (const auto dec = o.Value("--decimal")) {
    if (dec->size() != 1 || (*dec != "." && *dec != ",")) throw UsageError{"--decimal takes '.' or ','"};
    layout.decimal = (*dec)[0];
  }
  layout.header = o.Flag("--header");
  if (const auto form = o.Value("--date-form")) {
    const auto it = kForms.find(*form);
    if (it == kForms.end()) throw UsageError{"unknown --date-form " + *form};
    layout.dateForm = it->second;
  }
  return layout;
}

std::string TimeText(const CNVXDateTime& t) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.GetYear(), t.m_nMonth, t.m_nDay, t.m_nHour,
                t.m_nMin, t.m_nSec);
  return buffer;
}

// Progress on standard error when it is a terminal.
void Progress(const std::string& text) {
  if (platform::HasStatusTerminal()) platform::DrawStatusLine(text);
}
void ProgressDone() {
  if (platform::HasStatusTerminal()) platform::ClearStatusLine();
}

// Loads the operand `file` with the options' layout; false with the
// failure written to `io.err`.
bool Load(const std::string& file, const Options& o, CBarSet& bars, BarLoadReport& report, BarsToolIo& io) {
  // Comes before Progress because it may throw a UsageError, which would otherwise leave the
  // status line on the terminal.
  const std::optional<BarLayout> layout = LayoutOption(o);
  Progress("reading " + file + " ...");
  // A null layout asks the loader to find the layout itself; Info shows which way it was by
  // report.guessed.
  const int rc = LoadBarFile(file.c_str(), bars, report, layout ? &*layout : nullptr,
                             o.Flag("--refuse-disorder") ? BarOrder::Refuse : BarOrder::Sort);
  ProgressDone();
  if (rc != kBarLoadOk) {
    io.err += "karvel-bars: " + file + ": " + report.error + "\n";
    return false;
  }
  // Lines that could not be read are only a warning: the bars that were read are kept and the load
  // counts as done.
  if (report.badLines > 0) {
    io.err += "karvel-bars: " + file + ": " + std::to_string(report.badLines) + " lines not read\n";
  }
  return true;
}

std::string Fixed(double v, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  return buffer;
}

int Info(const Options& o, BarsToolIo& io) {
  if (o.operands.size() != 1) throw UsageError{"info takes one bar file"};
  CBarSet bars;
  BarLoadReport report;
  if (!Load(o.operands[0], o, bars, report, io)) return kBarsExitInput;
  std::string& out = io.out;
  out += "file:      " + o.operands[0] + "\n";
  out += "layout:    " + BarLayoutText(report.layout) + (report.guessed ? " (found)" : " (given)") + "\n";
  out += "bars:      " + std::to_string(bars.Count()) + " of " + std::to_string(report.lines) + " lines\n";
  out += "bar type:  " + BarTypeText(bars.Type()) + "\n";
  out += "range:     " + TimeText(bars.Time(0)) + " to " + TimeText(bars.Time(bars.Count() - 1)) + "\n";
  out += "order:     " + std::to_string(report.outOfOrder) + " out of order, " + std::to_string(report.repeated) +
         " repeated times" + (report.sorted ? ", sorted" : "") + "\n";
  const BarGaps gaps = FindBarGaps(bars, kGapsShown);
  out += "gaps:      " + std::to_string(gaps.count) + "\n";
  for (const BarGap& g : gaps.first)
    out += "  after " + TimeText(bars.Time(g.after)) + " next " + TimeText(bars.Time(g.after + 1)) + "\n";
  out += "bad lines: " + std::to_string(report.badLines) + "\n";
  for (const BarLineFault& f : report.faults)
    out += "  line " + std::to_string(f.line) + " column " + std::to_string(f.column) + ": " + f.reason + "\n";
  return kBarsExitOk;
}

int Convert(const Options& o, BarsToolIo& io) {
  if (o.operands.size() != 1) throw UsageError{"convert takes one bar file"};
  const auto to = o.Value("--to");
  const auto output = o.Value("-o");
  if (!to || !output) throw UsageError{"convert needs --to TYPE and -o OUT.csv"};
  // Holds no value until ParseBarType returns 0. The type and the session are checked before the
  // file is loaded, so a mistyped one fails without the time spent on reading.
  BarType type;
  if (ParseBarType(*to, type) != 0) throw UsageError{"unknown bar type '" + *to + "'"};
  const int session = SessionOption(o);
  CBarSet bars;
  BarLoadReport report;
  if (!Load(o.operands[0], o, bars, report, io)) return kBarsExitInput;
  CBarSet out;
  // Each text completes the sentence 'bar type X ... (Y)' put together below, Y being the file's
  // own bar type. Result codes not listed here fall back to 'cannot be made'.
  static const std::map<int, const char*> kWhy = {{kResampleFiner, "is not coarser than the file's"},
                                                  {kResampleNoMultiple, "is not a whole multiple of the file's"},
                                                  {kResampleUnsorted, "needs bars in time order"}};
  if (const int rc = ResampleBars(bars, type, out, session); rc != kResampleOk) {
    const auto it = kWhy.find(rc);
    io.err += "karvel-bars: bar type " + BarTypeText(type) + " " + (it == kWhy.end() ? "cannot be made" : it->second) +
              " (" + BarTypeText(bars.Type()) + ")\n";
    // Counted as a usage error, not an input error: the file has been read by now, and no output
    // has been started.
    return kBarsExitUsage;
  }
  std::string error;
  if (SaveBarFile(output->c_str(), out, error) != 0) {
    io.err += "karvel-bars: " + error + "\n";
    return kBarsExitOutput;
  }
  io.out += std::to_string(bars.Count()) + " bars of " + BarTypeText(bars.Type()) + " made " +
            std::to_string(out.Count()) + " bars of " + BarTypeText(type) + " in " + *output + "\n";
  return kBarsExitOk;
}

int Test(const Options& o, BarsToolIo& io) {
  if (o.operands.size() != 2) throw UsageError{"test takes a bar file and a strategy module"};
  HarnessOptions options;
  options.cost = NumberOption(o, "--cost", 0);
  options.slippage = NumberOption(o, "--slippage", 0);
  options.params = o.Value("--params").value_or("");
  if (o.Flag("--time-limit") && !o.Flag("--child")) throw UsageError{"--time-limit goes with --child"};
  const double limit = NumberOption(o, "--time-limit", kDefaultTimeLimit);
  // Seconds become milliseconds: the default 300 gives 300000, and 0 stays 0, which the help text
  // gives as no limit. The cap of 2e9 keeps the cast inside the range of a 32-bit int, whose
  // largest value is 2147483647.
  options.timeLimitMs = static_cast<int>(std::min(limit * 1000, 2e9));
  const std::string trades = o.Value("--trades").value_or("trades.csv");
  const std::string equity = o.Value("--equity").value_or("equity.csv");
  CBarSet bars;
  BarLoadReport report;
  if (!Load(o.operands[0], o, bars, report, io)) return kBarsExitInput;
  std::error_code ec;
  const std::string module = std::filesystem::absolute(o.operands[1], ec).generic_string();
  HarnessResult result;
  Progress("running " + o.operands[1] + " over " + std::to_string(bars.Count()) + " bars ...");
  if (o.Flag("--child")) {
    // The child's work directory is the one the trades file goes to. The path is made absolute
    // first because a bare 'trades.csv' has an empty parent path.
    const std::filesystem::path work = std::filesystem::absolute(trades, ec).parent_path();
    RunStrategyInChild(io.childProgram, bars, module.c_str(), options, work.generic_string(), result);
  } else {
    RunStrategyModule(bars, module.c_str(), options, result);
  }
  ProgressDone();
  const HarnessSummary& s = result.summary;
  io.out += "bars:          " + std::to_string(bars.Count()) + "\n";
  io.out += "trades:        " + std::to_string(s.trades) + "\n";
  io.out += "net result:    " + Fixed(s.net, 4) + "\n";
  // wonShare is a fraction: 0.55 is shown as 55.0 %.
  io.out += "won:           " + Fixed(s.wonShare * 100, 1) + " %\n";
  io.out += "max drawdown:  " + Fixed(s.maxDrawdown, 4) + "\n";
  // Infinity is written by hand since printf may spell it 'inf' or 'infinity', depending on the C
  // library.
  io.out += "profit factor: " + (std::isinf(s.profitFactor) ? std::string("inf") : Fixed(s.profitFactor, 3)) + "\n";
  int exit = kBarsExitOk;
  // A failed strategy does not end the command: the files below are still written, and its code is
  // returned after them.
  if (result.status != kHarnessOk) {
    io.err += "karvel-bars: " + result.message + "\n";
    exit = kBarsExitStrategy;
  }
  // Both texts are built before the first file is saved. Trades go first; a failed save ends the
  // loop at once, so a failed trades file leaves the equity file unwritten, and kBarsExitOutput
  // takes the place of a strategy's failure code.
  for (const auto& [path, text] :
       {std::pair{trades, TradesFileText(result)}, std::pair{equity, EquityFileText(result)}}) {
    if (std::string failure; platform::ReplacementFile::Save(path.c_str(), text, failure) != 0) {
      io.err += "karvel-bars: cannot write " + path;
      io.err += " (" + failure + ")\n";
      return kBarsExitOutput;
    }
  }
  io.out += "trades file:   " + trades + "\nequity file:   " + equity + "\n";
  return exit;
}

}  // namespace

// Goes to io.out when asked for and to io.err when no command is given. The text repeats facts
// kept elsewhere, such as the 300 seconds of kDefaultTimeLimit, the default file names in Test and
// the exit codes, so a change there needs one here.
std::string BarsToolHelp() {
  return "usage: karvel-bars COMMAND ...\n"
         "\n"
         "  info FILE                        the layout found, bar count, bar type, range, gaps, bad lines\n"
         "  convert FILE --to TYPE -o OUT    coarser bars (TYPE 5min, 1h, 1d, 1w, 1mo, ...) into OUT\n"
         "          [--session HH:MM]        periods counted from the session start (default 00:00)\n"
         "  test FILE STRATEGY [options]     runs a strategy module over the bars; prints the summary,\n"
         "                                   writes the trades and the equity curve\n"
         "      --cost X                     money taken from every trade (default 0)\n"
         "      --slippage X                 price moved against market and stop fills (default 0)\n"
         "      --params TEXT                given to the strategy's create\n"
         "      --child                      runs the strategy in a child process\n"
         "      --time-limit SECONDS         with --child: ends a strategy that runs longer (default 300,\n"
         "                                   0 no limit)\n"
         "      --trades OUT                 trades file (default trades.csv)\n"
         "      --equity OUT                 equity file (default equity.csv)\n"
         "\n"
         "Bar files: the layout is found by reading the file; --columns LIST gives it instead\n"
         "(LIST of date, time, datetime, open, high, low, close, volume, oi, skip, comma-separated),\n"
         "with --sep C|tab, --decimal .|,, --header, --date-form YYYYMMDD|YYYY-MM-DD|DD.MM.YYYY|\n"
         "MM/DD/YYYY|YYYY.MM.DD. Bars out of time order are sorted; --refuse-disorder refuses them.\n"
         "\n"
         "Exit codes: 0 done, 1 usage error, 2 bar file not read, 3 output not written,\n"
         "4 the strategy did not run to its end.\n";
}

int RunBarsTool(const std::vector<std::string>& args, BarsToolIo& io) {
  if (args.empty()) {
    io.err += BarsToolHelp();
    return kBarsExitUsage;
  }
  const std::string& command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    io.out += BarsToolHelp();
    return kBarsExitOk;
  }
  if (command == "--version") {
    io.out += std::string("karvel-bars ") + KARVEL_VERSION_TEXT + "\n";
    return kBarsExitOk;
  }
  try {
    // The options are read before the command's name is checked, so with both wrong the option is
    // the one reported.
    const Options options = ParseOptions(args, 1);
    if (command == "info") return Info(options, io);
    if (command == "convert") return Convert(options, io);
    if (command == "test") return Test(options, io);
    throw UsageError{"unknown command '" + command + "'"};
  } catch (const UsageError& e) {
    io.err += "karvel-bars: " + e.what + " (karvel-bars --help lists the commands)\n";
    return kBarsExitUsage;
  }
}

}  // namespace karvel
