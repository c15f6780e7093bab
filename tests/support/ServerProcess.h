// Helper servers for the tests: a free port on 127.0.0.1, a wait for a
// listener, and a server process that is always stopped when the object
// goes away. The servers are host programs (Python scripts, vsftpd); the
// Windows build runs under Wine and starts them on the host side.
#pragma once

#include <string>
#include <vector>

namespace karvel::test {

// A port on 127.0.0.1 that nothing listens on at the moment of the call.
int FreePort();
// 1 when a TCP connection to 127.0.0.1:port succeeds within `timeoutMs`.
int WaitForPort(int port, int timeoutMs);
// The port a server wrote to `path` once it listens (a server that binds
// port 0 and so needs no port chosen for it beforehand); 0 when the file
// has no port within `timeoutMs`.
int WaitForPortFile(const std::string& path, int timeoutMs);

// A host child process, killed (and reaped) on destruction.
class ServerProcess {
 public:
  // Starts `argv` (argv[0] a host path such as "/usr/bin/python3") with
  // `extraEnv` ("NAME=value") added to the environment, its output in
  // `logPath` and no input. Running() tells whether it started. Under Wine,
  // drive-letter paths among the arguments are handed over as host paths.
  ServerProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                const std::string& logPath);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
  // 1 while the child has not exited.
  int Running();
  void Stop();

 private:
  long m_pid = -1;
};

}  // namespace karvel::test
