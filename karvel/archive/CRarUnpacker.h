// CRarUnpacker: unpacks an archive into a folder through CRarLib.
//
// Calling order: construct, SetDestination, Unpack, destroy.
#pragma once

#include "karvel/Export.h"
#include "karvel/archive/CRarLib.h"
#include "karvel/text/CTxt.h"

namespace karvel {

class KARVEL_API CRarUnpacker : public CRarLib {
 public:
  // CRarLib(), then no destination and m_nVerbose 0.
  CRarUnpacker();

  // -1 when `folder` is not an existing folder (nothing is stored);
  // otherwise stores it in m_strDestDir and m_txtDest and returns 0.
  int SetDestination(const char* folder);

  // Lists `archive` and extracts it into m_txtDest when that is an
  // existing folder, else into the archive's own folder (ListAndExtract
  // with m_nVerbose). 0 on success; -1 when the archive cannot be listed,
  // -3 when it cannot be extracted; on failure `err` receives m_strError.
  int Unpack(const char* archive, CTxt& err);

  CTxt m_txtDest;  // destination given with SetDestination
  int m_nVerbose;  // 1: one log line per extracted entry
};

}  // namespace karvel
