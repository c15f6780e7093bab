// CBarSet: price bars of one bar type, stored by column.
//
// A bar is a date-time and six floats: open, high, low, close, volume and
// open interest. The set keeps one vector per field, so each field is at
// once the float series the calculation pack and the pattern runner take
// (Series), and one vector of times. Bars keep the order they were added in;
// SortByTime orders them by time (keeping the order of equal times).
//
// The bar type says what one bar spans: a tick, or `count` seconds,
// minutes, days, weeks or months. The set does not check its bars against
// it; loaders and resampling set it.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "karvel/Export.h"
#include "karvel/datetime/CNVXDateTime.h"

namespace karvel {

class CDataValueTable;

enum class BarField { Open, High, Low, Close, Volume, OpenInterest };
inline constexpr std::size_t kBarFieldCount = 6;
// Field names, in the order of BarField: "Open", "High", "Low", "Close",
// "Volume", "OpenInterest".
KARVEL_API const char* BarFieldName(BarField f);

enum class BarUnit { Tick, Second, Minute, Day, Week, Month };
struct BarType {
  BarUnit unit = BarUnit::Day;
  int count = 1;
  friend bool operator==(const BarType&, const BarType&) = default;
};

class KARVEL_API CBarSet {
 public:
  BarType Type() const { return m_type; }
  void SetType(BarType type) { m_type = type; }

  std::size_t Count() const { return m_times.size(); }
  bool Empty() const { return m_times.empty(); }
  // Time of bar `i` (i < Count()).
  const CNVXDateTime& Time(std::size_t i) const { return m_times[i]; }
  const std::vector<CNVXDateTime>& Times() const { return m_times; }
  // One float per bar.
  const std::vector<float>& Series(BarField f) const { return m_series[static_cast<std::size_t>(f)]; }
  // Field `f` of bar `i` (i < Count()).
  float Value(BarField f, std::size_t i) const { return Series(f)[i]; }

  void Add(const CNVXDateTime& t, float open, float high, float low, float close, float volume = 0,
           float openInterest = 0);
  void Reserve(std::size_t n);
  // Removes every bar; the type stays.
  void Clear();
  // Keeps the first `n` bars.
  void Truncate(std::size_t n);

  // Orders the bars by time, equal times in the order they were added.
  void SortByTime();

  // The bars as a record table: the fields "Date" (a date field), then the
  // six fields as floats (BarFieldName), and one set per bar. The table's
  // sets and fields are replaced. Returns the number of bars.
  int ToTable(CDataValueTable& table) const;

 private:
  BarType m_type;
  std::vector<CNVXDateTime> m_times;
  std::array<std::vector<float>, kBarFieldCount> m_series;
};

}  // namespace karvel
