// Test main: every test process gets a temporary root of its own, used as
// HOME, KARVEL_ROOT, the settings file's folder and the application folder
// (KARVEL_APPDIR, where log files go), so no test can reach the real home
// folder, the real drive paths or the build folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "karvel/platform/Env.h"
#include "support/TempDir.h"

namespace karvel::test {
namespace {
std::filesystem::path g_root;
}

const std::filesystem::path& TestRoot() { return g_root; }

}  // namespace karvel::test

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::random_device rd;
  fs::path made;
  for (int tries = 0; tries < 100 && made.empty(); ++tries) {
    fs::path candidate = fs::temp_directory_path() / ("karvel-test-" + std::to_string(rd()));
    std::error_code ec;
    if (fs::create_directory(candidate, ec)) made = candidate;
  }
  if (made.empty()) return 2;
  karvel::test::g_root = made;
  const fs::path root = karvel::test::g_root;
  fs::create_directories(root / "home");
  fs::create_directories(root / "drives");
  karvel::platform::SetEnv("HOME", (root / "home").string().c_str());
  karvel::platform::SetEnv("KARVEL_ROOT", (root / "drives").string().c_str());
  karvel::platform::SetEnv("KARVEL_SETTINGS", (root / "karvel.ini").string().c_str());
  // The application folder, where the daily log files go.
  fs::create_directories(root / "app");
  karvel::platform::SetEnv("KARVEL_APPDIR", (root / "app").string().c_str());
  ::testing::InitGoogleTest(&argc, argv);
  const int rc = RUN_ALL_TESTS();
  std::error_code ec;
  fs::remove_all(root, ec);
  return rc;
}
