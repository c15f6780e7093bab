/*
 * Renders a point's index, value and set flags as one padded line of text, which the line
 * operation writes to its log.
 */
#include "karvel/calc/CalcPackIdxPt.h"

#include <string>

namespace karvel {

void CalcPackIdxPt::GetTxtPackIdxPt(CString& out) const {
  std::string flags;
  if (m_nPtFlg & kFix) flags += "Fix/";
  if (m_nPtFlg & kPivMin) flags += "PivMin/";
  if (m_nPtFlg & kPivMax) flags += "PivMax/";
  if (m_nPtFlg & kGone) flags += "Gone/";
  out.Format("I[%5d] Val=%10.4f, Flg=%s", m_nPtIdx, static_cast<double>(m_fPtVal), flags.c_str());
}

}  // namespace karvel
