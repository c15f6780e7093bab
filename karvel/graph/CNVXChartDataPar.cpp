/*
 * Compares chart descriptions and refreshes the file times that take part in the comparison, so a
 * copy kept from before RefreshTimes differs once a file's time has changed.
 */
#include "karvel/graph/CNVXChartDataPar.h"

#include "karvel/base/FileQuery.h"

namespace karvel {

int CNVXChartDataPar::operator==(const CNVXChartDataPar& other) const {
  return m_strDataFile.CompareNoCase(other.m_strDataFile) == 0 && m_nDataFileTime == other.m_nDataFileTime &&
         m_strSecondFile.CompareNoCase(other.m_strSecondFile) == 0 && m_nSecondFileTime == other.m_nSecondFileTime &&
         m_nFirstFrameIdx == other.m_nFirstFrameIdx && m_nLastFrameIdx == other.m_nLastFrameIdx &&
         m_nParA == other.m_nParA && m_nParB == other.m_nParB && m_rcFrame == other.m_rcFrame;
}

void CNVXChartDataPar::ResetFrame() {
  m_nFirstFrameIdx = -1;
  m_nLastFrameIdx = -1;
}

// operator== compares the stored times and reads no file, so call this first.
void CNVXChartDataPar::RefreshTimes() {
  m_nDataFileTime = GetFileModTime(m_strDataFile);
  m_nSecondFileTime = GetFileModTime(m_strSecondFile);
}

}  // namespace karvel
