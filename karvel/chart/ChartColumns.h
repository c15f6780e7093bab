// Bars and series thinned to the pixel columns they fall on, so that a
// chart of a million bars draws as fast as one of a thousand.
//
// Bars `first` to `last` share `width` pixels from `left` evenly: bar i's
// slot is `slot` = width / (last - first + 1) pixels wide and its middle
// lies at left + (i - first + 0.5) * slot; the column of a bar is the
// pixel of that middle. A column keeps the first bar's open, the highest
// high, the lowest low, the last bar's close and the sum of the volumes of
// the bars on it; a series' column keeps its first, lowest, highest and
// last value. Values within 200 of 1e9 (no value) are left out; a column
// with no value is left out.
#pragma once

#include <cstddef>
#include <vector>

#include "karvel/Export.h"

namespace karvel {

class KARVEL_API ChartColumns {
 public:
  // With first > last (or width < 1) no bar has a column.
  explicit ChartColumns(std::size_t first = 1, std::size_t last = 0, int left = 0, int width = 0);

  double Slot() const { return m_fSlot; }
  // The pixel of bar `i`'s middle.
  int XOf(std::size_t i) const;

  struct Bar {
    int x = 0;
    std::size_t first = 0;  // the first and last bar on the column
    std::size_t last = 0;
    float open = 0, high = 0, low = 0, close = 0;
    double volume = 0;
  };
  // From the bars' series (each at least last + 1 long; `volume` may be empty).
  std::vector<Bar> Bars(const std::vector<float>& open, const std::vector<float>& high, const std::vector<float>& low,
                        const std::vector<float>& close, const std::vector<float>& volume) const;

  struct Value {
    int x = 0;
    std::size_t firstBar = 0;  // the first and last bar with a value on the column
    std::size_t lastBar = 0;
    float first = 0, low = 0, high = 0, last = 0;
  };
  // From a series; bars beyond its end have no value.
  std::vector<Value> Values(const std::vector<float>& series) const;

 private:
  std::size_t m_nFirst = 0;
  std::size_t m_nCount = 0;
  int m_nLeft = 0;
  double m_fSlot = 0;
};

}  // namespace karvel
