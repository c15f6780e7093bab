/*
 * Gives each test an empty folder of its own below TestRoot() and removes it when the object goes.
 * Folder names come from a counter that lives as long as the process, so they are unique within
 * one run but repeat in the next.
 */
#include "support/TempDir.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <system_error>

namespace karvel::test {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  std::string name(1, 't');
  name += std::to_string(counter++);
  path_ = TestRoot() / name;
  // An earlier run may have left a folder of the same name.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // Errors go into ec because a destructor must not throw.
  std::error_code ec;
  // Read-only files left by a test must not stop the clean-up.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
  const auto p = path_ / name;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << bytes;
  return p.generic_string();
}

std::vector<std::string> TempDir::Names(const std::string& name) const {
  std::vector<std::string> names;
  std::error_code ec;
  // A folder that cannot be opened gives an empty list, not an exception.
  for (const auto& e : std::filesystem::directory_iterator(path_ / name, ec))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace karvel::test
