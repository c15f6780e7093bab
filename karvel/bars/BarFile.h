// Loading price bars from comma-separated text files.
//
// The layout of a file (separator, decimal mark, header line, what each
// column holds, the form of its dates) is found by reading its first lines
// (GuessBarLayout), or given by the caller, who then knows better: a given
// layout is used as it is.
//
// What is read:
// - a byte-order mark, CR LF or LF line ends, blank lines (skipped);
// - separators comma, semicolon and tab; a decimal comma beside a semicolon
//   or tab separator; fields in double quotes (a separator inside them does
//   not separate);
// - a header line, its names in any case and order: date, time, open, high,
//   low, close, volume, open interest, their short forms (d, t, o, h, l, c,
//   v, oi, vol, ...) and long ones ("Open Price", "Tick Volume", "Last",
//   "<DATE>", ...); columns with other names are skipped;
// - date and time in one column or two; dates YYYYMMDD, YYYY-MM-DD,
//   DD.MM.YYYY, MM/DD/YYYY or YYYY.MM.DD, times HH:MM, HH:MM:SS, HHMM or
//   HHMMSS, a date-time column being a date, a blank or 'T', and a time;
//   years 1900 to 2155, as the date-time value holds them;
// - without a header the columns after the date and time are, by their
//   number: close; close, volume; open, high, low, close; ... volume; ...
//   volume, open interest.
//
// A line that cannot be read (a field missing or not a number, a date or
// time that is not a real one, a high below the low) is counted, and the
// first kMaxFaults are kept with the line number (from 1, the header line
// counted), the column (from 1) and the reason. Bars whose time lies before
// the previous bar's, and bars repeating the previous bar's time, are
// counted; with BarOrder::Sort the bars are then ordered by time (equal
// times keep their order), with BarOrder::Refuse the load fails.
//
// The bar type is set from the times read (GuessBarType).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "karvel/Export.h"
#include "karvel/bars/CBarSet.h"

namespace karvel {

// What a column holds.
enum class BarColumn { Skip, Date, Time, DateTime, Open, High, Low, Close, Volume, OpenInterest };
// The form of the dates of a file.
enum class BarDateForm { Compact, Dash, DotDMY, SlashMDY, DotYMD };

struct BarLayout {
  char separator = ',';
  char decimal = '.';
  bool header = false;  // the first line names the columns (and is not read as a bar)
  BarDateForm dateForm = BarDateForm::Compact;
  std::vector<BarColumn> columns;
  friend bool operator==(const BarLayout&, const BarLayout&) = default;
};

// What to do with bars out of time order or with repeated times.
enum class BarOrder { Sort, Refuse };

struct BarLineFault {
  std::size_t line = 0;
  int column = 0;  // 0: the line as a whole
  std::string reason;
};

struct BarLoadReport {
  static constexpr std::size_t kMaxFaults = 10;
  BarLayout layout;       // the layout used
  bool guessed = false;   // found by reading the file
  std::size_t lines = 0;  // lines read as bars (header and blank lines not counted)
  std::size_t badLines = 0;
  std::size_t outOfOrder = 0;        // bars whose time lies before the previous bar's
  std::size_t repeated = 0;          // bars with the time of the previous bar
  bool sorted = false;               // the bars were put into time order
  std::vector<BarLineFault> faults;  // the first kMaxFaults bad lines
  std::string error;                 // why the load failed; "" when it did not
};

// Results of the loaders.
enum : int {
  kBarLoadOk = 0,
  kBarLoadNoFile = -1,      // the file cannot be read
  kBarLoadNoLayout = -2,    // no layout found, or the given one has no date or price column
  kBarLoadOutOfOrder = -3,  // bars out of order or repeated, with BarOrder::Refuse
  kBarLoadNoBars = -4,      // not one line read as a bar
};

// Reads the file at `path` into `bars` (replacing what it held). One of the
// results above; `report` says what was found and, on failure, why. On
// failure `bars` is empty.
KARVEL_API int LoadBarFile(const char* path, CBarSet& bars, BarLoadReport& report, const BarLayout* layout = nullptr,
                           BarOrder order = BarOrder::Sort);
// The same from the file's bytes.
KARVEL_API int ReadBarText(std::string_view text, CBarSet& bars, BarLoadReport& report,
                           const BarLayout* layout = nullptr, BarOrder order = BarOrder::Sort);

// The layout of the text's first lines: 0, or kBarLoadNoLayout with `why`.
KARVEL_API int GuessBarLayout(std::string_view text, BarLayout& layout, std::string& why);

// The bars as a file this loader reads back as they are: the header line
// "Date,Time,Open,High,Low,Close,Volume,OpenInterest", dates YYYY-MM-DD,
// times HH:MM:SS, numbers in their shortest exact form, LF line ends.
KARVEL_API std::string BarFileText(const CBarSet& bars);
// Writes BarFileText to `path` in one step (a temporary file renamed into
// place): 0, or -1 with `error` set.
KARVEL_API int SaveBarFile(const char* path, const CBarSet& bars, std::string& error);

// "comma, header, Date Time Open High Low Close Volume, dates YYYY-MM-DD":
// the layout in words, for reports.
KARVEL_API std::string BarLayoutText(const BarLayout& layout);

}  // namespace karvel
