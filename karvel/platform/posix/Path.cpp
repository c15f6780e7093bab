#include "karvel/platform/Path.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "karvel/core/PathParts.h"
#include "karvel/platform/Env.h"

namespace karvel::platform {

std::string DriveRoot() {
  if (auto root = GetEnv("KARVEL_ROOT"); root && !root->empty()) return *root;
  auto home = GetEnv("HOME");
  return (home ? *home : std::string()) + "/.karvel";
}

int MakeDriveRoot(const char* path) {
  if (!path || !HasDriveLetter(path)) return 0;
  const char drive[] = {path[0], ':', '\0'};
  const std::string root = NativePath(drive);
  std::error_code ec;
  std::filesystem::create_directories(root, ec);
  return std::filesystem::is_directory(root, ec) ? 0 : -1;
}

std::string NativePath(const char* path) {
  if (!path) return {};
  std::string out(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  if (HasDriveLetter(out)) {
    const auto first = static_cast<unsigned char>(out[0]);
    std::string rest = out.substr(2);
    if (!rest.empty() && rest[0] != '/') rest.insert(rest.begin(), '/');
    const char drive = static_cast<char>(std::tolower(first));
    out = DriveRoot() + "/drive_" + drive + rest;
  }
  return out;
}

}  // namespace karvel::platform
