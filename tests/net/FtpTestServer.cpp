/*
 * Starts ftp_server.py as a child process and waits up to ten seconds for its port; the port must
 * stay the first member, because the log name, arguments and wait use it.
 */
#include "net/FtpTestServer.h"

namespace karvel::test {

PyFtpServer::PyFtpServer(const std::string& root, const std::string& mode, const std::string& user,
                         const std::string& password)
    : m_nPort(FreePort()),
      m_txtLog(root + "/../ftp_server_" + std::to_string(m_nPort) + ".log"),
      m_process({"/usr/bin/python3", KARVEL_SOURCE_DIR "/tests/net/ftp_server.py", "--port", std::to_string(m_nPort),
                 "--root", root, "--mode", mode, "--user", user},
                {"FTP_TEST_PASSWORD=" + password}, m_txtLog),
      m_bReady(WaitForPort(m_nPort, 10000)) {}

}  // namespace karvel::test
