#include "karvel/archive/CRarUnpacker.h"

#include <string>

#include "karvel/base/FileQuery.h"
#include "karvel/core/PathParts.h"

namespace karvel {

CRarUnpacker::CRarUnpacker() : m_nVerbose(0) {}

int CRarUnpacker::SetDestination(const char* folder) {
  if (IsDirectory(folder) != 1) return -1;
  m_strDestDir = folder;
  m_txtDest.SetTxt(folder);
  return 0;
}

int CRarUnpacker::Unpack(const char* archive, CTxt& err) {
  m_strArchive = archive;
  const CString given = m_strDestDir;
  if (IsDirectory(m_txtDest) == 1) {
    m_strDestDir = static_cast<const char*>(m_txtDest);
  } else {
    // The drive and folder of the archive itself.
    m_strDestDir = PathParts(static_cast<const char*>(m_strArchive)).Part(4).c_str();
  }
  const int rc = ListAndExtract(m_nVerbose);
  if (rc == -1) m_strDestDir = given;  // a failed listing leaves the object as it found it
  if (rc != 0) err.SetTxt(m_strError);
  return rc;
}

}  // namespace karvel
