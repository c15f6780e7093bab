/*
 * Fits a polynomial by keeping running power sums, solving them for coefficients on request and
 * evaluating the result. AddXY feeds the sums, Recalc solves them and CalcPoint reads the
 * coefficients; a new point or Reset clears m_bSolved, and CalcPoint gives no fitted value until
 * Recalc succeeds again. AddXYStack runs that whole sequence for each new point over the two rings
 * made by SetScope, and CalcRange measures range records against the solved line.
 */
#include "karvel/calc/CalcPackRegr.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

namespace karvel {

namespace {

// One arithmetic step in double precision, stored as float.
float Mul(float a, float b) { return static_cast<float>(static_cast<double>(a) * b); }
float AddF(float a, float b) { return static_cast<float>(static_cast<double>(a) + b); }

}  // namespace

CalcPackRegr::CalcPackRegr() { Reset(); }

CalcPackRegr::~CalcPackRegr() {
  FreeStacks();
  FreeRanges();
}

void CalcPackRegr::FreeRanges() {
  for (int i = 0; i < m_arrRange.GetSize(); ++i) delete static_cast<CalcPackRegrRange*>(m_arrRange[i]);
  m_arrRange.RemoveAll();
}

void CalcPackRegr::FreeStacks() {
  delete m_pStackX;
  delete m_pStackY;
  m_pStackX = m_pStackY = nullptr;
}

void CalcPackRegr::Reset() {
  m_bSolved = 0;
  std::fill(std::begin(m_fSumX), std::end(m_fSumX), 0.0f);
  std::fill(std::begin(m_fSumXY), std::end(m_fSumXY), 0.0f);
  for (auto& row : m_fMatrix) std::fill(std::begin(row), std::end(row), 0.0f);
  std::fill(std::begin(m_fCoef), std::end(m_fCoef), 0.0f);
  m_nDistinctX = 0;
  // AddXYStack comes through here too, so range records meant for CalcRange must be added after
  // it.
  FreeRanges();
}

void CalcPackRegr::SetMaxOrder(int m) {
  if (m >= 1 && m <= kMaxOrder) m_nMaxOrder = m;
}

// m_nMaxOrder is a public field and can be set past SetMaxOrder's check; the clamp keeps index 2 *
// m inside m_fSumX.
int CalcPackRegr::UsedOrder() const { return std::clamp(m_nMaxOrder, 0, kMaxOrder); }

int CalcPackRegr::AddXY(float x, float y) {
  m_bSolved = 0;
  if (m_nDistinctX < kMaxOrder + 1 &&
      std::find(m_fDistinctX, m_fDistinctX + m_nDistinctX, x) == m_fDistinctX + m_nDistinctX)
    m_fDistinctX[m_nDistinctX++] = x;
  const int m = UsedOrder();
  float power = 1;
  // With order 2, the point (2, 3) adds 1, 2, 4, 8, 16 to m_fSumX and 3, 6, 12 to m_fSumXY.
  for (int k = 0; k <= 2 * m; ++k) {
    if (k) power = Mul(power, x);
    m_fSumX[k] = AddF(m_fSumX[k], power);
    if (k <= m) m_fSumXY[k] = AddF(m_fSumXY[k], Mul(power, y));
  }
  return 0;
}

int CalcPackRegr::Recalc() {
  if (m_fSumX[0] == 0) return -1;
  if (m_nMaxOrder < 0 || m_nMaxOrder > kMaxOrder) return -2;
  m_bSolved = 0;
  // Fewer distinct x than coefficients: singular, whatever rounding leaves
  // of the zero pivots (all x 3 would otherwise pass with noise).
  if (m_nDistinctX < m_nMaxOrder + 1) return -3;
  const int m = m_nMaxOrder;
  auto& a = m_fMatrix;
  // The elimination works on a copy, so the sums stay usable for more points. Example of order 1
  // with (0,1), (1,3), (2,5): the rows are 3 3 | 9 and 3 5 | 13, the second becomes 0 2 | 4, and
  // substituting back gives c1 = 2, then c0 = (9 - 3 * 2) / 3 = 1.
  for (int i = 0; i <= m; ++i) {
    for (int j = 0; j <= m; ++j) a[i][j] = m_fSumX[i + j];
    a[i][m + 1] = m_fSumXY[i];
  }

  for (int j = 0; j <= m; ++j) {
    int pivot = j;
    for (int k = j + 1; k <= m; ++k)
      if (std::fabs(a[k][j]) > std::fabs(a[pivot][j])) pivot = k;
    // The swap can start at column j because the columns before it are already 0 in both rows.
    if (pivot != j)
      for (int c = j; c <= m + 1; ++c) std::swap(a[j][c], a[pivot][c]);
    const double p = a[j][j];
    // A zero pivot: singular; one that is not finite: sums beyond float range.
    if (p == 0 || !std::isfinite(p)) return -3;
    for (int k = j + 1; k <= m; ++k) {
      const float factor = static_cast<float>(a[k][j] / p);
      a[k][j] = 0;
      for (int c = j + 1; c <= m + 1; ++c)
        a[k][c] = static_cast<float>(a[k][c] - static_cast<double>(factor) * a[j][c]);
    }
  }
  for (int i = m; i >= 0; --i) {
    double b = a[i][m + 1];
    for (int c = i + 1; c <= m; ++c) b -= static_cast<double>(m_fCoef[c]) * a[i][c];
    m_fCoef[i] = static_cast<float>(static_cast<float>(b) / static_cast<double>(a[i][i]));
    if (!std::isfinite(m_fCoef[i])) return -3;
  }
  m_bSolved = 1;
  return 0;
}

int CalcPackRegr::CalcPoint(float x, float* out) const {
  *out = m_fOffset;
  if (!m_bSolved || m_nMaxOrder < 1 || m_fSumX[0] == 0) return 0;
  const int m = UsedOrder();
  float value = AddF(*out, m_fCoef[0]);
  float power = 1;
  for (int k = 1; k <= m; ++k) {
    power = Mul(power, x);
    value = AddF(value, Mul(m_fCoef[k], power));
  }
  *out = value;
  return 1;
}

void CalcPackRegr::SetScope(int n) {
  if (n < 1) return FreeStacks();
  for (CalcPack** stack : {&m_pStackX, &m_pStackY}) {
    if (!*stack && !(*stack = new (std::nothrow) CalcPack)) return;
    if (!(*stack)->Init(n)) {
      delete *stack;
      *stack = nullptr;
      return;
    }
  }
}

int CalcPackRegr::AddXYStack(float x, float y, float* out, int skip) {
  *out = kCalcNoValue;
  if (!HasStacks() || !m_pStackX->Add(x) || !m_pStackY->Add(y)) return 0;
  Reset();
  // k is the age of a point, 0 being the newest. With 5 points held and skip 2, k runs 2, 1, 0; a
  // skip of 5 or more makes it start below 0 and adds nothing. Refitting from the rings keeps
  // rounding from building up from one new point to the next.
  const long long from = static_cast<long long>(m_pStackX->m_nCnt) - std::max(skip, 0) - 1;
  for (long long k = from; k >= 0; --k) {
    float px = 0;
    float py = 0;
    m_pStackX->GetStackVal(&px, static_cast<unsigned long>(k), 1);
    m_pStackY->GetStackVal(&py, static_cast<unsigned long>(k), 1);
    AddXY(px, py);
  }
  if (GetNumVal() == 0) return 1;
  // No fit yet (too few distinct points for the order): no value, *out stays 1e9.
  if (Recalc() != 0) return 0;
  return CalcPoint(x, out);
}

int CalcPackRegr::CalcRange(const char* /*kind*/) {
  if (m_nMaxOrder != 1) return -1;
  m_fRangeHi = m_fRangeLo = 0;
  int evaluated = 0;
  for (int i = 0; i < m_arrRange.GetSize(); ++i) {
    const auto* r = static_cast<const CalcPackRegrRange*>(m_arrRange[i]);
    float f = 0;
    if (!r || !CalcPoint(r->m_fX, &f)) continue;
    ++evaluated;
    const float below = static_cast<float>(static_cast<double>(r->m_fLow) - f);
    const float above = static_cast<float>(static_cast<double>(r->m_fHigh) - f);
    // The results stay at 0 on a side no record reaches. With a fitted 10, a low of 8 gives -2 and
    // a high of 13 gives 3.
    if (r->m_fLow != kCalcNoValue && below < 0 && below < m_fRangeLo) m_fRangeLo = below;
    if (r->m_fHigh != kCalcNoValue && above > 0 && above > m_fRangeHi) m_fRangeHi = above;
  }
  return evaluated;
}

void CalcPackRegr::Copy(CalcPackRegr* src) {
  // Copying from itself would otherwise free its own stacks and records.
  if (!src || src == this) return;
  FreeStacks();
  FreeRanges();
  m_nMaxOrder = src->m_nMaxOrder;
  m_fOffset = src->m_fOffset;
  std::copy(std::begin(src->m_fSumX), std::end(src->m_fSumX), m_fSumX);
  std::copy(std::begin(src->m_fSumXY), std::end(src->m_fSumXY), m_fSumXY);
  for (int i = 0; i <= kMaxOrder; ++i)
    std::copy(std::begin(src->m_fMatrix[i]), std::end(src->m_fMatrix[i]), m_fMatrix[i]);
  std::copy(std::begin(src->m_fCoef), std::end(src->m_fCoef), m_fCoef);
  // The copy needs these to go on: a later AddXY and Recalc on it count distinct x values from
  // here.
  std::copy(std::begin(src->m_fDistinctX), std::end(src->m_fDistinctX), m_fDistinctX);
  m_nDistinctX = src->m_nDistinctX;
  m_bSolved = src->m_bSolved;
  m_fRangeHi = src->m_fRangeHi;
  m_fRangeLo = src->m_fRangeLo;
}

}  // namespace karvel
