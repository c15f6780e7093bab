#include "karvel/archive/module/EntryWriter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

#include "karvel/archive/detail/EntryPath.h"
#include "karvel/archive/module/ModuleFile.h"

namespace karvel::module {
namespace fs = std::filesystem;
namespace {

// What PlainPath found on disk along a path.
struct PathState {
  bool parentIsFolder = false;  // the path has a folder part, and every part before the last is an existing folder
  bool targetExists = false;    // something is at the last part
};

// True when no existing part of base/rel (the last part included when
// `last` is set) is a symbolic link, and every existing part before the
// last is a folder; `state` (when given) gets what was found. Folders in
// `known` are taken as found; those found are added to it.
bool PlainPath(const fs::path& base, const fs::path& rel, bool last, PathState* state = nullptr,
               KnownFolders* known = nullptr) {
  PathState found;
  fs::path p = base;
  for (auto it = rel.begin(); it != rel.end();) {
    p /= *it;
    const bool isLast = ++it == rel.end();
    if (!isLast && known && known->count(p.native())) {
      found.parentIsFolder = true;
      continue;
    }
    std::error_code ec;
    const auto st = fs::symlink_status(p, ec);
    if (ec || !fs::exists(st)) {  // nothing on disk from here on
      found.parentIsFolder = found.parentIsFolder && isLast;
      break;
    }
    if (fs::is_symlink(st)) return isLast && !last;
    if (!isLast && !fs::is_directory(st)) return false;
    if (isLast) {
      found.targetExists = true;
    } else {
      found.parentIsFolder = true;
      if (known) known->insert(p.native());
    }
  }
  if (state) *state = found;
  return true;
}

// The file-clock time of `t`, or nothing when the file clock cannot hold
// it (archives may carry times centuries away, far past what a clock of
// nanoseconds in 64 bits reaches).
std::optional<fs::file_time_type> FileTimeOf(const EntryTime& t) {
  using namespace std::chrono;
  using Limits = std::numeric_limits<long long>;
  // The file clock's count of seconds at 1970-01-01 00:00:00 UTC.
  static const long long epoch = duration_cast<seconds>(file_clock::from_sys(sys_seconds{}).time_since_epoch()).count();
  static const long long most = duration_cast<seconds>(fs::file_time_type::duration::max()).count() - 1;
  static const long long least = duration_cast<seconds>(fs::file_time_type::duration::min()).count() + 1;
  if ((epoch > 0 && t.sec > Limits::max() - epoch) || (epoch < 0 && t.sec < Limits::min() - epoch)) return std::nullopt;
  const long long sec = t.sec + epoch;
  if (sec > most || sec < least) return std::nullopt;
  const long nsec = t.nsec >= 0 && t.nsec < 1000000000 ? t.nsec : 0;
  return fs::file_time_type(duration_cast<fs::file_time_type::duration>(seconds(sec) + nanoseconds(nsec)));
}

// A time the file clock cannot hold leaves the file its extraction time.
void SetFileTime(const fs::path& p, const EntryTime& t) {
  if (!t.set) return;
  const auto when = FileTimeOf(t);
  if (!when) return;
  std::error_code ec;
  fs::last_write_time(p, *when, ec);
}

// An unused name beside `target` for a file while it is written; empty
// when none is free.
fs::path PartName(const fs::path& target) {
  for (int n = 0; n < 1000; ++n) {
    fs::path p = target;
    p += ".part" + std::to_string(n);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(p, ec))) return p;
  }
  return {};
}

// A new file at `target`, where nothing was found; null when it cannot be
// made. POSIX fopen refuses, in the same step, a name taken meanwhile.
std::FILE* OpenNewFile(const fs::path& target) {
#if defined(_WIN32)
  return OpenFile(target, "wb");
#else
  return OpenFile(target, "wbx");
#endif
}

// Writes the data and puts it in place only once it is complete and
// checked, so that a failure leaves whatever was at `target` as it was: a
// file of its own beside `target` when something is there, else `target`
// itself, taken away again on a failure.
int WriteFile(ModuleReader& reader, const ModuleEntry& e, const fs::path& target, const PathState& state) {
  std::error_code ec;
  if (!state.parentIsFolder) fs::create_directories(target.parent_path(), ec);
  FilePtr out(state.targetExists ? nullptr : OpenNewFile(target));
  const bool direct = out != nullptr;
  const fs::path part = direct ? target : PartName(target);
  if (!direct && !part.empty()) out.reset(OpenFile(part, "wb"));
  if (!out) return ERAR_ECREATE;
  std::setvbuf(out.get(), nullptr, _IONBF, 0);
  long long written = 0;
  const DataSink sink = [&](long long offset, const void* data, std::size_t size) {
    if (offset != written && !SeekTo(out.get(), offset)) return false;
    written = offset + static_cast<long long>(size);
    return std::fwrite(data, 1, size, out.get()) == size;
  };
  int rc = reader.Read(&sink);
  if (std::fclose(out.release()) != 0 && rc == ERAR_SUCCESS) rc = ERAR_EWRITE;
  if (rc == ERAR_SUCCESS) {
    fs::permissions(part, static_cast<fs::perms>(e.perm & 0777), ec);
    SetFileTime(part, e.mtime);
    if (!direct) fs::rename(part, target, ec);
    if (ec) rc = ERAR_ECREATE;
  }
  if (rc != ERAR_SUCCESS) fs::remove(part, ec);
  return rc;
}

// A hard link or copy of the earlier entry `e.target` below `base`.
int MakeReference(ModuleReader& reader, const ModuleEntry& e, const fs::path& base, const fs::path& target) {
  const std::string from = NormalEntryPath(e.target.c_str());
  if (from.empty() || !PlainPath(base, Utf8Path(from), true)) return ERAR_EREFERENCE;
  const fs::path source = base / Utf8Path(from);
  std::error_code ec;
  if (!fs::is_regular_file(source, ec)) return ERAR_EREFERENCE;
  fs::remove(target, ec);
  fs::create_directories(target.parent_path(), ec);
  if (e.kind == EntryKind::Hardlink)
    fs::create_hard_link(source, target, ec);
  else
    fs::copy_file(source, target, ec);
  return ec ? ERAR_ECREATE : reader.Skip();
}

int MakeSymlink(ModuleReader& reader, const ModuleEntry& e, const fs::path& target) {
  if (!SafeLinkTarget(e.target.c_str())) return ERAR_EREFERENCE;
  std::string to = e.target;
  if (e.redirType == REDIR_WINSYMLINK) std::replace(to.begin(), to.end(), '\\', '/');
  std::error_code ec;
  if (fs::is_directory(fs::symlink_status(target, ec))) return ERAR_ECREATE;
  fs::remove(target, ec);
  fs::create_directories(target.parent_path(), ec);
  fs::create_symlink(Utf8Path(to).make_preferred(), target, ec);
  return ec ? ERAR_ECREATE : reader.Skip();
}

}  // namespace

int ExtractEntry(ModuleReader& reader, const ModuleEntry& e, const char* destPath, const char* destName,
                 KnownFolders* known) {
  if (e.encrypted) return ERAR_MISSING_PASSWORD;
  const std::string rel = NormalEntryPath(e.name.c_str());
  if (rel.empty()) return ERAR_ECREATE;
  fs::path base = destPath && *destPath ? fs::path(destPath) : fs::path(".");
  fs::path target = base / Utf8Path(rel);
  if (known && (e.kind != EntryKind::File && e.kind != EntryKind::Folder)) known->clear();
  // Only folders named by absolute paths stay the same folders from one
  // entry to the next.
  if (!base.is_absolute() || (destName && *destName)) known = nullptr;
  PathState state;
  if (destName && *destName) {
    target = destName;
    base = target.parent_path();
    if (!PlainPath(base, target.filename(), true, &state)) return ERAR_ECREATE;
  } else if (!PlainPath(base, Utf8Path(rel), true, &state, known)) {
    return ERAR_ECREATE;
  }
  std::error_code ec;
  switch (e.kind) {
    case EntryKind::Hardlink:
    case EntryKind::FileCopy: return MakeReference(reader, e, base, target);
    case EntryKind::Symlink: return MakeSymlink(reader, e, target);
    case EntryKind::Folder:
      fs::create_directories(target, ec);
      if (!fs::is_directory(fs::symlink_status(target, ec))) return ERAR_ECREATE;
      fs::permissions(target, static_cast<fs::perms>((e.perm & 0777) | 0700), ec);
      return reader.Skip();
    case EntryKind::File: return WriteFile(reader, e, target, state);
    default: return ERAR_ECREATE;  // devices, pipes, sockets, unknown kinds of link
  }
}

}  // namespace karvel::module
