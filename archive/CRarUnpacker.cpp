/*
 * Settles which folder an archive is unpacked into, then lists the archive and extracts it only if
 * the listing succeeded.
 */
#include "archive/CRarUnpacker.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/Path.h"

namespace karvel {
namespace {

bool IsFolder(const char* path) {
  std::error_code ec;
  return path && *path && std::filesystem::is_directory(platform::NativePath(path), ec);
}

}  // namespace

CRarUnpacker::CRarUnpacker() : m_nVerbose(0) {}

int CRarUnpacker::SetDestination(const char* folder) {
  if (!IsFolder(folder)) return -1;
  m_strDestDir.SetTxt(folder);
  m_txtDest.SetTxt(folder);
  return 0;
}

int CRarUnpacker::Unpack(const char* archive, CTxt& err) {
  m_strArchive.SetTxt(archive);
  if (!List(m_strArchive)) {
    err.SetTxt(m_strError);
    return -1;
  }
  // Checked again on each call, since the folder may have gone since SetDestination.
  if (IsFolder(m_txtDest)) {
    m_strDestDir.SetTxt(m_txtDest);
  } else {
    // The drive and folder of the archive itself.
    const std::string path(m_strArchive);
    // The slash is kept: "/data/a.rar" gives "/data/", while a bare "a.rar" gives an empty folder.
    const auto slash = path.find_last_of("/\\");
    m_strDestDir.SetTxt(slash == std::string::npos ? "" : path.substr(0, slash + 1).c_str());
  }
  if (!Extract(m_nVerbose)) {
    err.SetTxt(m_strError);
    return -3;
  }
  return 0;
}

}  // namespace karvel
