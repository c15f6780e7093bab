// The bar file loader on any bytes.
//
// The first byte picks the options: bit 0 refuses bars out of order, bit 1
// takes a layout from the next bytes (separator, decimal mark, header, date
// form, then up to ten column kinds) instead of guessing one; the rest is
// the file. Properties: a load ends in one of its results; a failed load
// leaves no bars and says why; every line is a bar or a counted bad line,
// the first ten named with a line number and column inside the text; bars
// have real times, finite numbers, a high not below the low, and are in
// time order (strictly with the refusing option); the bars written back as
// a file read back the same.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "karvel/bars/BarFile.h"

namespace {

using karvel::BarColumn;
using karvel::BarDateForm;
using karvel::BarField;
using karvel::BarLayout;
using karvel::BarLoadReport;
using karvel::CBarSet;
using karvel::fuzz::Check;

BarLayout LayoutOf(karvel::fuzz::Input& in) {
  BarLayout layout;
  const char seps[] = {',', ';', '\t'};
  layout.separator = seps[in.Byte() % 3];
  layout.decimal = in.Byte() % 2 ? ',' : '.';
  layout.header = in.Byte() % 2 != 0;
  layout.dateForm = static_cast<BarDateForm>(in.Byte() % 5);
  const int n = in.Byte() % 11;
  for (int i = 0; i < n; ++i) layout.columns.push_back(static_cast<BarColumn>(in.Byte() % 10));
  return layout;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  karvel::fuzz::Input in(data, size);
  const std::uint8_t options = in.Byte();
  const auto order = options & 1 ? karvel::BarOrder::Refuse : karvel::BarOrder::Sort;
  const BarLayout given = options & 2 ? LayoutOf(in) : BarLayout();
  const std::string text = in.Rest();
  CBarSet bars;
  BarLoadReport report;
  const int rc = karvel::ReadBarText(text, bars, report, options & 2 ? &given : nullptr, order);
  if (rc != karvel::kBarLoadOk) {
    Check(rc == karvel::kBarLoadNoLayout || rc == karvel::kBarLoadOutOfOrder || rc == karvel::kBarLoadNoBars,
          "a load ends in one of its results");
    Check(bars.Empty() && !report.error.empty(), "a failed load leaves no bars and says why");
    return 0;
  }
  Check(report.lines == bars.Count() + report.badLines, "every line is a bar or a bad line");
  Check(report.faults.size() == std::min(report.badLines, BarLoadReport::kMaxFaults), "the first ten bad lines named");
  const std::size_t lineCount = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  for (const auto& f : report.faults) {
    Check(f.line >= 1 && f.line <= lineCount && f.column >= 1 && !f.reason.empty(), "a bad line is named");
  }
  for (std::size_t i = 0; i < bars.Count(); ++i) {
    Check(bars.Time(i).IsValid() != 0, "bars have real times");
    for (std::size_t f = 0; f < karvel::kBarFieldCount; ++f) {
      Check(std::isfinite(bars.Value(static_cast<BarField>(f), i)), "bars hold finite numbers");
    }
    Check(bars.Value(BarField::High, i) >= bars.Value(BarField::Low, i), "the high is not below the low");
    if (i > 0) {
      const auto a = bars.Time(i - 1).GetDT(), b = bars.Time(i).GetDT();
      Check(order == karvel::BarOrder::Refuse ? a < b : a <= b, "bars are in time order");
    }
  }
  BarLayout written;
  written.header = true;
  written.dateForm = BarDateForm::Dash;
  written.columns = {BarColumn::Date, BarColumn::Time,  BarColumn::Open,   BarColumn::High,
                     BarColumn::Low,  BarColumn::Close, BarColumn::Volume, BarColumn::OpenInterest};
  CBarSet back;
  BarLoadReport again;
  Check(karvel::ReadBarText(karvel::BarFileText(bars), back, again, &written) == karvel::kBarLoadOk &&
            back.Count() == bars.Count() && again.badLines == 0,
        "the bars written back read back");
  for (std::size_t f = 0; f < karvel::kBarFieldCount; ++f) {
    Check(back.Series(static_cast<BarField>(f)) == bars.Series(static_cast<BarField>(f)), "the same numbers read back");
  }
  for (std::size_t i = 0; i < bars.Count(); ++i) Check(back.Time(i).GetDT() == bars.Time(i).GetDT(), "the same times");
  return 0;
}
