// FTP servers for the tests: started on 127.0.0.1 on a free port, waited
// for, and always stopped when the object goes away.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace karvel::test {

// A port on 127.0.0.1 that nothing listens on at the moment of the call.
int FreePort();
// 1 when a TCP connection to 127.0.0.1:port succeeds within `timeoutMs`.
int WaitForPort(int port, int timeoutMs);

// A child process that is killed (and reaped) on destruction.
class ServerProcess {
 public:
  // Starts `argv` with `extraEnv` ("NAME=value") added to the environment and
  // its output in `logPath`. Running() tells whether it started.
  ServerProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                const std::string& logPath);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
  // 1 while the child has not exited.
  int Running();
  void Stop();

 private:
  pid_t m_pid = -1;
};

// The scripted server of ftp_server.py serving `root` in `mode`; the account
// `user` (if any) logs in with `password`.
class PyFtpServer {
 public:
  PyFtpServer(const std::string& root, const std::string& mode, const std::string& user = "",
              const std::string& password = "");
  // 1 when the server answers on its port.
  int Ready() const { return m_bReady; }
  int Port() const { return m_nPort; }
  const std::string& Log() const { return m_txtLog; }

 private:
  int m_nPort;
  std::string m_txtLog;
  ServerProcess m_process;
  int m_bReady;
};

}  // namespace karvel::test
