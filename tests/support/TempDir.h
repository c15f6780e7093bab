// A temporary folder for one test, removed with everything in it at the end.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace karvel::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // `name` below the folder, with '/' separators.
  std::string Sub(const std::string& name) const { return (path_ / name).generic_string(); }
  // Writes `bytes` to `name` below the folder (parents created); returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const;
  // The names in the folder `name` below it (the folder itself for ""),
  // sorted: what a save left beside its file.
  std::vector<std::string> Names(const std::string& name = "") const;

 private:
  std::filesystem::path path_;
};

// Reads a whole file; "" when it cannot be read.
std::string ReadAll(const std::string& path);

// The process-wide root of all test folders (set up by the test main).
const std::filesystem::path& TestRoot();

}  // namespace karvel::test
