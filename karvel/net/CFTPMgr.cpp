/*
 * Downloads single files over FTP, one connection at a time. Connect drops the previous
 * connection, starts the network once per object, resolves the host and hands over to
 * OpenConnection, which logs in and changes to the initial folder; GetFile works only after that
 * has succeeded. ReadSettings has to run before Connect to have an effect on it, as it does in
 * ConnectFromSettings. Results below 0 are failures, with the reason in the caller's text, except
 * that Reconnect puts it in m_txtError.
 */
#include "karvel/net/CFTPMgr.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "karvel/base/FileHelpers.h"
#include "karvel/base/FileQuery.h"
#include "karvel/base/Log.h"
#include "karvel/base/Settings.h"
#include "karvel/core/PathParts.h"
#include "karvel/net/detail/PartFile.h"
#include "karvel/platform/Env.h"
#include "karvel/platform/FtpClient.h"
#include "karvel/platform/Path.h"

namespace karvel {
namespace {

constexpr const char* kSection = "INTERNET";
constexpr const char* kCategory = "FTPMgr";
constexpr int kTraceLevel = 20;
// The defaults of the settings (README, "FTP downloads").
constexpr int kDefaultPort = 21;
constexpr int kDefaultPassive = 0;  // active data connections
constexpr int kDefaultConnectTimeout = 15;
constexpr int kDefaultReplyTimeout = 30;
constexpr int kDefaultStallTimeout = 60;
// Longest platform message taken into an error text.
constexpr std::size_t kMaxMessage = 1024;

std::string Str(const char* p) { return p ? p : ""; }

// An FTP command ends at its line break, so a text that contains one cannot be sent as part of a
// single command.
bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// Texts from outside (names, server replies) as they may appear in an error
// text or a log line: control characters become '?'.
std::string Printable(std::string s) {
  std::replace_if(
      s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, '?');
  return s;
}

// A message of the FTP layer, cut to its longest form, with the password
// (should a server ever echo it) blotted out.
std::string SafeMessage(std::string msg, const std::string& password) {
  if (msg.size() > kMaxMessage) msg.resize(kMaxMessage);
  if (password.size() >= 4) {
    // The search goes on behind the three stars just written: with the password "abcd", "x abcd y"
    // becomes "x *** y" and the next search starts at 5.
    for (std::size_t at = msg.find(password); at != std::string::npos; at = msg.find(password, at + 3))
      msg.replace(at, password.size(), "***");
  }
  return Printable(std::move(msg));
}

// Four decimal parts of 0..255 and nothing else.
bool ParseDotted(const std::string& host, unsigned char addr[4]) {
  int parts[4];
  char tail = 0;
  if (std::sscanf(host.c_str(), "%3d.%3d.%3d.%3d%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail) != 4)
    return false;
  if (!std::all_of(host.begin(), host.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; })) return false;
  for (int i = 0; i < 4; ++i) {
    if (parts[i] < 0 || parts[i] > 255) return false;
    addr[i] = static_cast<unsigned char>(parts[i]);
  }
  return true;
}

// Letters, digits, '-', '_' and '.': anything else cannot be a host name
// and is never handed to the lookup or the FTP layer.
bool IsHostName(const std::string& host) {
  return host.size() <= 253 && std::all_of(host.begin(), host.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                  c == '.';
         });
}

bool SameHost(const char* a, const char* b) {
  std::string x = Str(a), y = Str(b);
  auto lower = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; });
    return s;
  };
  return lower(x) == lower(y);
}

bool IsFileName(const std::string& name) { return !name.empty() && name != "." && name != ".." && !HasLineBreak(name); }

// A value outside the range gives the default, not the nearest limit: "FTPPort" 70000 becomes 21.
int SettingInt(const char* key, int def, int least, int most, const char* file) {
  const int v = ReadIniInt(kSection, key, def, file);
  return (v < least || v > most) ? def : v;
}

// The password rule: a login without an account (anonymous) needs none; an
// account takes the password given to Connect, else the environment
// variable KARVEL_FTP_PASSWORD, else its entry in the netrc file ($NETRC,
// else $HOME/.netrc), which the FTP layer reads where it can.
void SetPassword(platform::FtpAccount& account, const std::string& given) {
  account.txtNetrcFile.clear();
  account.txtPassword = given;
  if (account.txtUser.empty()) return;
  account.txtPassword = given.empty() ? platform::GetEnv("KARVEL_FTP_PASSWORD").value_or("") : given;
  if (!account.txtPassword.empty()) return;
  account.txtNetrcFile = platform::NetrcPath();
}

}  // namespace

CFTPMgr::CFTPMgr()
    : m_nTrace(1),
      m_bWinSockInit(0),
      m_bConnected(0),
      m_nAddrFamily(0),
      m_addr{0, 0, 0, 0},
      m_nPort(kDefaultPort),
      m_bPassive(kDefaultPassive),
      m_nConnectTimeout(kDefaultConnectTimeout),
      m_nReplyTimeout(kDefaultReplyTimeout),
      m_nStallTimeout(kDefaultStallTimeout),
      m_nReplyCode(0) {}

CFTPMgr::~CFTPMgr() {
  // The connection and session are dropped before the network is stopped, and the network is
  // stopped only if this object started it.
  Close();
  if (m_bWinSockInit) platform::StopNetwork();
  if (char* p = m_txtPassword.GetData()) std::fill(p, p + m_txtPassword.GetLength(), '\0');
}

// The values are kept in the object and reach the FTP layer only when OpenConnection builds its
// options, so an open connection keeps the old ones.
void CFTPMgr::ReadSettings(const char* file) {
  m_nPort = SettingInt("FTPPort", kDefaultPort, 1, 65535, file);
  m_bPassive = ReadIniYesNo(kSection, "FTPPassive", kDefaultPassive, file);
  m_nConnectTimeout = SettingInt("FTPConnectTimeout", kDefaultConnectTimeout, 1, 3600, file);
  m_nReplyTimeout = SettingInt("FTPReplyTimeout", kDefaultReplyTimeout, 1, 3600, file);
  m_nStallTimeout = SettingInt("FTPStallTimeout", kDefaultStallTimeout, 1, 3600, file);
}

int CFTPMgr::ConnectFromSettings(CTxt& err, const char* file) {
  ReadSettings(file);
  char host[1001];
  char user[1001];
  ReadIniText(kSection, "FTPServer", "", host, sizeof host, file);
  ReadIniText(kSection, "FTPUser", "", user, sizeof user, file);
  // The null password leaves the choice to SetPassword: the environment variable first, then the
  // netrc file.
  return Connect(host, user, nullptr, err);
}

// Returns 0 when logged in; -1 for no session or network, -2 for an empty host, -3 for a failed
// lookup or login, -4 for an initial folder that cannot be entered. After a failure m_bConnected
// stays 0, but host, user and password are kept for Reconnect.
int CFTPMgr::Connect(const char* host, const char* user, const char* password, CTxt& err) {
  // The caller's texts may be this object's own: copy them before closing.
  const std::string hostName = Str(host), account = Str(user), secret = Str(password);
  Close();
  m_nReplyCode = 0;
  m_txtHost = hostName.c_str();
  m_txtUser = account.c_str();
  m_txtPassword = secret.c_str();

  m_pSession = std::make_unique<platform::FtpSession>();
  if (!m_pSession->IsOpen()) {
    m_pSession.reset();
    err = "Cannot connect to internet";
    return -1;
  }
  if (!m_bWinSockInit) {
    std::string description;
    if (platform::StartNetwork(description) != 0) {
      err = "Cannot initialize WinSock connection";
      return -1;
    }
    m_bWinSockInit = 1;
    if (m_nTrace > 0) LogTrace(kCategory, kTraceLevel, "Initialized %s", description.c_str());
  }
  if (hostName.empty()) {
    err = "FTP Settings not specified";
    return -2;
  }
  // The address looked up before is kept only for the host it belongs to.
  if (m_txtHostAddr.IsEmpty() || !SameHost(m_txtAddrHost, hostName.c_str())) {
    // Emptied first, so that a failed lookup leaves no address of another host behind and the next
    // Connect looks up again.
    m_txtHostAddr.Empty();
    m_txtAddrHost.Empty();
    unsigned char addr[4];
    if (!ParseDotted(hostName, addr) && (!IsHostName(hostName) || platform::ResolveIPv4(hostName.c_str(), addr) != 0)) {
      err.Format("Could not find web location %s", Printable(hostName).c_str());
      return -3;
    }
    m_nAddrFamily = 2;  // IPv4
    std::memcpy(m_addr, addr, sizeof m_addr);
    m_txtHostAddr.Format("%d.%d.%d.%d", m_addr[0], m_addr[1], m_addr[2], m_addr[3]);
    m_txtAddrHost = hostName.c_str();
    if (m_nTrace > 0)
      LogTrace(kCategory, kTraceLevel, "Initialized %s = %s", hostName.c_str(), m_txtHostAddr.GetData());
  }
  return OpenConnection(err);
}

int CFTPMgr::OpenConnection(CTxt& err) {
  platform::FtpAccount account;
  account.txtHost = Str(m_txtHost);
  account.txtAddress = Str(m_txtHostAddr);
  account.txtUser = Str(m_txtUser);
  SetPassword(account, Str(m_txtPassword));
  if (HasLineBreak(account.txtUser) || HasLineBreak(account.txtPassword)) {
    err = "FTP Connection error";
    return -3;
  }
  platform::FtpOptions options;
  options.nPort = m_nPort;
  options.bPassive = m_bPassive;
  options.nConnectTimeout = m_nConnectTimeout;
  options.nReplyTimeout = m_nReplyTimeout;
  options.nStallTimeout = m_nStallTimeout;

  // Held locally until login and folder change have both succeeded; the error returns below
  // destroy it, so m_pConnection is set only for a connection that passed both.
  auto connection = std::make_unique<platform::FtpConnection>(*m_pSession, account, options);
  platform::FtpError failure;
  if (connection->Open(failure) != 0) {
    m_nReplyCode = failure.nReply;
    // Uses account.txtPassword, not m_txtPassword, because the password may have come from the
    // environment.
    const std::string msg = SafeMessage(failure.txtMessage, account.txtPassword);
    if (msg.empty())
      err = "FTP Connection error";
    else
      err.Format("FTP Connection error %s", msg.c_str());
    return -3;
  }
  const std::string folder = Str(m_txtInitDir);
  if (!folder.empty()) {
    // Fills in the failure by hand, since ChangeDir is then not called and the message below needs
    // a reason.
    if (HasLineBreak(folder)) failure = platform::FtpError{0, 0, "Invalid folder name"};
    if (HasLineBreak(folder) || connection->ChangeDir(folder, failure) != 0) {
      m_nReplyCode = failure.nReply;
      err.Format("Cannot change to initial folder %s (%d,%s)", Printable(folder).c_str(), failure.nCode,
                 SafeMessage(failure.txtMessage, account.txtPassword).c_str());
      return -4;
    }
  }
  m_pConnection = std::move(connection);
  m_bConnected = 1;
  return 0;
}

// Returns the size of the local file, which may be 0, or a negative code: -1 not connected, -2
// file missing afterwards, -3 transfer failed, -4 unusable name. With `reconnect` 1 a failed
// reconnection leaves `err` as it was; the reason is in m_txtError.
int CFTPMgr::GetFile(const char* localPath, CTxt& err, int reconnect) {
  if (reconnect == 1) {
    if (Reconnect() < 0) return -1;
    return GetFile(localPath, err, 0);
  }
  if (!m_pConnection || !m_bConnected) {
    err.Format("FTP Connection not opened to %s", Printable(Str(m_txtHost)).c_str());
    return -1;
  }
  std::string local = Str(localPath);
  std::replace(local.begin(), local.end(), '\\', '/');
  const std::string remote = PathParts(local).Part(5);
  if (!IsFileName(remote)) {
    err.Format("Invalid remote file name %s", Printable(remote).c_str());
    return -4;
  }
  const std::string folder = Printable(Str(m_txtInitDir));
  const std::string native = platform::NativePath(local.c_str());
  MakeDirs(local.c_str(), 1);  // a failure shows in the transfer

  if (m_nTrace > 0)
    LogTrace(kCategory, kTraceLevel, "Start downloading %s/%s -> %s", folder.c_str(), remote.c_str(), local.c_str());
  platform::FtpError failure;
  detail::PartFile part(native, m_fnProgress);
  long long got = m_pConnection->Download(Str(m_txtInitDir), remote, part, failure);
  // Checked whatever Download returned, because an error on the local side overrides even a
  // successful transfer.
  if (const platform::FtpError* refused = part.Failure()) {
    failure = *refused;  // this side's reason, not the transfer's
    got = -1;
  }
  // Commit runs only after a transfer without failure on either side, and its own failure turns
  // the download into an error.
  if (got >= 0 && part.Commit(failure) != 0) got = -1;
  if (m_nTrace > 0)
    LogTrace(kCategory, kTraceLevel, "Done  downloading(%d) %s/%s -> %s", got >= 0 ? 1 : 0, folder.c_str(),
             remote.c_str(), local.c_str());
  if (got < 0) {
    m_nReplyCode = failure.nReply;
    err.Format("Download file error#%d %s/%s -> %s", failure.nCode, folder.c_str(), remote.c_str(), local.c_str());
    return -3;
  }
  const int size = GetFileLength(local.c_str());
  if (size == -3) return INT_MAX;  // 2 GiB or more
  if (size < 0) {
    err.Format("File %s is missing (%d)", local.c_str(), size);
    return -2;
  }
  return size;
}

// Uses the password once given to Connect; if that was empty, SetPassword looks in the environment
// and netrc again. The host is the same, so an address found earlier is reused without a lookup.
int CFTPMgr::Reconnect() {
  const std::string host = Str(m_txtHost), user = Str(m_txtUser), password = Str(m_txtPassword);
  return Connect(host.c_str(), user.c_str(), password.c_str(), m_txtError);
}

void CFTPMgr::Close() {
  // The connection was built on *m_pSession, so it has to go first. Host, user, password and the
  // looked-up address stay for Reconnect.
  m_pConnection.reset();
  m_pSession.reset();
  m_bConnected = 0;
}

}  // namespace karvel
