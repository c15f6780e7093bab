// CNVXChartDataPar: what a chart shows: its frame, the range of items in it
// and the files its data comes from, with their modification times.
//
// Two descriptions are equal when the data files are equal without regard to
// case and have equal times, the second files likewise, and the frame, the
// frame indices and the parameters A and B are equal.
#pragma once

#include "karvel/Export.h"
#include "karvel/compat/CGeometry.h"
#include "karvel/compat/CString.h"

namespace karvel {

class KARVEL_API CNVXChartDataPar {
 public:
  CNVXChartDataPar() = default;
  CNVXChartDataPar(const CNVXChartDataPar&) = default;
  CNVXChartDataPar& operator=(const CNVXChartDataPar&) = default;
  ~CNVXChartDataPar() = default;

  int operator==(const CNVXChartDataPar& other) const;
  // Both frame indices become -1 (nothing shown).
  void ResetFrame();
  // Reads both file times anew (seconds since 1970; -1 for a file that cannot be found).
  void RefreshTimes();

  CRect m_rcFrame;
  int m_nFirstFrameIdx = -1;
  int m_nLastFrameIdx = -1;
  int m_nParA = 0;
  CString m_strDataFile;
  CString m_strSecondFile;
  int m_nDataFileTime = -1;
  int m_nSecondFileTime = -1;
  int m_nParB = 0;
};

}  // namespace karvel
