// CalcPackIdxPt: one point of a line operation: a value at a bar index and
// its flags (Fix: anchored or confirmed; PivMin/PivMax: a swing low/high;
// Gone: marked for removal). A plain value, copied member by member.
#pragma once

#include <cstdint>

#include "karvel/Export.h"
#include "karvel/compat/CString.h"

namespace karvel {

class KARVEL_API CalcPackIdxPt {
 public:
  enum : std::uint16_t { kFix = 0x01, kPivMin = 0x10, kPivMax = 0x20, kGone = 0x40 };

  int IsGone() const { return (m_nPtFlg & kGone) ? 1 : 0; }
  void SetGone() { m_nPtFlg |= kGone; }
  // "I[%5d] Val=%10.4f, Flg=%s": index, value and the flags that are set as
  // "Fix/", "PivMin/", "PivMax/", "Gone/" in that order (empty for none).
  void GetTxtPackIdxPt(CString& out) const;

  float m_fPtVal = 0;
  std::int32_t m_nPtIdx = -1;
  std::uint16_t m_nPtFlg = 0;
};

}  // namespace karvel
