/*
 * Starts a server process, finds out when it can be reached and stops it again. Both builds of
 * ServerProcess keep the same rule: m_pid is positive while the process is believed to run and -1
 * otherwise, and it is reset once the process is seen to be gone. On POSIX the process is a direct
 * child, reaped with waitpid. On Windows it lives on the host side of Wine, so it is found through
 * a pid file, watched through /proc and signalled with /bin/kill.
 */
#include "support/ServerProcess.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "karvel/platform/Process.h"

#if defined(_WIN32)
#include <winsock2.h>
#include <windows.h>
#include <ws2tcpip.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace karvel::test {
namespace {

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

#if defined(_WIN32)
using Socket = SOCKET;
void CloseSocket(Socket s) { closesocket(s); }
// Winsock for the length of one call: the code under test starts and stops
// it as well, and its last stop would pull it from under a longer use.
struct Sockets {
  Sockets() {
    WSADATA data;
    started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  ~Sockets() {
    // Winsock counts its starts, so only a start that succeeded may be paired with a cleanup.
    if (started) WSACleanup();
  }
  bool started = false;
};
#else
using Socket = int;
void CloseSocket(Socket s) { close(s); }
struct Sockets {
  Sockets() {}  // nothing to start
};
#endif

sockaddr_in Loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

#if defined(_WIN32)
// The host path of a drive-letter path, through Wine's own converter; other
// texts come back as they are.
std::string HostPath(const std::string& arg) {
  const bool drivePath = arg.size() >= 3 && arg[1] == ':' && (arg[2] == '/' || arg[2] == '\\');
  if (!drivePath) return arg;
  using Convert = char* (*)(const wchar_t*);
  // Looked up once. Only Wine's kernel32 has this function; elsewhere the pointer is null and
  // paths stay unchanged.
  static const auto convert = reinterpret_cast<Convert>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!convert) return arg;
  std::wstring wide(arg.begin(), arg.end());
  char* unixName = convert(wide.c_str());
  if (!unixName) return arg;
  std::string out(unixName);
  // Wine allocates the name on the process heap and leaves it to the caller to free, hence the
  // copy first.
  HeapFree(GetProcessHeap(), 0, unixName);
  return out;
}

// Starts a host program; Wine gives no handle for it, so nothing to wait on.
bool StartHost(const std::vector<std::string>& argv) {
  // Wine splits host command lines by the Windows rules.
  std::vector<std::string> args(argv);
  // Z: is the drive Wine maps to the host's root, so "/bin/sh" becomes "Z:/bin/sh"; args[0] must
  // be an absolute host path.
  args[0] = "Z:" + args[0];
  std::string line = karvel::platform::JoinCommandLine(args);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
  if (pi.hThread) CloseHandle(pi.hThread);
  if (pi.hProcess) CloseHandle(pi.hProcess);
  return true;
}

// 1 while the host process `pid` exists and has not exited (its state in
// the host's process table is not "zombie").
int HostAlive(long pid) {
  std::ifstream stat("Z:/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return 0;
  // The program name stands in parentheses and may hold spaces or parentheses itself, so the
  // search runs from the end. In "7 (a) b) Z 1" the last ')' is at 7 and the state at 9 is 'Z',
  // which counts as gone.
  const std::size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z' ? 1 : 0;
}
#endif

}  // namespace

int FreePort() {
  const Sockets sockets;
  const Socket s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = Loopback(0);
  socklen_t len = sizeof a;
  // Binding to port 0 lets the system choose; getsockname then tells which port it was. The result
  // stays -1 if either call fails.
  int port = -1;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  CloseSocket(s);
  return port;
}

int WaitForPort(int port, int timeoutMs) {
  const Sockets sockets;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    // A socket whose connect failed cannot be portably used again, so each attempt gets a new one.
    const Socket s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Loopback(port);
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    CloseSocket(s);
    if (ok) return 1;
    Pause(20);
  }
  return 0;
}

int WaitForPortFile(const std::string& path, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    std::ifstream in(path);
    int port = 0;
    // A missing file, an empty one or a number below 1 all mean "not yet"; the file is opened
    // afresh each round.
    if (in >> port && port > 0) return port;
    Pause(20);
  } while (std::chrono::steady_clock::now() < end);
  return 0;
}

#if defined(_WIN32)

// The host shell records its own process number (kept by exec) and then
// becomes the server, with the extra variables and the output redirected.
ServerProcess::ServerProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                             const std::string& logPath) {
  if (argv.empty()) return;
  const std::string pidFile = logPath + ".pid";
  // A number left by an earlier run would otherwise be taken for the new process.
  std::remove(pidFile.c_str());
  // The number is written to a temporary name and then moved, so the loop below sees either no
  // file or a whole number. The "sh" after the script fills $0, which makes the two paths $1 and
  // $2; after the shift, "$@" is what env receives.
  std::vector<std::string> line = {"/bin/sh",
                                   "-c",
                                   "p=$1; l=$2; shift 2; echo $$ >\"$p.tmp\" && mv \"$p.tmp\" \"$p\" && "
                                   "exec env \"$@\" >\"$l\" 2>&1 </dev/null",
                                   "sh",
                                   HostPath(pidFile),
                                   HostPath(logPath)};
  // The variables must come before the program, since env takes leading NAME=value words as
  // settings and the first other word as the command.
  line.insert(line.end(), extraEnv.begin(), extraEnv.end());
  for (const auto& a : argv) line.push_back(HostPath(a));
  if (!StartHost(line)) return;
  // Waits about 5 seconds at most (500 times 10 ms). A failed read may leave 0 in m_pid, so it is
  // put back to -1.
  for (int i = 0; i < 500 && m_pid <= 0; ++i) {
    std::ifstream in(pidFile);
    if (!(in >> m_pid)) {
      m_pid = -1;
      Pause(10);
    }
  }
}

ServerProcess::~ServerProcess() { Stop(); }

int ServerProcess::Running() {
  if (m_pid > 0 && !HostAlive(m_pid)) m_pid = -1;
  return m_pid > 0 ? 1 : 0;
}

void ServerProcess::Stop() {
  if (m_pid <= 0) return;
  // Each signal gets about 2 seconds to work before the next step.
  for (const char* signal : {"-TERM", "-KILL"}) {
    StartHost({"/bin/kill", signal, std::to_string(m_pid)});
    for (int i = 0; i < 200; ++i) {
      if (!HostAlive(m_pid)) {
        m_pid = -1;
        return;
      }
      Pause(10);
    }
  }
  m_pid = -1;
}

#else

ServerProcess::ServerProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                             const std::string& logPath) {
  std::vector<char*> args;
  // The pointers borrow from argv and extraEnv, which outlive the spawn call.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  for (const auto& e : extraEnv) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Must follow the opening of the log as descriptor 1; the other way round, errors would go to
  // the parent's output.
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  // posix_spawn does not search PATH, so args[0] has to be a path. On failure m_pid stays -1.
  if (posix_spawn(&pid, args[0], &files, nullptr, args.data(), env.data()) == 0) m_pid = pid;
  posix_spawn_file_actions_destroy(&files);
}

ServerProcess::~ServerProcess() { Stop(); }

int ServerProcess::Running() {
  if (m_pid <= 0) return 0;
  int status = 0;
  // With WNOHANG the result is 0 while the child runs. Once it is reaped the system may reuse its
  // number, so it is forgotten at once.
  if (waitpid(static_cast<pid_t>(m_pid), &status, WNOHANG) == m_pid) {
    m_pid = -1;
    return 0;
  }
  return 1;
}

void ServerProcess::Stop() {
  if (m_pid <= 0) return;
  const auto pid = static_cast<pid_t>(m_pid);
  kill(pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      m_pid = -1;
      return;
    }
    Pause(10);
  }
  // After about a second of polling (100 times 10 ms) the child is killed outright. SIGKILL cannot
  // be caught, so the wait below can block without a limit of its own.
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  m_pid = -1;
}

#endif

}  // namespace karvel::test
