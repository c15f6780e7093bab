/*
 * Turns the text of a price file into a CBarSet and back. GuessBarLayout samples the first lines,
 * picks a separator, gathers what each column looks like and derives a BarLayout; ReadBarText
 * copies that layout or the caller's into the report and hands the lines to a LineReader bound to
 * it. Bad lines are counted and skipped, while a missing layout, refused order or lack of bars
 * goes through Fail, which empties the set. Sorting comes before the bar type is guessed, because
 * the guess works on the steps between neighbouring times.
 */
#include "karvel/bars/BarFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <optional>
#include <string>

#include "karvel/bars/BarTypes.h"
#include "karvel/bars/detail/BarText.h"
#include "karvel/bars/detail/ReadBytes.h"
#include "karvel/platform/ReplacementFile.h"

namespace karvel {

using detail::DateFormOf;
using detail::NextLine;
using detail::ParseNumber;
using detail::SplitFields;

namespace {

// Upper limit on the non-blank lines sampled for the guess. A decimal comma or a time that first
// shows up later in the file does not influence the layout.
constexpr std::size_t kSampleLines = 50;

struct ColumnName {
  std::string_view name;
  BarColumn column;
};
// Header names, lower case with everything but letters and digits dropped.
constexpr std::array<ColumnName, 42> kColumnNames = {{
    {"date", BarColumn::Date},
    {"d", BarColumn::Date},
    {"day", BarColumn::Date},
    {"dt", BarColumn::Date},
    {"tradedate", BarColumn::Date},
    {"datetime", BarColumn::DateTime},
    {"timestamp", BarColumn::DateTime},
    {"gmttime", BarColumn::DateTime},
    {"localtime", BarColumn::DateTime},
    {"time", BarColumn::Time},
    {"t", BarColumn::Time},
    {"tm", BarColumn::Time},
    {"open", BarColumn::Open},
    {"o", BarColumn::Open},
    {"openprice", BarColumn::Open},
    {"opening", BarColumn::Open},
    {"first", BarColumn::Open},
    {"high", BarColumn::High},
    {"h", BarColumn::High},
    {"hi", BarColumn::High},
    {"highprice", BarColumn::High},
    {"max", BarColumn::High},
    {"low", BarColumn::Low},
    {"l", BarColumn::Low},
    {"lo", BarColumn::Low},
    {"lowprice", BarColumn::Low},
    {"min", BarColumn::Low},
    {"close", BarColumn::Close},
    {"c", BarColumn::Close},
    {"closeprice", BarColumn::Close},
    {"closing", BarColumn::Close},
    {"last", BarColumn::Close},
    {"lastprice", BarColumn::Close},
    {"price", BarColumn::Close},
    {"volume", BarColumn::Volume},
    {"vol", BarColumn::Volume},
    {"v", BarColumn::Volume},
    {"tickvol", BarColumn::Volume},
    {"tickvolume", BarColumn::Volume},
    {"openinterest", BarColumn::OpenInterest},
    {"oi", BarColumn::OpenInterest},
    {"openint", BarColumn::OpenInterest},
}};

// Indexed by the number of a BarColumn in BarLayoutText, so the words have to stay in the order of
// that enum; "-" stands for Skip.
constexpr std::array<std::string_view, 10> kColumnWords = {"-",    "Date", "Time",  "DateTime", "Open",
                                                           "High", "Low",  "Close", "Volume",   "OpenInterest"};
// Indexed by the number of a BarDateForm in the same way.
constexpr std::array<std::string_view, 5> kDateFormWords = {"YYYYMMDD", "YYYY-MM-DD", "DD.MM.YYYY", "MM/DD/YYYY",
                                                            "YYYY.MM.DD"};

// Reduces a header field to the spelling used in kColumnNames: "Open Price" becomes "openprice".
// The casts to unsigned char are needed because the cctype functions are undefined for negative
// char values.
std::string NameKey(std::string_view field) {
  std::string key;
  for (const char c : field) {
    if (std::isalnum(static_cast<unsigned char>(c)))
      key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return key;
}

// A name that is not in the table, or one without letters and digits, gives Skip.
BarColumn ColumnOfName(std::string_view field) {
  const std::string key = NameKey(field);
  const auto* hit = std::ranges::find(kColumnNames, key, &ColumnName::name);
  return hit == kColumnNames.end() ? BarColumn::Skip : hit->column;
}

bool HasLetter(std::string_view s) {
  return std::ranges::any_of(s, [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
}

// What the sample fields of one column look like.
struct ColumnLook {
  // The flags that start true are only ever lowered by Look, so they also hold for a column
  // without a single sample. That is why the header branch of GuessBarLayout tests `seen` beside
  // them.
  bool allDates = true;       // a date at the start of every field
  bool someDateTime = false;  // ... followed by a time in some
  bool allTimes = true;
  bool colonTimes = false;
  bool allNumbers = true;
  bool someDecimalComma = false;
  std::optional<BarDateForm> form;
  std::string_view first;
  bool seen = false;
  bool varies = false;
};

void Look(ColumnLook& look, std::string_view f) {
  if (!look.seen) look.first = f;
  look.varies = look.varies || (look.seen && f != look.first);
  look.seen = true;
  const auto form = DateFormOf(f);
  CNVXDateTime dt;
  // The first date form found is kept for the column. A field for which DateFormOf answers another
  // form still counts as a date if it can be read in the kept one; otherwise this one field ends
  // allDates.
  if (!form || (look.form && *look.form != *form && !detail::ReadDateTime(f, *look.form, dt))) {
    look.allDates = false;
  } else {
    if (!look.form) look.form = form;
    look.someDateTime = look.someDateTime || f.find_first_of(" T", 1) != std::string_view::npos;
  }
  const bool digits = !f.empty() && std::ranges::all_of(f, [](char c) { return c >= '0' && c <= '9'; });
  // Being readable as a time is not enough: the field must also be all digits, such as 0930, or
  // hold a colon.
  if (!detail::ReadTime(f, dt) || (!digits && f.find(':') == std::string_view::npos)) look.allTimes = false;
  look.colonTimes = look.colonTimes || f.find(':') != std::string_view::npos;
  const bool comma = f.find(',') != std::string_view::npos;
  // A comma in the field is tried as the decimal mark, so 1,25 keeps allNumbers and sets
  // someDecimalComma.
  if (!ParseNumber(f, comma ? ',' : '.')) look.allNumbers = false;
  look.someDecimalComma = look.someDecimalComma || comma;
}

// Columns of the numbers of a file without header, by their count.
std::optional<std::vector<BarColumn>> NumberColumns(std::size_t n) {
  using C = BarColumn;
  // Other counts, 3 among them, give no answer, and GuessBarLayout then fails and asks for a
  // layout.
  switch (n) {
    case 1: return std::vector{C::Close};
    case 2: return std::vector{C::Close, C::Volume};
    case 4: return std::vector{C::Open, C::High, C::Low, C::Close};
    case 5: return std::vector{C::Open, C::High, C::Low, C::Close, C::Volume};
    case 6: return std::vector{C::Open, C::High, C::Low, C::Close, C::Volume, C::OpenInterest};
    default: return std::nullopt;
  }
}

// The separator that splits most sample lines into the same number (2 or
// more) of fields, trying semicolon, tab, comma; 0 for none.
char GuessSeparator(const std::vector<std::string_view>& lines) {
  std::vector<std::string_view> fields;
  // The comma comes last because it may be the decimal mark: lines like 20240102;1,5;2,5 also
  // split alike by comma, into 3 fields, and would be cut wrongly if it were tried first.
  for (const char sep : {';', '\t', ','}) {
    std::map<std::size_t, std::size_t> counts;
    for (const auto line : lines) {
      SplitFields(line, sep, fields);
      ++counts[fields.size()];
    }
    // The field count shared by the largest number of lines. It has to hold for more than half of
    // them: of 50 lines, 26 are enough and 25 are not.
    const auto best = std::ranges::max_element(counts, {}, [](const auto& kv) { return kv.second; });
    // The header line and bad lines may differ: most lines decide.
    if (best->first >= 2 && best->second * 2 > lines.size()) return sep;
  }
  return 0;
}

// True when the layout has a column of kind `c`. Serves both to check for required columns and to
// notice a kind that was already named.
bool NeedsColumn(const BarLayout& layout, BarColumn c) {
  return std::ranges::find(layout.columns, c) != layout.columns.end();
}

// One line's bar; the column (from 1) and the reason when it cannot be read.
struct LineReader {
  // Held by reference: the layout must outlive the reader and keep its columns, since `needed` and
  // `present` are worked out from them just once.
  const BarLayout& layout;
  // Reused from line to line; the views are replaced by the next Read.
  std::vector<std::string_view> fields;
  std::size_t needed = 0;  // fields a line must have
  CNVXDateTime time;
  std::array<float, kBarFieldCount> values{};
  std::array<bool, kBarFieldCount> present{};

  explicit LineReader(const BarLayout& l) : layout(l) {
    for (std::size_t i = 0; i < l.columns.size(); ++i) {
      // Ends at the last column that is used, so trailing skipped columns may be absent from a
      // line. Date, Close, Skip gives 2.
      if (l.columns[i] != BarColumn::Skip) needed = i + 1;
      const auto f = FieldOf(l.columns[i]);
      if (f) present[static_cast<std::size_t>(*f)] = true;
    }
  }

  static std::optional<BarField> FieldOf(BarColumn c) {
    switch (c) {
      case BarColumn::Open: return BarField::Open;
      case BarColumn::High: return BarField::High;
      case BarColumn::Low: return BarField::Low;
      case BarColumn::Close: return BarField::Close;
      case BarColumn::Volume: return BarField::Volume;
      case BarColumn::OpenInterest: return BarField::OpenInterest;
      default: return std::nullopt;
    }
  }

  // 0, or the column of the fault with `reason` set.
  int Read(std::string_view line, const char*& reason) {
    if (const int open = SplitFields(line, layout.separator, fields); open != 0) {
      reason = "quote not closed";
      return open;
    }
    if (fields.size() < needed) {
      reason = "missing field";
      // Points at the first absent column: 3 fields where 5 are needed gives 4.
      return static_cast<int>(fields.size()) + 1;
    }
    // Date and Time columns fill the same value in separate steps, so it starts afresh for each
    // line. Clearing `values` makes volume and open interest 0 when the layout lacks them.
    time = CNVXDateTime();
    values = {};
    for (std::size_t i = 0; i < needed; ++i) {
      const std::string_view f = fields[i];
      const BarColumn c = layout.columns[i];
      const int column = static_cast<int>(i) + 1;
      switch (c) {
        case BarColumn::Skip: break;
        case BarColumn::Date:
          // The comma operator sets `reason` first and then returns `column`; the other faults in
          // this switch work the same way.
          if (!detail::ReadDate(f, layout.dateForm, time)) return reason = "date not read", column;
          break;
        case BarColumn::DateTime:
          if (!detail::ReadDateTime(f, layout.dateForm, time)) return reason = "date and time not read", column;
          break;
        case BarColumn::Time:
          if (!detail::ReadTime(f, time)) return reason = "time not read", column;
          break;
        default: {
          const auto v = ParseNumber(f, layout.decimal);
          if (!v) return reason = "not a number", column;
          // Only the six kinds that carry a value reach this case, and FieldOf has a field for
          // each of them.
          values[static_cast<std::size_t>(*FieldOf(c))] = *v;
        }
      }
    }
    const auto at = [this](BarField f) -> float& { return values[static_cast<std::size_t>(f)]; };
    // A close-only file (or one without some prices) has every price the close.
    for (const BarField f : {BarField::Open, BarField::High, BarField::Low}) {
      if (!present[static_cast<std::size_t>(f)]) at(f) = at(BarField::Close);
    }
    // Has to come after the fill above: until then an absent high is 0 and would lie below a
    // positive low. A high equal to the low is accepted.
    if (at(BarField::High) < at(BarField::Low)) {
      reason = "high below low";
      const auto high = std::ranges::find(layout.columns, BarColumn::High);
      return static_cast<int>(high - layout.columns.begin()) + 1;
    }
    return 0;
  }
};

// Leaves the counts, faults and layout in the report, so the caller can still see how far the load
// came.
int Fail(CBarSet& bars, BarLoadReport& report, int code, std::string why) {
  bars.Clear();
  report.error = std::move(why);
  return code;
}

}  // namespace

// Writes `layout` only on success and `why` only on failure.
int GuessBarLayout(std::string_view text, BarLayout& layout, std::string& why) {
  text = detail::SkipByteOrderMark(text);
  std::vector<std::string_view> lines;
  std::string_view line;
  // The size is tested before NextLine so that no line beyond the sample is taken. Blank lines do
  // not use up the sample.
  for (std::size_t pos = 0; lines.size() < kSampleLines && NextLine(text, pos, line);) {
    if (!detail::TrimBlanks(line).empty()) lines.push_back(line);
  }
  if (lines.empty()) return why = "no lines", kBarLoadNoLayout;
  BarLayout found;
  found.separator = GuessSeparator(lines);
  if (found.separator == 0)
    return why = "no separator (comma, semicolon or tab) splits the lines alike", kBarLoadNoLayout;

  std::vector<std::string_view> fields;
  SplitFields(lines.front(), found.separator, fields);
  // One field with a letter is enough for a header, unless that field is a date: the T between a
  // date and its time must not count as a name.
  const bool header = std::ranges::any_of(fields, [](std::string_view f) { return HasLetter(f) && !DateFormOf(f); });
  found.header = header;
  const std::size_t width = fields.size();
  std::vector<ColumnLook> looks(width);
  for (std::size_t i = header ? 1 : 0; i < lines.size(); ++i) {
    SplitFields(lines[i], found.separator, fields);
    // Lines of another width are left out, which also keeps `c` a valid index into both `looks`
    // and `fields`.
    if (fields.size() != width) continue;
    for (std::size_t c = 0; c < width; ++c) Look(looks[c], fields[c]);
  }
  // One column of numbers with a comma decides for the whole file. With a comma separator the mark
  // stays a point, whatever quoted fields hold.
  const bool decimalComma = found.separator != ',' && std::ranges::any_of(looks, [](const ColumnLook& l) {
                              return l.allNumbers && l.someDecimalComma;
                            });
  found.decimal = decimalComma ? ',' : '.';

  if (header) {
    // The sampling loop has overwritten `fields`, so the header line is split again.
    SplitFields(lines.front(), found.separator, fields);
    for (const auto f : fields) {
      BarColumn c = ColumnOfName(f);
      // A later column of a kind already named (a second volume) is skipped.
      if (c != BarColumn::Skip && NeedsColumn(found, c)) c = BarColumn::Skip;
      found.columns.push_back(c);
    }
    for (std::size_t c = 0; c < width; ++c) {
      BarColumn& col = found.columns[c];
      // A date column holding times too, or a time column holding dates, is a date-time column.
      if ((col == BarColumn::Date || col == BarColumn::Time) && looks[c].seen && looks[c].allDates &&
          looks[c].someDateTime)
        col = BarColumn::DateTime;
      // Under the header "time,close", a column of values like 2024-01-02 has dates but no times,
      // and becomes the Date column the layout needs.
      if (col == BarColumn::Time && looks[c].seen && looks[c].allDates && !looks[c].allTimes) col = BarColumn::Date;
    }
  } else {
    // Columns that nothing below claims stay Skip.
    found.columns.assign(width, BarColumn::Skip);
    std::size_t c = 0;
    while (c < width && !looks[c].allDates) ++c;  // text columns before the date (a ticker)
    if (c == width) return why = "no column of dates", kBarLoadNoLayout;
    found.columns[c] = looks[c].someDateTime ? BarColumn::DateTime : BarColumn::Date;
    ++c;
    // Whole numbers can pass as times, so a column without colons must also vary among the
    // samples. 0930, 0931, 0932 is taken as Time, while 1000 on every line is left to the numbers.
    if (found.columns[c - 1] == BarColumn::Date && c < width && looks[c].allTimes &&
        (looks[c].colonTimes || looks[c].varies)) {
      found.columns[c++] = BarColumn::Time;
    }
    std::vector<std::size_t> numbers;
    for (; c < width; ++c) {
      // A column with a field that is not a number is neither counted nor given a kind.
      if (looks[c].allNumbers) numbers.push_back(c);
    }
    const auto kinds = NumberColumns(numbers.size());
    if (!kinds) {
      return why = std::to_string(numbers.size()) + " columns of numbers after the date: give the layout",
             kBarLoadNoLayout;
    }
    // The kinds are dealt out from left to right: with 4 number columns the first becomes Open and
    // the last Close.
    for (std::size_t i = 0; i < numbers.size(); ++i) found.columns[numbers[i]] = (*kinds)[i];
  }
  const auto dateColumn =
      std::ranges::find_if(found.columns, [](BarColumn c) { return c == BarColumn::Date || c == BarColumn::DateTime; });
  if (dateColumn == found.columns.end()) return why = "no date column", kBarLoadNoLayout;
  if (!NeedsColumn(found, BarColumn::Close)) return why = "no close column", kBarLoadNoLayout;
  const auto& look = looks[static_cast<std::size_t>(dateColumn - found.columns.begin())];
  // The form is unset when no sampled line of the right width had a date in this column.
  if (!look.form) return why = "no date of a known form in the date column", kBarLoadNoLayout;
  found.dateForm = *look.form;
  layout = std::move(found);
  return 0;
}

// `layout` must not point into `report`, which is reset before `*layout` is copied.
int ReadBarText(std::string_view text, CBarSet& bars, BarLoadReport& report, const BarLayout* layout, BarOrder order) {
  report = BarLoadReport();
  bars.Clear();
  if (layout) {
    report.layout = *layout;
  } else {
    std::string why;
    if (GuessBarLayout(text, report.layout, why) != 0) return Fail(bars, report, kBarLoadNoLayout, "layout: " + why);
    report.guessed = true;
  }
  const BarLayout& used = report.layout;
  // A guessed layout has already passed this test; it matters for one given by the caller.
  if (!std::ranges::any_of(used.columns,
                           [](BarColumn c) { return c == BarColumn::Date || c == BarColumn::DateTime; }) ||
      !NeedsColumn(used, BarColumn::Close)) {
    return Fail(bars, report, kBarLoadNoLayout, "layout: a date and a close column are needed");
  }
  text = detail::SkipByteOrderMark(text);
  // One more than the line feeds, for a last line without one. Blank, header and bad lines make
  // this an upper bound.
  bars.Reserve(static_cast<std::size_t>(std::ranges::count(text, '\n')) + 1);
  LineReader reader(used);
  std::string_view line;
  std::size_t number = 0;
  bool headerDone = !used.header;
  std::int64_t previous = 0;
  for (std::size_t pos = 0; NextLine(text, pos, line);) {
    // Counts blank and header lines too, so that a fault names the line as an editor shows it.
    ++number;
    if (detail::TrimBlanks(line).empty()) continue;
    if (!headerDone) {
      headerDone = true;
      continue;
    }
    // Includes the lines that turn out bad, so the bars added are `lines` less `badLines`.
    ++report.lines;
    const char* reason = "";
    if (const int column = reader.Read(line, reason); column != 0) {
      if (report.faults.size() < BarLoadReport::kMaxFaults) report.faults.push_back({number, column, reason});
      ++report.badLines;
      continue;
    }
    const std::int64_t key = reader.time.GetDT();
    if (!bars.Empty()) {
      // Compares with the bar just before, not with the latest time so far: days 1, 5, 2, 3 count
      // one bar out of order, although two lie before day 5.
      report.outOfOrder += key < previous ? 1 : 0;
      report.repeated += key == previous ? 1 : 0;
    }
    previous = key;
    const auto& v = reader.values;
    // `values` is indexed by BarField, so the numbers of that enum have to run in the order of
    // Add's arguments.
    bars.Add(reader.time, v[0], v[1], v[2], v[3], v[4], v[5]);
  }
  if (bars.Empty()) return Fail(bars, report, kBarLoadNoBars, "no line read as a bar");
  // Refuse also rejects repeated times. With Sort, repeats alone need no sorting and stay as they
  // were read.
  if (report.outOfOrder + report.repeated > 0 && order == BarOrder::Refuse) {
    return Fail(bars, report, kBarLoadOutOfOrder,
                std::to_string(report.outOfOrder) + " bars out of time order, " + std::to_string(report.repeated) +
                    " with a repeated time");
  }
  if (report.outOfOrder > 0) {
    bars.SortByTime();
    report.sorted = true;
  }
  bars.SetType(GuessBarType(bars.Times()));
  return kBarLoadOk;
}

int LoadBarFile(const char* path, CBarSet& bars, BarLoadReport& report, const BarLayout* layout, BarOrder order) {
  std::string bytes;
  if (const int rc = detail::ReadBytes(path, bytes); rc != 0) {
    // ReadBarText, which otherwise resets the report, is not reached on this path.
    report = BarLoadReport();
    return Fail(bars, report, kBarLoadNoFile,
                std::string(rc == -1 ? "cannot open " : "cannot read ") + (path ? path : "(null)"));
  }
  return ReadBarText(bytes, bars, report, layout, order);
}

std::string BarFileText(const CBarSet& bars) {
  std::string text = "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n";
  // 64 bytes a bar is only an estimate to save reallocations; longer lines still fit.
  text.reserve(bars.Count() * 64 + text.size());
  for (std::size_t i = 0; i < bars.Count(); ++i) {
    detail::AppendDateTime(text, bars.Time(i), ',');
    // Follows the numbers of BarField, which have to match the names in the header line above.
    for (std::size_t f = 0; f < kBarFieldCount; ++f)
      detail::AppendNumber(text, ',', bars.Value(static_cast<BarField>(f), i));
    text += '\n';
  }
  return text;
}

// The whole text is built in memory before the write starts. `error` is left untouched on success.
int SaveBarFile(const char* path, const CBarSet& bars, std::string& error) {
  std::string failure;
  if (platform::ReplacementFile::Save(path, BarFileText(bars), failure) != 0) {
    error = std::string("cannot write ") + (path ? path : "(null)") + " (" + failure + ")";
    return -1;
  }
  return 0;
}

// A semicolon file with two columns gives, for example, "semicolon, decimal comma, header, Date
// Close, dates DD.MM.YYYY". Skipped columns appear as "-".
std::string BarLayoutText(const BarLayout& layout) {
  std::string text = layout.separator == ','    ? "comma"
                     : layout.separator == ';'  ? "semicolon"
                     : layout.separator == '\t' ? "tab"
                                                : std::string("'") + layout.separator + "'";
  if (layout.decimal != '.') text += ", decimal comma";
  text += layout.header ? ", header," : ", no header,";
  for (const BarColumn c : layout.columns) text += " " + std::string(kColumnWords[static_cast<std::size_t>(c)]);
  text += ", dates ";
  text += kDateFormWords[static_cast<std::size_t>(layout.dateForm)];
  return text;
}

}  // namespace karvel
