/*
 * Splits a path by peeling it from the front: drive, then folder, and the rest divides at its last
 * dot. The parts are views, so the path's text must outlive the PathParts; Part and Parent join
 * them into strings of their own.
 */
#include "karvel/core/PathParts.h"

#include <initializer_list>

namespace karvel {
namespace {

std::string Join(std::initializer_list<std::string_view> pieces) {
  std::string out;
  for (std::string_view s : pieces) out.append(s);
  return out;
}

}  // namespace

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

bool HasDriveLetter(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return false;
  const char c = path[0];
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAbsolutePath(std::string_view path) {
  if (!path.empty() && IsPathSeparator(path[0])) return true;
  return HasDriveLetter(path) && path.size() >= 3 && IsPathSeparator(path[2]);
}

PathParts::PathParts(std::string_view p) {
  if (HasDriveLetter(p)) {
    drive = p.substr(0, 2);
    p.remove_prefix(2);
  }
  const std::size_t sep = p.find_last_of("/\\");
  if (sep != std::string_view::npos) {
    dir = p.substr(0, sep + 1);
    p.remove_prefix(sep + 1);
  }
  // The folder is already gone, so a dot in it does not count: "a.b/c" has the name "c" and no
  // extension.
  const std::size_t dot = p.rfind('.');
  name = dot == std::string_view::npos ? p : p.substr(0, dot);
  ext = dot == std::string_view::npos ? std::string_view() : p.substr(dot);
}

std::string PathParts::Part(int part) const {
  switch (part) {
    case 0: return std::string(drive);
    case 1: return std::string(dir);
    case 2: return std::string(name);
    // Skipping the dot of an empty extension would throw, hence the test.
    case 3: return std::string(ext.empty() ? ext : ext.substr(1));
    case 4: return Join({drive, dir});
    case 5: return Join({name, ext});
    case 6: return Join({drive, dir, name});
    case 7: return Join({drive, dir, name, ext});
    default: return {};
  }
}

std::string PathParts::Parent() const {
  std::string_view folder = dir;
  while (folder.size() > 1 && IsPathSeparator(folder.back())) folder.remove_suffix(1);
  // The loop stops at one separator, which is the root of "/x"; after a drive that one goes too.
  if (!drive.empty() && folder.size() == 1 && IsPathSeparator(folder[0])) folder = {};
  return Join({drive, folder});
}

}  // namespace karvel
