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

// What kind of failure a call met, as far as this layer can tell.
enum class FtpFailure {
  kOther,
  kUnreachable,  // no connection, no answer in time, a lost connection, an unknown host
  kLogin,        // the server refused the account or its password
  kRefused,      // the server refused the folder or the file
  kCut,          // the server ended the transfer before the end of the file
  kStalled,      // no data for the stall timeout
  kRestRefused,  // the server refused the restart command (or its offset)
  kLocal,        // this side refused the data (the sink stopped the download)
};

// What a failed call leaves behind.
struct FtpError {
  // The server's reply code when the failure came with a refusing reply
  // (400 or more), otherwise the system's code for the failure (0 when none).
  int nCode = 0;
  // The server's refusing reply code (400 or more); 0 when there was none.
  int nReply = 0;
  // The system's or the server's words for the failure; "" when there are none.
  std::string txtMessage;
  FtpFailure eKind = FtpFailure::kOther;
};

// What the server says of a file before it is sent.
struct FtpFileInfo {
  long long nSize = -1;    // bytes; -1 when the server does not say
  long long nTime = -1;    // last change, seconds since 1970 (UTC); -1 when the server does not say
  bool bResumable = true;  // false when the transfer can only start at byte 0
  bool operator==(const FtpFileInfo&) const = default;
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

// Where the bytes of a download go: the caller's. This layer only moves the
// bytes; what makes a download complete (a temporary file, the size check,
// putting it in place) is the caller's rule.
class FtpSink {
 public:
  virtual ~FtpSink() = default;
  // Before the first byte, with what the server says of the file. Returns
  // the byte to go on from: 0 for the whole file, more to ask the server
  // for the rest only (the restart command); -1 stops the download before
  // it starts.
  virtual long long Begin(const FtpFileInfo& remote) = 0;
  // Takes the next `size` bytes. False stops the download.
  virtual bool Write(const char* data, std::size_t size) = 0;
};

// The netrc file a password is looked for in when the account has none
// ($NETRC, else $HOME/.netrc); "" where the FTP layer reads no netrc file.
std::string NetrcPath();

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
  // Binary download of `remoteName` in `folder` into `sink`, from the byte
  // its Begin asks for. Returns the number of bytes the sink took, or -1
  // with `err` filled (for a sink that stopped the download, with this
  // layer's words and kLocal; the sink knows why). A server that refuses
  // the restart fails with kRestRefused before any byte arrives.
  long long Download(const std::string& folder, const std::string& remoteName, FtpSink& sink, FtpError& err);

  struct Impl;
  std::unique_ptr<Impl> m_pImpl;
};

}  // namespace karvel::platform
