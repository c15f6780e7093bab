#include "karvel/archive/detail/EntryPath.h"

#include <cctype>
#include <vector>

namespace karvel {
namespace {

// The parts of `path` between separators, "." and empty parts left out.
std::vector<std::string> SplitParts(const char* path) {
  std::vector<std::string> parts;
  std::string part;
  auto flush = [&] {
    if (!part.empty() && part != ".") parts.push_back(part);
    part.clear();
  };
  for (const char* p = path; *p; ++p) {
    if (*p == '/' || *p == '\\')
      flush();
    else
      part += *p;
  }
  flush();
  return parts;
}

// Absolute, rooted or drive-letter forms ("/x", "\x", "C:x", "C:\x", "x:y").
bool IsRooted(const char* path) {
  if (path[0] == '/' || path[0] == '\\') return true;
  for (const char* p = path; *p && *p != '/' && *p != '\\'; ++p)
    if (*p == ':') return true;
  return false;
}

}  // namespace

std::string NormalEntryPath(const char* name) {
  if (!name || !*name || IsRooted(name)) return {};
  const auto parts = SplitParts(name);
  std::string out;
  for (const auto& part : parts) {
    if (part == "..") return {};
    if (!out.empty()) out += '/';
    out += part;
  }
  return out;
}

bool SafeLinkTarget(const char* target) { return !NormalEntryPath(target).empty(); }

}  // namespace karvel
