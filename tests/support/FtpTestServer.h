// The scripted FTP server of the tests: started on 127.0.0.1 on a port the
// system gives it as it binds, waited for, and always stopped when the
// object goes away.
#pragma once

#include <string>

#include "support/ServerProcess.h"

namespace karvel::test {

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
  std::string m_txtPortFile;
  std::string m_txtLog;
  ServerProcess m_process;
  int m_nPort;
  int m_bReady;
};

}  // namespace karvel::test
