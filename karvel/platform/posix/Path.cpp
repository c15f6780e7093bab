#include "karvel/platform/Path.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "karvel/core/PathParts.h"
#include "karvel/platform/Env.h"

namespace karvel::platform {

namespace {

struct HomeHook {
  std::mutex lock;
  AccountHomeSeam seam;
};
HomeHook& TheHook() {
  static HomeHook h;
  return h;
}

// The home folder of this process's account in the password database.
std::optional<std::string> SystemAccountHome() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  while (getpwuid_r(getuid(), &entry, buf.data(), buf.size(), &found) == ERANGE && buf.size() < (1u << 20))
    buf.resize(buf.size() * 2);
  if (!found || !found->pw_dir || !*found->pw_dir) return std::nullopt;
  return std::string(found->pw_dir);
}

}  // namespace

AccountHomeSeam SetAccountHomeSeam(AccountHomeSeam seam) {
  auto& h = TheHook();
  std::lock_guard<std::mutex> g(h.lock);
  return std::exchange(h.seam, std::move(seam));
}

std::string HomeFolder() {
  if (auto home = GetEnv("HOME"); home && !home->empty()) return *home;
  AccountHomeSeam seam;
  {
    auto& h = TheHook();
    std::lock_guard<std::mutex> g(h.lock);
    seam = h.seam;
  }
  return (seam ? seam() : SystemAccountHome()).value_or("");
}

std::string DriveRoot() {
  if (auto root = GetEnv("KARVEL_ROOT"); root && !root->empty()) return *root;
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/.karvel";
}

int MakeDriveRoot(const char* path) {
  if (!path || !HasDriveLetter(path)) return 0;
  const char drive[] = {path[0], ':', '\0'};
  const std::string root = NativePath(drive);
  if (root.empty()) return -1;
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
    const std::string root = DriveRoot();
    if (root.empty()) return {};  // no home folder: nowhere to resolve to
    out = root + "/drive_" + drive + rest;
  }
  return out;
}

}  // namespace karvel::platform
