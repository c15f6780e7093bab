// CalcPackRegr: least-squares fit of a polynomial y = c0 + c1 x + ... + cm x^m
// (order m from 1 to 10) to points added one at a time into running power
// sums, and its evaluation. A moving regression keeps two calculation packs
// as rings of the most recent x and y values and refits over them on every
// new point. An order-1 fit can also measure the channel of given highs and
// lows around its line.
//
// Numbers: sums, matrix entries and coefficients are floats; each step is
// computed in double precision and stored as float (powers by repeated
// multiplication, each power and each running sum stored as float).
//
// Solving builds the normal equations from the sums and eliminates with
// partial pivoting (the first row wins on equal magnitudes; pivot rows are
// not normalised), then substitutes back. A singular system is a failure:
// fewer distinct x values than m + 1 (all x equal, for one; the regression
// keeps the first 11 distinct x values it was given, so this is told
// exactly, not from the rounded sums), a zero pivot, and pivots or
// coefficients that are not finite (sums beyond the float range): Recalc
// returns -3 and the fit stays unsolved, so CalcPoint reports no value
// rather than noise or a NaN. A system that is singular only up to float
// rounding in other ways is solved: its coefficients along the missing
// directions are noise, its fitted values at the points added are sound.
// High orders over large x are badly conditioned in float (fit x scaled to
// about -1 .. 1 for orders above 3).
//
// Ownership: the regression owns its two stacks and the range records in
// m_arrRange (allocated by the program with `new CalcPackRegrRange`; freed by
// Reset, Copy and the destructor). No messages are written; results are codes.
#pragma once

#include "karvel/Export.h"
#include "karvel/calc/CalcPack.h"
#include "karvel/text/SPtrArray.h"

namespace karvel {

// One record of m_arrRange: a position and the low and high seen there
// (1e9 for none).
struct KARVEL_API CalcPackRegrRange {
  float m_fX = 0;
  float m_fLow = kCalcNoValue;
  float m_fHigh = kCalcNoValue;
};

class KARVEL_API CalcPackRegr {
 public:
  static constexpr int kMaxOrder = 10;

  // Empty range list, no stacks, order 2, offset 0, range results 0, Reset.
  CalcPackRegr();
  // Destroys both stacks and frees every range record.
  ~CalcPackRegr();
  CalcPackRegr(const CalcPackRegr&) = delete;
  CalcPackRegr& operator=(const CalcPackRegr&) = delete;

  // Unsolved; every sum, matrix entry and coefficient 0; every range record
  // freed. Order, offset, stacks and range results stay.
  void Reset();
  // Sets the order for 1 <= m <= 10, ignores other values. Set it before
  // adding points: each point adds its sums up to the order then in force.
  void SetMaxOrder(int m);
  int GetMaxOrder() const { return m_nMaxOrder; }
  // Added to every evaluated value.
  void SetOffset(float f) { m_fOffset = f; }
  // Points added since the last Reset.
  int GetNumVal() const { return static_cast<int>(m_fSumX[0]); }
  // Adds a point to the sums (marks the fit unsolved). Every point counts,
  // no-value markers included: callers leave those out. Returns 0.
  int AddXY(float x, float y);
  // Solves the normal equations: 0; -1 without points; -2 for an order
  // outside 0 .. 10; -3 for a singular system (fewer distinct x than
  // m + 1; the fit stays unsolved).
  int Recalc();
  // *out = the offset, then, with a solved fit of order 1 or more, plus
  // c0 + c1 x + ... + cm x^m (term by term, each partial sum a float): 1.
  // 0 with *out = the offset otherwise.
  int CalcPoint(float x, float* out) const;
  // n < 1: destroys both stacks. Otherwise makes each stack when missing and
  // sizes it with CalcPack::Init(n); when that fails for the x stack it is
  // destroyed and the y stack is left alone; then the same for the y stack.
  void SetScope(int n);
  // 1 when both stacks exist.
  int HasStacks() const { return m_pStackX && m_pStackY ? 1 : 0; }
  // Moving regression: *out = 1e9; adds x and y to their stacks (0 without
  // stacks or when an add fails); Reset; adds the points of the stacks from
  // the oldest on, leaving out the oldest `skip` (a negative skip counts as
  // 0); with no point left: 1 and *out still 1e9. Otherwise Recalc and the
  // result of CalcPoint(x, out), the fitted value at the new x; while the
  // system is singular (one point, all x equal) 0 and *out still 1e9: no
  // value yet.
  int AddXYStack(float x, float y, float* out, int skip);
  // Channel around an order-1 line (-1 for any other order): both results
  // 0, then over the range records that CalcPoint evaluates (fitted f):
  // m_fRangeLo = the most negative low - f, m_fRangeHi = the largest
  // high - f (lows and highs of exactly 1e9 left out). Returns the number of
  // records evaluated. `kind` ("Triangle" or anything else, even null) does
  // not change the computation.
  int CalcRange(const char* kind);
  // This regression becomes a copy of src's fit: order, offset, sums,
  // matrix, coefficients, distinct x seen, solved flag, range results. Its own stacks and
  // range records are released; the copy has none. Null or itself: nothing.
  void Copy(CalcPackRegr* src);

  // --- Members -------------------------------------------------------------
  float m_fRangeHi = 0;           // largest distance above the line
  float m_fRangeLo = 0;           // most negative distance below the line
  SPtrArray m_arrRange;           // owned CalcPackRegrRange records
  CalcPack* m_pStackX = nullptr;  // owned ring of recent x values, or null
  CalcPack* m_pStackY = nullptr;  // owned ring of recent y values, or null
  int m_nMaxOrder = 2;
  float m_fOffset = 0;
  float m_fSumX[2 * kMaxOrder + 1] = {};  // entry k: sum of x^k (entry 0: the count)
  float m_fSumXY[kMaxOrder + 1] = {};     // entry k: sum of x^k y
  float m_fMatrix[kMaxOrder + 1][kMaxOrder + 2] = {};
  float m_fCoef[kMaxOrder + 1] = {};
  int m_bSolved = 0;

 private:
  // The first distinct x values added since Reset (at most 11: enough to
  // tell that a fit of any order has fewer than it needs).
  float m_fDistinctX[kMaxOrder + 1] = {};
  int m_nDistinctX = 0;

  void FreeRanges();
  void FreeStacks();
  // The order the sums and the solution use: m_nMaxOrder within 0 .. 10.
  int UsedOrder() const;
};

}  // namespace karvel
