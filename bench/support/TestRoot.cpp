// The root of the tests' temporary folders in a benchmark program (the test
// main sets up its own): a fresh folder under the system's temporary folder.
#include <filesystem>
#include <random>
#include <string>

#include "support/TempDir.h"

namespace karvel::test {
const std::filesystem::path& TestRoot() {
  static const std::filesystem::path root = [] {
    std::random_device rd;
    auto p = std::filesystem::temp_directory_path() / ("karvel-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(p);
    return p;
  }();
  return root;
}
}  // namespace karvel::test
