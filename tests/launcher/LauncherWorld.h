// A temporary drive root for runs of the real launcher executable: the
// application folder, the stand-in runtime program, the settings file, and
// the run itself with its console lines and exit code.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace karvel::test {

// True when the build made the launcher executable (KARVEL_EXE).
bool LauncherBuilt();

struct LauncherResult {
  std::vector<std::string> lines;  // standard output, line ends dropped
  std::string output;              // standard output and error as they came
  int exitCode = -1;
};

// On Windows the drive paths are the real drives: every world there uses the
// one real C:/Lexorin, so worlds of parallel test programs wait for each
// other (a system-wide lock held for the world's life).
class LauncherWorld {
 public:
  LauncherWorld();
  ~LauncherWorld();
  LauncherWorld(const LauncherWorld&) = delete;
  LauncherWorld& operator=(const LauncherWorld&) = delete;

  std::filesystem::path Root() const { return dir_.path() / "root"; }
  std::filesystem::path AppFolder() const;
  // The stand-in runtime program of tests/tools, as built.
  static std::filesystem::path StandIn();
  // The stand-in runtime program's place (javaw.exe on Windows, java elsewhere).
  std::filesystem::path RuntimeProgram() const;
  std::string SettingsPath() const { return dir_.Sub("karvel.ini"); }

  // The stand-in runtime program as RuntimeProgram().
  void InstallRuntime() const;
  // Lexorin.jar of `size` bytes.
  void WriteJar(long long size) const;
  // The stand-in's script, one line per run (see tests/tools/launcher_fakejava.cpp).
  void Script(const std::string& lines) const;
  // The stand-in's records, one per run.
  std::vector<std::string> Runs() const;
  // The settings file: `text` after a section that turns the log file off
  // (the log then only echoes on the console).
  void WriteSettings(const std::string& text) const;
  // POSIX: no drive root yet, as on a fresh home folder (KARVEL_ROOT names
  // a folder that does not exist), or one that can never be made (a plain
  // file stands in its place).
  void RemoveRoot() const;
  void BlockRoot() const;
  // The folder the launcher is started from.
  std::filesystem::path StartFolder() const { return dir_.path(); }
  // Extra environment of the run.
  void SetEnv(const std::string& name, const std::string& value) { env_[name] = value; }

  // Runs the launcher with this root and settings file and `args` (plain
  // words, no quoting); waits for its end.
  LauncherResult Run(const std::string& args = "") const;

 private:
  TempDir dir_;
  std::map<std::string, std::string> env_;
  void* lock_ = nullptr;  // Windows: the lock on C:/Lexorin
};

}  // namespace karvel::test
