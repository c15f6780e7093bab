// The no-value marker of the series calculations: 1e9 stands for a position
// without a value. Lookups return it; where entries without a value are
// skipped, every value within 200 of it counts as no value.
#pragma once

namespace karvel {

inline constexpr float kCalcNoValue = 1000000000.0f;

// 1 when `v` lies within 200 of the marker (1e9 - 200 <= v <= 1e9 + 200).
constexpr int IsCalcNoValue(float v) {
  return static_cast<double>(v) >= 1e9 - 200.0 && static_cast<double>(v) <= 1e9 + 200.0;
}

}  // namespace karvel
