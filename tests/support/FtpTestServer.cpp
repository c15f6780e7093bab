#include "support/FtpTestServer.h"

#include <atomic>
#include <cstdio>

namespace karvel::test {

namespace {

// The port file of a new server of this process: a name of its own beside
// the root, with nothing left there by an earlier run.
std::string NewPortFile(const std::string& root) {
  static std::atomic<int> next{0};
  std::string path = root + "/../ftp_server_" + std::to_string(next++) + ".port";
  std::remove(path.c_str());
  return path;
}

}  // namespace

PyFtpServer::PyFtpServer(const std::string& root, const std::string& mode, const std::string& user,
                         const std::string& password)
    : m_txtPortFile(NewPortFile(root)),
      m_txtLog(m_txtPortFile.substr(0, m_txtPortFile.size() - 5) + ".log"),
      m_process({"/usr/bin/python3", KARVEL_SOURCE_DIR "/tests/net/ftp_server.py", "--port-file", m_txtPortFile,
                 "--root", root, "--mode", mode, "--user", user},
                {"FTP_TEST_PASSWORD=" + password}, m_txtLog),
      m_nPort(WaitForPortFile(m_txtPortFile, 10000)),
      m_bReady(m_nPort > 0 && WaitForPort(m_nPort, 10000)) {}

}  // namespace karvel::test
