/*
 * Lists a folder's entries that match a pattern, and tracks visited folders so that a walk can
 * notice a repeat. ListDir asks the system for no more than the requested detail needs, and makes
 * its status queries relative to the open folder's descriptor, so they stay with that folder even
 * if its path is renamed meanwhile.
 */
#include "karvel/platform/Dir.h"

#include "karvel/platform/Path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

namespace karvel::platform {

namespace {

// Birth time where the file system keeps one, else `writtenMs`.
std::int64_t CreatedMs(int dirFd, const char* name, std::int64_t writtenMs) {
#ifdef STATX_BTIME
  struct statx sx {};
  // The mask is checked because statx can succeed without supplying a birth time.
  if (::statx(dirFd, name, 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
    return static_cast<std::int64_t>(sx.stx_btime.tv_sec) * 1000 + sx.stx_btime.tv_nsec / 1000000;
#else
  (void)dirFd;
  (void)name;
#endif
  return writtenMs;
}

}  // namespace

bool ListDir(const char* dir, const char* pattern, std::vector<DirEntry>& out, DirDetail detail) {
  out.clear();
  const std::string native = NativePath(dir);
  DIR* d = ::opendir(native.empty() ? "." : native.c_str());
  if (!d) return false;
  const int fd = ::dirfd(d);
  while (const dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    if (!MatchPattern(pattern, e->d_name)) continue;
    DirEntry entry;
    entry.name = e->d_name;
    entry.status.exists = true;
    // A plain file or folder needs no status query when only its kind is asked.
    if (detail == DirDetail::kKind && (e->d_type == DT_REG || e->d_type == DT_DIR)) {
      entry.status.isFolder = e->d_type == DT_DIR;
      out.push_back(std::move(entry));
      continue;
    }
    struct stat st {};
    // Links and entries of unknown type get here even for kKind. The query follows links, so a
    // link to a folder counts as a folder, and a dangling link is left out.
    if (::fstatat(fd, e->d_name, &st, 0) != 0) continue;
    entry.status.isFolder = S_ISDIR(st.st_mode);
    if (detail != DirDetail::kKind) {
      entry.status.size = entry.status.isFolder ? 0 : static_cast<std::int64_t>(st.st_size);
      entry.status.modTimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
      const std::int64_t writtenMs = entry.status.ModTimeMs();
      entry.createdMs = detail == DirDetail::kTimesAndCreation ? CreatedMs(fd, e->d_name, writtenMs) : writtenMs;
    }
    out.push_back(std::move(entry));
  }
  ::closedir(d);
  return true;
}

bool FolderTrail::Enter(const char* dir) {
  struct stat st {};
  if (!dir || ::stat(NativePath(dir).c_str(), &st) != 0) return false;
  // Device and inode identify a folder by whatever path it is reached, so a link back to a parent
  // gives false, as a failed stat does.
  return m_setSeen.emplace(static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)).second;
}

}  // namespace karvel::platform
