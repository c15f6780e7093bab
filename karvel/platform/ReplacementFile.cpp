#include "karvel/platform/ReplacementFile.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "karvel/platform/FileSystem.h"
#include "karvel/platform/Host.h"
#include "karvel/platform/Path.h"
#include "karvel/platform/StdioFile.h"

namespace karvel::platform {
namespace fs = std::filesystem;

ReplacementFile::ReplacementFile(const char* path) {
  if (!path || !*path) {
    errno = ENOENT;
    return;
  }
  m_target = NativePath(path);
  std::error_code ec;
  const fs::path target(m_target);
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    const fs::path resolved = fs::weakly_canonical(target, ec);
    if (!ec) m_target = resolved.string();
  }
  const auto st = fs::status(m_target, ec);
  if (fs::exists(st)) {
    // Refused where writing in place would be: opened without changing it.
    std::FILE* probe = std::fopen(m_target.c_str(), "r+b");
    if (!probe) return;
    std::fclose(probe);
  }
  static std::atomic<unsigned> counter{0};
  m_temp = m_target + ".tmp" + std::to_string(ProcessId()) + "." + std::to_string(counter++);
  RemoveFileIfPresent(m_temp.c_str());
  m_file = std::fopen(m_temp.c_str(), "wb");
  if (!m_file) return;
  if (fs::exists(st)) fs::permissions(m_temp, st.permissions(), ec);
}

ReplacementFile::~ReplacementFile() {
  if (!m_file) return;
  std::fclose(m_file);
  const int err = errno;
  RemoveFileIfPresent(m_temp.c_str());
  errno = err;
}

int ReplacementFile::Commit(bool toDisk) {
  if (!m_file) return -1;
  bool ok = !toDisk || CommitFile(m_file) == 0;
  ok = CloseFile(m_file) == 0 && ok;
  m_file = nullptr;
  int err = errno;
  if (ok) {
    const int rc = RenameOver(m_temp.c_str(), m_target.c_str());
    if (rc == 0) return 0;
    err = errno ? errno : EIO;
  }
  RemoveFileIfPresent(m_temp.c_str());
  errno = err;
  return -1;
}

}  // namespace karvel::platform
