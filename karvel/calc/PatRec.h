// The vocabulary of pattern recognition: the operations, objects and
// conditions of a pattern step (their numbers are part of the interface),
// and the point a pattern examines.
//
// A pattern definition file holds one step per line:
//   [$Name] Operation [Object] [Condition] Operands...
// with the filler words For, To, Until, =, Back, Backward anywhere (so
// equality is written EQ), Fwd or Forward as an option, and keywords
// compared without regard to case, as whole fields. Examples:
//   $Top Scan PivotMax For 3 2
//   Check Value GT 100
//   $D Calc $Top - 5
//   TimeDifferenceNow $Top
//   SetOutput 2
#pragma once

#include "karvel/Export.h"
#include "karvel/datetime/CNVXDateTime.h"

namespace karvel {

enum PatRecOp : int {
  PatRecOpNone = 0,
  PatRecOpCheck = 1,        // "Check": the condition at the cursor
  PatRecOpScan = 2,         // "Scan": back from the cursor to the first match
  PatRecOpCalc = 3,         // "Calc": object at the cursor with an operand
  PatRecOpSetOutput = 4,    // "SetOutput": the output of the run
  PatRecOpTimeDiff = 5,     // "TimeDifference": seconds from a step's point to the cursor's
  PatRecOpTimeDiffNow = 6,  // "TimeDifferenceNow": seconds from a step's point to the newest
};

enum PatRecObj : int {
  PatRecObjNone = 0,
  PatRecObjValue = 1,     // "Value": the point's second value
  PatRecObjValueNow = 2,  // "ValueNow": the newest point's second value
  PatRecObjPoints = 3,    // "Points": the number of points
  PatRecObjTime = 4,      // "Time": the point's time of day as HHMMSS
  PatRecObjPivotMin = 5,  // "PivotMin": a swing low (Scan only)
  PatRecObjPivotMax = 6,  // "PivotMax": a swing high (Scan only)
  PatRecObjStep = 7,      // a field beginning with "$": the named step's result
};

enum PatRecCond : int {
  PatRecCondNone = 0,
  PatRecCondGT = 1,       // ">", "GT"
  PatRecCondGE = 2,       // "GE", ">="
  PatRecCondEQ = 3,       // "EQ", "="
  PatRecCondLE = 4,       // "LE", "<="
  PatRecCondLT = 5,       // "LT", "<"
  PatRecCondRange = 6,    // "Range": min(c, d) <= v <= max(c, d)
  PatRecCondNoRange = 7,  // "NoRange": v < min(c, d) or v > max(c, d)
  PatRecCondAdd = 8,      // "+" (Calc)
  PatRecCondSub = 9,      // "-" (Calc)
  PatRecCondMul = 10,     // "*" (Calc)
  PatRecCondDiv = 11,     // "/" (Calc)
};

// One point: a time and three values; the steps examine the second.
struct KARVEL_API PatRecXY {
  CNVXDateTime m_dtXY;
  float m_fVal0 = 0;
  float m_fValY = 0;
  float m_fVal2 = 0;
};

// An empty record; assigning one copies nothing.
struct KARVEL_API CPatRecObj {
  CPatRecObj& operator=(const CPatRecObj&) { return *this; }
};

}  // namespace karvel
