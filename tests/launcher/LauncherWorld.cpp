#include "launcher/LauncherWorld.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/wait.h>
#endif

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "support/Platform.h"

namespace karvel::test {

namespace fs = std::filesystem;

namespace {

// Makes one shell word of the text: a quote inside closes the string, adds an escaped quote and
// opens it again, so it's becomes 'it'\''s'.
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

#if defined(_WIN32)

LauncherWorld::LauncherWorld() {
  lock_ = CreateMutexA(nullptr, FALSE, "karvel-tests-C-Lexorin");
  // The mutex is created without an owner, so the wait is what takes it. If a test program died
  // while holding it, the wait still grants it, and the removal below clears what that program
  // left.
  if (lock_) WaitForSingleObject(lock_, INFINITE);
  std::error_code ec;
  fs::remove_all(AppFolder(), ec);
  fs::create_directories(AppFolder());
  env_["KARVEL_FAKEJAVA_LOG"] = dir_.Sub("runs.txt");
  env_["KARVEL_FAKEJAVA_SCRIPT"] = dir_.Sub("script.txt");
  WriteSettings("");
}

LauncherWorld::~LauncherWorld() {
  std::error_code ec;
  // Write permission is given back first, since Windows does not delete read-only files such as a
  // jar that a test has protected. increment overwrites ec, so a failed permission change does not
  // end the walk, but a failed step does.
  for (auto it = fs::recursive_directory_iterator(AppFolder(), ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(AppFolder(), ec);
  if (lock_) {
    // Released after the removal, so that this world cannot delete the fresh folder of the next
    // one.
    ReleaseMutex(lock_);
    CloseHandle(lock_);
  }
}

fs::path LauncherWorld::AppFolder() const { return fs::path("C:/Lexorin"); }
fs::path LauncherWorld::RuntimeProgram() const { return AppFolder() / "java" / "bin" / "javaw.exe"; }

#else

LauncherWorld::LauncherWorld() {
  fs::create_directories(AppFolder());
  env_["KARVEL_FAKEJAVA_LOG"] = dir_.Sub("runs.txt");
  env_["KARVEL_FAKEJAVA_SCRIPT"] = dir_.Sub("script.txt");
  WriteSettings("");
}

LauncherWorld::~LauncherWorld() = default;

fs::path LauncherWorld::AppFolder() const { return Root() / "drive_c" / "Lexorin"; }
fs::path LauncherWorld::RuntimeProgram() const { return AppFolder() / "java" / "bin" / "java"; }

#endif

void LauncherWorld::RemoveRoot() const { fs::remove_all(Root()); }

void LauncherWorld::BlockRoot() const {
  RemoveRoot();
  std::ofstream(Root(), std::ios::binary) << "not a folder";
}

fs::path LauncherWorld::StandIn() {
  return fs::path(KARVEL_TOOLS_DIR) / (kWindows ? "launcher_fakejava.exe" : "launcher_fakejava");
}

void LauncherWorld::InstallRuntime() const {
  fs::create_directories(RuntimeProgram().parent_path());
  // copy_file also carries over the permission bits, which keeps the copy executable.
  fs::copy_file(StandIn(), RuntimeProgram(), fs::copy_options::overwrite_existing);
}

void LauncherWorld::WriteJar(long long size) const {
  std::ofstream out(AppFolder() / "Lexorin.jar", std::ios::binary | std::ios::trunc);
  out << std::string(static_cast<size_t>(size), 'j');
}

void LauncherWorld::Script(const std::string& lines) const { dir_.Write("script.txt", lines); }

std::vector<std::string> LauncherWorld::Runs() const {
  std::vector<std::string> runs;
  // If the file does not exist, the stream fails at once and the result is empty, which the tests
  // read as no start of the runtime.
  std::ifstream in(dir_.Sub("runs.txt"));
  for (std::string line; std::getline(in, line);) runs.push_back(line);
  return runs;
}

void LauncherWorld::WriteSettings(const std::string& text) const {
  dir_.Write("karvel.ini", "[RELEASE]\nWriteLog=NO\n" + text);
}

namespace {

// Must run before standard error is appended to output, so that lines holds standard output alone.
void SplitLines(LauncherResult& result) {
  std::istringstream lines(result.output);
  for (std::string line; std::getline(lines, line);) {
    // A console in text mode turns the echo's CR LF into CR CR LF.
    while (!line.empty() && line.back() == '\r') line.pop_back();
    result.lines.push_back(line);
  }
}

#if defined(_WIN32)
// The environment block of this process with `extra` set in it (names
// compare without regard to case, as Windows does).
std::string EnvironmentWith(const std::map<std::string, std::string>& extra) {
  auto upper = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  std::map<std::string, std::string> vars;  // upper-case name -> "Name=value"
  if (char* block = GetEnvironmentStringsA()) {
    for (const char* p = block; *p; p += std::strlen(p) + 1) {
      const std::string entry = p;
      // Searching from position 1 skips a leading equals sign: Windows keeps entries such as
      // =C:=C:\dir, whose name is =C:.
      const std::size_t eq = entry.find('=', 1);
      if (eq != std::string::npos) vars[upper(entry.substr(0, eq))] = entry;
    }
    FreeEnvironmentStringsA(block);
  }
  for (const auto& [name, value] : extra) vars[upper(name)] = name + "=" + value;
  std::string out;
  // The map yields the names in upper-case order, as Windows expects of an environment block; a
  // zero ends each entry and one more ends the block.
  for (const auto& [key, entry] : vars) out += entry + '\0';
  return out + '\0';
}

HANDLE Inheritable(const std::string& path, DWORD access, DWORD disposition) {
  // TRUE makes the handle inheritable; without it the child could not use it as a standard stream.
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, disposition, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}
#endif

}  // namespace

#if defined(_WIN32)

// The launcher with its own console lines in files, in the world's folder.
LauncherResult LauncherWorld::Run(const std::string& args) const {
  LauncherResult result;
#ifdef KARVEL_EXE
  std::map<std::string, std::string> env = env_;
  env["KARVEL_SETTINGS"] = SettingsPath();
  std::string block = EnvironmentWith(env);
  const std::string outPath = dir_.Sub("stdout.txt"), errPath = dir_.Sub("stderr.txt");
  HANDLE in = Inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
  HANDLE out = Inheritable(outPath, GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err = Inheritable(errPath, GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in;
  si.hStdOutput = out;
  si.hStdError = err;
  std::string line = std::string("\"") + KARVEL_EXE + "\"" + (args.empty() ? "" : " " + args);
  PROCESS_INFORMATION pi{};
  const std::string cwd = dir_.path().string();
  // If the start fails, exitCode keeps its initial -1.
  if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, block.data(), cwd.c_str(), &si, &pi)) {
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    if (GetExitCodeProcess(pi.hProcess, &code)) result.exitCode = static_cast<int>(code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  for (HANDLE h : {in, out, err})
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  result.output = ReadAll(outPath);
  SplitLines(result);
  result.output += ReadAll(errPath);
#endif
  return result;
}

#else

LauncherResult LauncherWorld::Run(const std::string& args) const {
  LauncherResult result;
#ifdef KARVEL_EXE
  std::string command = "cd " + Quoted(dir_.path().string()) + " && env KARVEL_ROOT=" + Quoted(Root().string()) +
                        " KARVEL_SETTINGS=" + Quoted(SettingsPath());
  // env applies assignments from left to right, so a name set through SetEnv wins over the two
  // above. Names are not quoted and must be plain words.
  for (const auto& [name, value] : env_) command += " " + name + "=" + Quoted(value);
  command += " " + Quoted(KARVEL_EXE) + (args.empty() ? "" : " " + args) + " 2>" + Quoted(dir_.Sub("stderr.txt")) +
             " </dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return result;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) result.output.append(buf, n);
  const int status = ::pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  SplitLines(result);
  result.output += ReadAll(dir_.Sub("stderr.txt"));
#endif
  return result;
}

#endif

}  // namespace karvel::test
