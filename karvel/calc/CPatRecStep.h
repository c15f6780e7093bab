// CPatRecStep: one step of a pattern, parsed from one line of a pattern
// definition file (see PatRec.h for the grammar).
//
// Operands are data values: a float; a time of day (for the Time object),
// held as the integer HHMMSS; or a reference to an earlier step (a pointer),
// whose value is that step's result. The step owns its operands.
#pragma once

#include <algorithm>
#include <cstring>

#include "karvel/Export.h"
#include "karvel/base/Log.h"
#include "karvel/calc/PatRec.h"
#include "karvel/text/CTxt.h"
#include "karvel/text/SPtrArray.h"
#include "karvel/values/CDataValue.h"

namespace karvel {

class CPatRec;

class KARVEL_API CPatRecStep {
 public:
  // Option bits of m_nOpt.
  enum : unsigned { kOptForward = 0x1, kOptTimeSpans = 0x4 };

  CPatRecStep() = default;
  ~CPatRecStep();
  CPatRecStep(const CPatRecStep&) = delete;
  CPatRecStep& operator=(const CPatRecStep&) = delete;

  // Parses `line`: 0; 1 for a comment (";") or an empty line; negative with
  // `err` set: -1 unknown operation, -2 unknown object, -3 unknown
  // condition, -4 invalid time value, -5 unknown step reference (object),
  // -6 a name already used, or an operand naming an undefined step. Steps
  // are looked up in the owner (m_pPatRec, which must be set).
  int InitFromTxt(const char* line, CTxt& err);

  // Keyword to value; 0 when it is none of the keywords.
  static PatRecCond GetPatRecCondFromTxt(const char* text);
  static PatRecOp GetPatRecOpFromTxt(const char* text);
  static PatRecObj GetPatRecObjFromTxt(const char* text);

  // The condition on the object at point `i` (the cursor when `i` < 0)
  // against operand 0 (and 1 for the ranges): 1 or 0; 0 when a value is
  // missing (1e9) or the condition is no comparison.
  int CheckCond(int i);
  // The Calc computation at the cursor into m_fResult: 1 passed, 0 when the
  // object value or operand 0 is missing.
  int CalcStep();

  // Operand `i`, or null.
  CDataValue* GetVal(int i) const {
    return i >= 0 && i < m_arrVal.GetSize() ? static_cast<CDataValue*>(m_arrVal.GetAt(i)) : nullptr;
  }
  // Operand `i`'s value (a step reference: that step's result); 1e9 when
  // there is no operand `i` or nothing to read. Every step of every run
  // reads its operands: the plain float and the step reference the parser
  // stores are read here, in place.
  float GetFloatVal(int i) const {
    const CDataValue* value = GetVal(i);
    if (!value) return CDataValue::kNoValue;
    if (value->m_wFlags == CDataValue::kFilled) {
      float f = 0;
      std::memcpy(&f, value->m_Val, sizeof f);
      return f;
    }
    if (value->m_wFlags == (CDataValue::kFilled | CDataValue::kPtr)) {
      void* ptr = nullptr;
      std::memcpy(&ptr, value->m_Val, sizeof ptr);
      const auto* step = static_cast<const CPatRecStep*>(ptr);
      return step ? step->m_fResult : CDataValue::kNoValue;
    }
    return OtherFloatVal(*value);
  }
  int GetNumObj() const { return m_arrVal.GetSize(); }

  PatRecOp m_nOp = PatRecOpNone;
  PatRecCond m_nCond = PatRecCondNone;
  PatRecObj m_nObj = PatRecObjNone;
  CTxt m_txtName;
  float m_fResult = 1e9f;
  int m_nResultIdx = -1;
  unsigned m_nOpt = 0;
  CPatRec* m_pPatRec = nullptr;
  CPatRecStep* m_pRef = nullptr;
  SPtrArray m_arrVal;  // owned CDataValue operands
  int m_nLine = -1;
  CTxt m_txtDef;

 private:
  friend class CPatRec;  // runs the steps with the inline forms below

  // CheckCond and CalcStep with `v` the object value.
  int CondHolds(float v) const {
    const float c = GetFloatVal(0);
    if (v == CDataValue::kNoValue || c == CDataValue::kNoValue) return 0;
    if (m_nCond < PatRecCondGT || m_nCond > PatRecCondNoRange) return 0;
    float d = 0;
    if (m_nCond == PatRecCondRange || m_nCond == PatRecCondNoRange) {
      d = GetFloatVal(1);
      if (d == CDataValue::kNoValue) return 0;
    }
    return Holds(m_nCond, v, c, d) ? 1 : 0;
  }
  int CalcWith(float v) {
    const float c = GetFloatVal(0);
    if (v == CDataValue::kNoValue || c == CDataValue::kNoValue) return 0;
    m_fResult = CDataValue::kNoValue;
    switch (m_nCond) {
      case PatRecCondGT:
      case PatRecCondGE:
      case PatRecCondEQ:
      case PatRecCondLE:
      case PatRecCondLT: m_fResult = Holds(m_nCond, v, c, 0) ? 1.0f : 0.0f; break;
      case PatRecCondAdd: m_fResult = v + c; break;
      case PatRecCondSub: m_fResult = v - c; break;
      case PatRecCondMul: m_fResult = v * c; break;
      case PatRecCondDiv: m_fResult = v / c; break;
      default: break;
    }
    return 1;
  }
  // Compares v with c (and d) by a condition 1 to 7.
  static bool Holds(PatRecCond cond, float v, float c, float d) {
    switch (cond) {
      case PatRecCondGT: return v > c;
      case PatRecCondGE: return v >= c;
      case PatRecCondEQ: return v == c;
      case PatRecCondLE: return v <= c;
      case PatRecCondLT: return v < c;
      case PatRecCondRange: return std::min(c, d) <= v && v <= std::max(c, d);
      case PatRecCondNoRange: return v < std::min(c, d) || v > std::max(c, d);
      default: return false;
    }
  }
  int AddOperand(const char* field, const char* line, CTxt& err);
  // GetFloatVal of an operand of any other kind.
  static float OtherFloatVal(const CDataValue& value);
};

}  // namespace karvel
