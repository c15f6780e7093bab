/*
 * Fills, trims, sorts and exports price bars held as seven parallel columns, one of times and six
 * of floats. Bar i is element i of every column, so a method that changes one column changes the
 * others the same way. The order of BarField ties the names, the columns and the table's fields
 * together.
 */
#include "karvel/bars/CBarSet.h"

#include <algorithm>
#include <numeric>

#include "karvel/values/CDataValueSet.h"
#include "karvel/values/CDataValueTable.h"

namespace karvel {

namespace {
constexpr std::array<const char*, kBarFieldCount> kFieldNames = {"Open",  "High",   "Low",
                                                                 "Close", "Volume", "OpenInterest"};
}  // namespace

const char* BarFieldName(BarField f) { return kFieldNames[static_cast<std::size_t>(f)]; }

void CBarSet::Add(const CNVXDateTime& t, float open, float high, float low, float close, float volume,
                  float openInterest) {
  m_times.push_back(t);
  const std::array<float, kBarFieldCount> values = {open, high, low, close, volume, openInterest};
  for (std::size_t f = 0; f < kBarFieldCount; ++f) m_series[f].push_back(values[f]);
}

void CBarSet::Reserve(std::size_t n) {
  m_times.reserve(n);
  for (auto& s : m_series) s.reserve(n);
}

void CBarSet::Clear() { Truncate(0); }

void CBarSet::Truncate(std::size_t n) {
  // Without this test a larger n would make resize append blank bars.
  if (n >= Count()) return;
  m_times.resize(n);
  for (auto& s : m_series) s.resize(n);
}

void CBarSet::SortByTime() {
  const auto key = [this](std::size_t i) { return m_times[i].GetDT(); };
  if (std::ranges::is_sorted(m_times, {}, &CNVXDateTime::GetDT)) return;
  std::vector<std::size_t> order(Count());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Sorts indices, not bars, while m_times is still untouched: times 3, 1, 2 give order 1, 2, 0,
  // which every column then follows.
  std::ranges::stable_sort(order, {}, key);
  const auto permute = [&order](auto& column) {
    // Reads from a copy, since writing in place would overwrite values still to be moved.
    auto copy = column;
    std::ranges::transform(order, column.begin(), [&copy](std::size_t i) { return copy[i]; });
  };
  permute(m_times);
  for (auto& s : m_series) permute(s);
}

int CBarSet::ToTable(CDataValueTable& table) const {
  table.ReleaseSet();
  table.ReleaseFld();
  table.AddFld("Date", DVT_DATE, 19, 9);
  for (const char* name : kFieldNames) table.AddFld(name, DVT_FLOAT, 12, 4);
  for (std::size_t i = 0; i < Count(); ++i) {
    CDataValueSet* row = table.AddSet(nullptr);
    row->AddDTVal(&m_times[i]);
    for (const auto& s : m_series) row->AddFloatVal(s[i]);
  }
  return static_cast<int>(Count());
}

}  // namespace karvel
