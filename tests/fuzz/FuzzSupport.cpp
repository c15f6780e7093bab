/*
 * Gives the fuzz targets one scratch folder per process, a failure exit and a folder listing. The
 * first call to Scratch() builds the folder tree and points the environment variables into it, so
 * a target must make that call before code that reads them. TestRoot() goes through Scratch() too,
 * so either entry point sets up the same root.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <system_error>

#include "karvel/platform/Env.h"
#include "support/TempDir.h"

namespace karvel::fuzz {
namespace fs = std::filesystem;
namespace {

struct Root {
  fs::path path;
  Root() {
    std::string templ = (fs::temp_directory_path() / "karvel-fuzz-XXXXXX").string();
    // mkdtemp replaces the six X's inside templ itself, so templ holds the real folder name only
    // after this call.
    if (!mkdtemp(templ.data())) {
      std::fprintf(stderr, "fuzz: cannot make a scratch folder in %s: set TMPDIR to a writable folder\n",
                   fs::temp_directory_path().c_str());
      std::abort();
    }
    path = templ;
    for (const char* sub : {"home", "drives", "app", "work"}) fs::create_directories(path / sub);
    platform::SetEnv("HOME", (path / "home").c_str());
    platform::SetEnv("KARVEL_ROOT", (path / "drives").c_str());
    platform::SetEnv("KARVEL_SETTINGS", (path / "karvel.ini").c_str());
    platform::SetEnv("KARVEL_APPDIR", (path / "app").c_str());
  }
  ~Root() {
    std::error_code ec;
    // Owner rights are added before the increment opens a folder, so one left with mode 0 can
    // still be entered and emptied.
    for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path, ec);
  }
};

}  // namespace

const fs::path& Scratch() {
  static Root root;
  return root.path;
}

void Fail(const char* what) {
  std::fprintf(stderr, "fuzz property broken: %s\n", what);
  std::fflush(stderr);
  // The trap skips static destructors, so the scratch folder stays on disk after a failure.
  __builtin_trap();
}

std::string TreeListing(const fs::path& folder) {
  // The set sorts the names, so listings compare equal whatever order the file system returns.
  std::set<std::string> names;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    names.insert(it->path().lexically_relative(folder).generic_string());
  std::string out;
  for (const auto& n : names) out += n + '\n';
  return out;
}

}  // namespace karvel::fuzz

// TempDir's folders go below the scratch root's work folder.
namespace karvel::test {
const std::filesystem::path& TestRoot() {
  static const std::filesystem::path work = fuzz::Scratch() / "work";
  return work;
}
}  // namespace karvel::test
