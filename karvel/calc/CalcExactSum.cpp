#include "karvel/calc/CalcExactSum.h"

#include <bit>
#include <cmath>

namespace karvel {

namespace {
// Bits of mantissa a float needs, and the least room left above them for
// the window to be worth keeping.
constexpr int kFloatBits = 24;
constexpr int kMinSlack = 2;
}  // namespace

void CalcExactSum::SetLength(std::uint32_t length) {
  Invalidate();
  // Weighted sums reach below length^2 * 2^K: the span leaves room for that
  // in the 53 bits of a double.
  const int lengthBits = static_cast<int>(std::bit_width(length));
  m_nSpan = 53 - 2 * lengthBits;
}

bool CalcExactSum::Place(double maxAbs) {
  const int slack = m_nSpan - kFloatBits;
  if (slack < kMinSlack || !std::isfinite(maxAbs)) return false;
  int top = 0;  // maxAbs < 2^top
  if (maxAbs > 0) std::frexp(maxAbs, &top);
  // Room for the values to grow a little and to fall somewhat more.
  const int high = top + slack / 2;
  const int low = high - m_nSpan;
  m_dLimit = std::ldexp(1.0, high);
  m_dScale = std::ldexp(1.0, -low);
  return true;
}

void CalcExactSum::Start(double sum, bool weighted, double wsum) {
  m_dSum = sum;
  m_dWSum = wsum;
  m_bWeighted = weighted;
  m_bValid = true;
}

}  // namespace karvel
