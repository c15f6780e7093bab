#include "launcher/LauncherWorld.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace karvel::test {

namespace fs = std::filesystem;

namespace {

[[maybe_unused]] std::string Quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

bool LauncherBuilt() {
#ifdef KARVEL_EXE
  return fs::exists(KARVEL_EXE);
#else
  return false;
#endif
}

LauncherWorld::LauncherWorld() {
  fs::create_directories(AppFolder());
  env_["KARVEL_FAKEJAVA_LOG"] = dir_.Sub("runs.txt");
  env_["KARVEL_FAKEJAVA_SCRIPT"] = dir_.Sub("script.txt");
  WriteSettings("");
}

void LauncherWorld::InstallRuntime() const {
  const fs::path bin = AppFolder() / "java" / "bin";
  fs::create_directories(bin);
  fs::copy_file(fs::path(KARVEL_TOOLS_DIR) / "launcher_fakejava", bin / "java", fs::copy_options::overwrite_existing);
}

void LauncherWorld::WriteJar(long long size) const {
  std::ofstream out(AppFolder() / "Lexorin.jar", std::ios::binary | std::ios::trunc);
  out << std::string(static_cast<size_t>(size), 'j');
}

void LauncherWorld::Script(const std::string& lines) const { dir_.Write("script.txt", lines); }

std::vector<std::string> LauncherWorld::Runs() const {
  std::vector<std::string> runs;
  std::ifstream in(dir_.Sub("runs.txt"));
  for (std::string line; std::getline(in, line);) runs.push_back(line);
  return runs;
}

void LauncherWorld::WriteSettings(const std::string& text) const {
  dir_.Write("karvel.ini", "[RELEASE]\nWriteLog=NO\n" + text);
}

LauncherResult LauncherWorld::Run() const {
  LauncherResult result;
#ifdef KARVEL_EXE
  std::string command = "cd " + Quoted(dir_.path().string()) + " && env KARVEL_ROOT=" + Quoted(Root().string()) +
                        " KARVEL_SETTINGS=" + Quoted(SettingsPath());
  for (const auto& [name, value] : env_) command += " " + name + "=" + Quoted(value);
  command += " " + Quoted(KARVEL_EXE) + " 2>" + Quoted(dir_.Sub("stderr.txt")) + " </dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return result;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) result.output.append(buf, n);
  const int status = ::pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream lines(result.output);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    result.lines.push_back(line);
  }
  result.output += ReadAll(dir_.Sub("stderr.txt"));
#endif
  return result;
}

}  // namespace karvel::test
