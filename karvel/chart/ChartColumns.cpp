/*
 * Thins bars and series to one entry per pixel column. The constructor fixes the bar range and
 * slot width, XOf turns a bar number into a pixel, and Bars and Values walk the range in ascending
 * order, merging each bar into the last entry while the pixel stays the same. Comparing with the
 * last entry is enough because pixels do not decrease as bar numbers grow.
 */
#include "karvel/chart/ChartColumns.h"

#include <algorithm>
#include <cmath>

#include "karvel/calc/CalcNoValue.h"

namespace karvel {

ChartColumns::ChartColumns(std::size_t first, std::size_t last, int left, int width)
    : m_nFirst(first), m_nCount(first <= last && width >= 1 ? last - first + 1 : 0), m_nLeft(left) {
  // An empty range keeps a slot of 0 and avoids the division by zero; the loops below then run
  // over nothing.
  if (m_nCount > 0) m_fSlot = static_cast<double>(width) / static_cast<double>(m_nCount);
}

int ChartColumns::XOf(std::size_t i) const {
  // Converted before subtracting, since a bar before m_nFirst would wrap around in std::size_t.
  // Bars 10 to 13 over 10 pixels have a slot of 2.5, so bar 11 lies at 1.5 * 2.5 = 3.75, pixel 3
  // from the left.
  const double offset = (static_cast<double>(i) - static_cast<double>(m_nFirst) + 0.5) * m_fSlot;
  return m_nLeft + static_cast<int>(std::floor(offset));
}

std::vector<ChartColumns::Bar> ChartColumns::Bars(const std::vector<float>& open, const std::vector<float>& high,
                                                  const std::vector<float>& low, const std::vector<float>& close,
                                                  const std::vector<float>& volume) const {
  std::vector<Bar> out;
  const std::size_t end = std::min({m_nFirst + m_nCount, open.size(), high.size(), low.size(), close.size()});
  for (std::size_t i = m_nFirst; i < end; ++i) {
    // Volumes may end before the prices do; missing ones add 0.
    const double v = i < volume.size() ? volume[i] : 0.0;
    const int x = XOf(i);
    if (out.empty() || out.back().x != x) {
      out.push_back({x, i, i, open[i], high[i], low[i], close[i], v});
      continue;
    }
    Bar& bar = out.back();
    bar.last = i;
    bar.high = std::max(bar.high, high[i]);
    bar.low = std::min(bar.low, low[i]);
    bar.close = close[i];
    bar.volume += v;
  }
  return out;
}

std::vector<ChartColumns::Value> ChartColumns::Values(const std::vector<float>& series) const {
  std::vector<Value> out;
  const std::size_t end = std::min(m_nFirst + m_nCount, series.size());
  for (std::size_t i = m_nFirst; i < end; ++i) {
    const float v = series[i];
    // A skipped bar neither opens a column nor moves lastBar.
    if (IsCalcNoValue(v) || !std::isfinite(v)) continue;
    const int x = XOf(i);
    if (out.empty() || out.back().x != x) {
      out.push_back({x, i, i, v, v, v, v});
      continue;
    }
    Value& column = out.back();
    column.lastBar = i;
    column.low = std::min(column.low, v);
    column.high = std::max(column.high, v);
    column.last = v;
  }
  return out;
}

}  // namespace karvel
