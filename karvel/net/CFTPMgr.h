// CFTPMgr: downloads single files from an FTP server into local files.
//
// Calling order: construct; set m_nTrace, m_txtInitDir and the connection
// settings (or ReadSettings); Connect; GetFile as often as needed; Close.
// The remote file has the name and extension of the local path and lies in
// m_txtInitDir. Failures are negative results with a readable text in the
// caller's CTxt; with m_nTrace > 0 progress lines go to the log under
// "FTPMgr" (level 20). Errors are never logged by the manager itself.
//
// The password is never logged, never put into an error text and never read
// from or written to the settings file; where it comes from, and the
// settings keys of section "INTERNET" with their defaults, are in the
// README, "FTP downloads".
#pragma once

#include <functional>
#include <memory>

#include "karvel/Export.h"
#include "karvel/text/CTxt.h"

namespace karvel {
namespace platform {
class FtpSession;
class FtpConnection;
}  // namespace platform

class KARVEL_API CFTPMgr {
 public:
  // All texts empty, flags 0, closed, m_nTrace 1, settings at their defaults.
  CFTPMgr();
  // Close, and stops the socket layer if this object started it.
  ~CFTPMgr();
  CFTPMgr(const CFTPMgr&) = delete;
  CFTPMgr& operator=(const CFTPMgr&) = delete;

  // Closes an open session first, stores the three values and connects to
  // `host` (a name or a dotted IPv4 address), then changes to m_txtInitDir.
  // 0 on success; -1 no internet session or socket layer, -2 empty host,
  // -3 unknown host or the connection or login failed, -4 the server refused
  // the initial folder (the connection is closed again). `err` gets the text.
  int Connect(const char* host, const char* user, const char* password, CTxt& err);
  // ReadSettings(file), then Connect with "FTPServer" and "FTPUser" of
  // section "INTERNET" and no password argument. Results as Connect.
  int ConnectFromSettings(CTxt& err, const char* file = nullptr);
  // Downloads the remote file named like `localPath`'s name and extension
  // from m_txtInitDir into `localPath` ('\' or '/', parents created). The
  // data goes to `localPath`.part, which replaces `localPath` only when the
  // whole file arrived; a failed download leaves no partial file and the
  // old local copy as it was. Returns the local file's size (0 or more;
  // 2147483647 for 2 GiB or more);
  // -1 not connected (with `reconnect` 1: reconnecting failed, its text in
  // m_txtError), -2 the local file is missing afterwards, -3 the transfer
  // failed, -4 the remote name is empty, ".", ".." or holds a line break.
  int GetFile(const char* localPath, CTxt& err, int reconnect);
  // Close, then Connect with the stored host, user and password; the text
  // goes to m_txtError. Results as Connect.
  int Reconnect();
  // Ends the connection and the session; both pointers become null.
  void Close();
  // Reads port, data connection mode and timeouts from section "INTERNET"
  // of `file` (null: the program's settings file) into the members below.
  void ReadSettings(const char* file = nullptr);

  // --- Members ------------------------------------------------------------
  int m_nTrace;
  CTxt m_txtError;
  CTxt m_txtHostAddr;  // dotted address of the host in m_txtAddrHost
  CTxt m_txtHost;
  CTxt m_txtUser;
  CTxt m_txtPassword;  // only a password passed to Connect; never logged
  CTxt m_txtInitDir;
  int m_bWinSockInit;
  int m_bConnected;
  short m_nAddrFamily;
  unsigned char m_addr[4];
  std::unique_ptr<platform::FtpSession> m_pSession;
  std::unique_ptr<platform::FtpConnection> m_pConnection;

  CTxt m_txtAddrHost;     // host whose address m_txtHostAddr caches
  int m_nPort;            // "FTPPort"
  int m_bPassive;         // "FTPPassive": 0 active data connections, 1 passive
  int m_nConnectTimeout;  // "FTPConnectTimeout", seconds
  int m_nReplyTimeout;    // "FTPReplyTimeout", seconds
  int m_nStallTimeout;    // "FTPStallTimeout", seconds
  int m_nReplyCode;       // the server's refusing reply code of the last failure (0 none)
  // Called during GetFile with the bytes received and the whole size (-1
  // when the server does not give it): about once per percent, and at the end.
  std::function<void(long long nDone, long long nTotal)> m_fnProgress;

 private:
  int OpenConnection(CTxt& err);
};

}  // namespace karvel
