// FTP downloads and the name lookup they need.
//
// An FtpSession is the internet session (on POSIX systems a libcurl handle,
// on Windows a WinINet session); an FtpConnection is one logged-in control
// connection made through a session, which must outlive it. Every call
// blocks; the timeouts in FtpOptions bound how long a silent server can hold
// a call. No call ever logs or reports the password.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace karvel::platform {

// What a failed call leaves behind.
struct FtpError {
  // The server's reply code when the failure came with a refusing reply
  // (400 or more), otherwise the system's code for the failure (0 when none).
  int nCode = 0;
  // The server's refusing reply code (400 or more); 0 when there was none.
  int nReply = 0;
  // The system's or the server's words for the failure; "" when there are none.
  std::string txtMessage;
};

// How a connection behaves. The caller sets every member: the defaults
// belong to the FTP manager (net/CFTPMgr.cpp).
struct FtpOptions {
  int nPort = 0;
  int bPassive = 0;         // 1 passive data connections, 0 active ones
  int nConnectTimeout = 0;  // seconds to connect and log in
  int nReplyTimeout = 0;    // seconds to wait for each reply of the server
  int nStallTimeout = 0;    // seconds a transfer may go without any data
};

// Account used by FtpConnection::Open. An empty user is an anonymous login.
// Which password a login uses is the caller's rule; this layer only takes
// txtPassword, or with an empty one looks the account up in txtNetrcFile on
// systems whose FTP layer reads netrc files (others log in with an empty
// password).
struct FtpAccount {
  std::string txtHost;     // name as the caller gave it (matched against netrc)
  std::string txtAddress;  // dotted IPv4 address actually connected to
  std::string txtUser;
  std::string txtPassword;
  std::string txtNetrcFile;  // "" none
};

// Received bytes and the whole size (-1 when the server does not say).
using FtpProgress = std::function<void(long long nDone, long long nTotal)>;

// Starts the socket layer once per caller; `description` receives its name.
// 0 on success, -1 on failure.
int StartNetwork(std::string& description);
// Undoes one successful StartNetwork.
void StopNetwork();

// The first IPv4 address of `host` (four bytes in network order). 0 on
// success, -1 when the name is unknown. Tests may replace the lookup.
int ResolveIPv4(const char* host, unsigned char addr[4]);
using ResolveSeam = std::function<int(const char* host, unsigned char addr[4])>;
// Replaces the system lookup; an empty function restores it. Returns the
// seam it replaces.
ResolveSeam SetResolveSeam(ResolveSeam seam);
namespace detail {
int SystemResolveIPv4(const char* host, unsigned char addr[4]);  // per system
}

class FtpSession {
 public:
  FtpSession();
  ~FtpSession();
  FtpSession(const FtpSession&) = delete;
  FtpSession& operator=(const FtpSession&) = delete;
  // 1 when the session could be created, else 0.
  int IsOpen() const;

  struct Impl;
  std::unique_ptr<Impl> m_pImpl;
};

class FtpConnection {
 public:
  FtpConnection(FtpSession& session, const FtpAccount& account, const FtpOptions& options);
  ~FtpConnection();
  FtpConnection(const FtpConnection&) = delete;
  FtpConnection& operator=(const FtpConnection&) = delete;

  // Connects and logs in. 0 on success, -1 with `err` filled on failure.
  int Open(FtpError& err);
  // Makes `folder` ("" = the login folder) the current folder of the server.
  // 0 on success, -1 with `err` filled when the server refuses it.
  int ChangeDir(const std::string& folder, FtpError& err);
  // Binary download of `remoteName` in `folder` into the file `nativePath`
  // (parent folders must exist). The data goes to a temporary file beside
  // it that replaces `nativePath` only when the whole file has arrived; on
  // failure the temporary file is removed and `nativePath` is untouched.
  // Returns the number of bytes received, or -1 with `err` filled.
  long long Download(const std::string& folder, const std::string& remoteName,
                     const std::string& nativePath, const FtpProgress& progress, FtpError& err);

  struct Impl;
  std::unique_ptr<Impl> m_pImpl;
};

// --- Shared by the implementations --------------------------------------

// Receives the bytes of one download into a temporary file beside the
// target and puts it in place on Commit. Destroying it uncommitted removes
// the temporary file.
class FtpFileSink {
 public:
  FtpFileSink(std::string target, FtpProgress progress, long long total);
  ~FtpFileSink();
  FtpFileSink(const FtpFileSink&) = delete;
  FtpFileSink& operator=(const FtpFileSink&) = delete;

  // 0 when the temporary file is open, else the system's error code.
  int OpenError() const { return m_nOpenError; }
  // 1 when all bytes were written, 0 on a write error.
  int Write(const char* data, std::size_t size);
  // Closes the file, checks the size against the announced one and renames
  // it into place. 0 on success, -1 with `err` filled.
  int Commit(FtpError& err);
  long long Received() const { return m_nDone; }
  void SetTotal(long long total) { m_nTotal = total; }

 private:
  void Report(bool force);

  std::string m_txtTarget;
  std::string m_txtTemp;
  FtpProgress m_fnProgress;
  long long m_nTotal;
  long long m_nDone = 0;
  long long m_nReported = -1;
  std::FILE* m_pFile = nullptr;
  int m_nOpenError = 0;
  bool m_bCommitted = false;
};

}  // namespace karvel::platform
