// FTP through WinINet and the name lookup through Winsock. WinINet reads no
// netrc file: an account without a password logs in with an empty one.
#include "karvel/platform/FtpClient.h"

#include <winsock2.h>
#include <windows.h>
#include <wininet.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace karvel::platform {
namespace {

// Words of the WinINet failures a connection meets, for where the module's
// message table gives none (a Windows without it, some Wine prefixes).
const char* OwnWords(DWORD code) {
  switch (code) {
    case ERROR_INTERNET_TIMEOUT: return "the operation timed out";
    case ERROR_INTERNET_INTERNAL_ERROR: return "internal error of the internet layer";
    case ERROR_INTERNET_INVALID_URL: return "the server address is not valid";
    case ERROR_INTERNET_NAME_NOT_RESOLVED: return "the server name could not be resolved";
    case ERROR_INTERNET_INCORRECT_USER_NAME: return "the server refused the user name";
    case ERROR_INTERNET_INCORRECT_PASSWORD: return "the server refused the password";
    case ERROR_INTERNET_LOGIN_FAILURE: return "the login failed";
    case ERROR_INTERNET_OPERATION_CANCELLED: return "the operation was cancelled";
    case ERROR_INTERNET_CANNOT_CONNECT: return "the connection to the server could not be made";
    case ERROR_INTERNET_CONNECTION_ABORTED: return "the connection was ended";
    case ERROR_INTERNET_CONNECTION_RESET: return "the connection was reset";
    case ERROR_FTP_DROPPED: return "the server dropped the connection";
    default: return nullptr;
  }
}

// What went wrong, in words, never empty: the message of WinINet's own
// message table (the codes are WinINet's, not the system's), else the
// system's, else words of our own, else the bare code.
std::string MessageOf(DWORD code) {
  char text[1025] = {};
  DWORD n = 0;
  if (HMODULE wininet = GetModuleHandleA("wininet.dll"))
    n = FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS, wininet, code, 0, text,
                       sizeof text - 1, nullptr);
  if (n == 0)
    n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                       sizeof text - 1, nullptr);
  std::string message(text, n);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
    message.pop_back();
  if (!message.empty()) return message;
  if (const char* words = OwnWords(code)) return std::string(words) + " (" + std::to_string(code) + ")";
  if (code == 0) return "the internet layer gave no reason";
  return "internet layer error " + std::to_string(code);
}

// The kind of a failure from WinINet's code and the server's refusing reply.
FtpFailure KindOf(DWORD code, int reply) {
  switch (reply) {
    case 530: return FtpFailure::kLogin;
    case 550: return FtpFailure::kRefused;
    case 426: return FtpFailure::kCut;
    default: break;
  }
  switch (code) {
    case ERROR_INTERNET_TIMEOUT:
    case ERROR_INTERNET_NAME_NOT_RESOLVED:
    case ERROR_INTERNET_CANNOT_CONNECT:
    case ERROR_INTERNET_CONNECTION_ABORTED:
    case ERROR_INTERNET_CONNECTION_RESET: return FtpFailure::kUnreachable;
    case ERROR_INTERNET_INCORRECT_USER_NAME:
    case ERROR_INTERNET_INCORRECT_PASSWORD:
    case ERROR_INTERNET_LOGIN_FAILURE: return FtpFailure::kLogin;
    case ERROR_FTP_DROPPED: return FtpFailure::kCut;
    default: return FtpFailure::kOther;
  }
}

// Seconds since 1970 of a file time; -1 for none.
long long UnixSeconds(const FILETIME& t) {
  const unsigned long long ticks = (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  constexpr unsigned long long kTicksTo1970 = 116444736000000000ULL;
  if (ticks <= kTicksTo1970) return -1;
  return static_cast<long long>((ticks - kTicksTo1970) / 10000000ULL);
}

// The server's last reply (text and code) after a WinINet failure.
void FillError(DWORD code, FtpError& err) {
  err = FtpError{static_cast<int>(code), 0, {}};
  // A refused login or command leaves the server's reply behind, whether the
  // failure is reported as the extended error or as a WinINet code of its own.
  if (code == ERROR_INTERNET_EXTENDED_ERROR || (code >= INTERNET_ERROR_BASE && code <= INTERNET_ERROR_LAST)) {
    DWORD detail = 0;
    char text[1025] = {};
    DWORD size = sizeof text - 1;
    // The reply starts with its three-digit code; an earlier positive reply
    // says nothing about this failure (a timeout, a lost connection).
    if (InternetGetLastResponseInfoA(&detail, text, &size)) {
      const int reply = std::atoi(text);
      if (reply >= 400 && reply < 600) {
        err.txtMessage.assign(text, size);
        err.nReply = err.nCode = reply;
      }
    }
  }
  if (err.txtMessage.empty()) err.txtMessage = MessageOf(code);
  err.eKind = KindOf(code, err.nReply);
}

int Fail(FtpError& err) {
  FillError(GetLastError(), err);
  return -1;
}

// What the server's listing gives for `name`: its size and time.
// (FtpGetFileSize needs the SIZE command, which not every WinINet sends.)
FtpFileInfo Listed(HINTERNET connection, const std::string& name) {
  WIN32_FIND_DATAA found{};
  HINTERNET find = FtpFindFirstFileA(connection, name.c_str(), &found, INTERNET_FLAG_RELOAD, 0);
  if (!find) return {};
  InternetCloseHandle(find);
  if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return {};
  return FtpFileInfo{(static_cast<long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow,
                     UnixSeconds(found.ftLastWriteTime), true};
}

}  // namespace

std::string NetrcPath() { return {}; }

int StartNetwork(std::string& description) {
  WSADATA data{};
  if (WSAStartup(MAKEWORD(2, 1), &data) != 0) return -1;
  description = data.szDescription;
  return 0;
}

void StopNetwork() { WSACleanup(); }

namespace detail {
// The first address of the host's entry (Winsock must be started).
int SystemResolveIPv4(const char* host, unsigned char addr[4]) {
  const hostent* entry = gethostbyname(host);
  if (!entry || entry->h_addrtype != AF_INET || entry->h_length != 4 || !entry->h_addr_list[0]) return -1;
  std::memcpy(addr, entry->h_addr_list[0], 4);
  return 0;
}
}  // namespace detail

// --- Session --------------------------------------------------------------

struct FtpSession::Impl {
  HINTERNET hSession = nullptr;
};

FtpSession::FtpSession() : m_pImpl(std::make_unique<Impl>()) {
  m_pImpl->hSession = InternetOpenA("FTPMgr", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
}

FtpSession::~FtpSession() {
  if (m_pImpl->hSession) InternetCloseHandle(m_pImpl->hSession);
}

int FtpSession::IsOpen() const { return m_pImpl->hSession ? 1 : 0; }

// --- Connection -----------------------------------------------------------

struct FtpConnection::Impl {
  FtpSession::Impl& session;
  FtpAccount account;
  FtpOptions options;
  HINTERNET hConnection = nullptr;
  std::string txtLoginDir;  // relative folders start from here

  Impl(FtpSession::Impl& s, const FtpAccount& a, const FtpOptions& o) : session(s), account(a), options(o) {}
  ~Impl() {
    if (hConnection) InternetCloseHandle(hConnection);
  }
};

FtpConnection::FtpConnection(FtpSession& session, const FtpAccount& account, const FtpOptions& options)
    : m_pImpl(std::make_unique<Impl>(*session.m_pImpl, account, options)) {}

FtpConnection::~FtpConnection() = default;

int FtpConnection::Open(FtpError& err) {
  Impl& c = *m_pImpl;
  HINTERNET s = c.session.hSession;
  DWORD connectMs = 1000u * static_cast<DWORD>(c.options.nConnectTimeout);
  DWORD replyMs = 1000u * static_cast<DWORD>(c.options.nReplyTimeout);
  DWORD stallMs = 1000u * static_cast<DWORD>(c.options.nStallTimeout);
  InternetSetOptionA(s, INTERNET_OPTION_CONNECT_TIMEOUT, &connectMs, sizeof connectMs);
  InternetSetOptionA(s, INTERNET_OPTION_RECEIVE_TIMEOUT, &replyMs, sizeof replyMs);
  InternetSetOptionA(s, INTERNET_OPTION_SEND_TIMEOUT, &replyMs, sizeof replyMs);
  InternetSetOptionA(s, INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, &stallMs, sizeof stallMs);
  const bool anonymous = c.account.txtUser.empty();
  c.hConnection = InternetConnectA(s, c.account.txtAddress.c_str(), static_cast<INTERNET_PORT>(c.options.nPort),
                                   anonymous ? nullptr : c.account.txtUser.c_str(),
                                   anonymous ? nullptr : c.account.txtPassword.c_str(), INTERNET_SERVICE_FTP,
                                   c.options.bPassive ? INTERNET_FLAG_PASSIVE : 0, 1);
  if (!c.hConnection) return Fail(err);
  char dir[MAX_PATH + 1] = {};
  DWORD size = MAX_PATH;
  if (FtpGetCurrentDirectoryA(c.hConnection, dir, &size)) c.txtLoginDir.assign(dir, size);
  return 0;
}

int FtpConnection::ChangeDir(const std::string& folder, FtpError& err) {
  Impl& c = *m_pImpl;
  if (!c.hConnection) return Fail(err);
  if (!c.txtLoginDir.empty() && !FtpSetCurrentDirectoryA(c.hConnection, c.txtLoginDir.c_str())) return Fail(err);
  if (folder.empty()) return 0;
  return FtpSetCurrentDirectoryA(c.hConnection, folder.c_str()) ? 0 : Fail(err);
}

long long FtpConnection::Download(const std::string& folder, const std::string& remoteName, FtpSink& sink,
                                  FtpError& err) {
  Impl& c = *m_pImpl;
  if (ChangeDir(folder, err) != 0) return -1;
  FtpFileInfo remote = Listed(c.hConnection, remoteName);
  const long long from = remote.nSize >= 0 ? sink.Begin(remote) : 0;
  if (from < 0) {
    err = FtpError{0, 0, "The download was refused before it began", FtpFailure::kLocal};
    return -1;
  }
  // The restart command goes right before the file is opened (RETR), in
  // binary mode: servers refuse a restart in ASCII mode, and WinINet sends
  // its own TYPE only when it opens the file.
  if (from > 0) {
    const std::string rest = "REST " + std::to_string(from);
    if (!FtpCommandA(c.hConnection, FALSE, FTP_TRANSFER_TYPE_BINARY, "TYPE I", 1, nullptr) ||
        !FtpCommandA(c.hConnection, FALSE, FTP_TRANSFER_TYPE_BINARY, rest.c_str(), 1, nullptr)) {
      Fail(err);
      err.eKind = FtpFailure::kRestRefused;
      return -1;
    }
  }
  HINTERNET file =
      FtpOpenFileA(c.hConnection, remoteName.c_str(), GENERIC_READ, FTP_TRANSFER_TYPE_BINARY | INTERNET_FLAG_RELOAD, 1);
  if (!file) return Fail(err);
  bool begun = remote.nSize >= 0;
  if (!begun) {
    DWORD high = 0;
    const DWORD low = FtpGetFileSize(file, &high);
    if (low != 0xFFFFFFFFu || GetLastError() == NO_ERROR) remote.nSize = (static_cast<long long>(high) << 32) | low;
    remote.bResumable = false;  // the file is open: too late for the restart command
  }
  long long result = -1;
  if (!begun && sink.Begin(remote) != 0) {
    err = FtpError{0, 0, "The download was refused before it began", FtpFailure::kLocal};
  } else {
    char buf[65536];
    long long received = 0;
    for (;;) {
      DWORD got = 0;
      if (!InternetReadFile(file, buf, sizeof buf, &got)) {
        Fail(err);
        // A read that times out once data flowed is a stalled transfer.
        if (received > 0 && err.nCode == ERROR_INTERNET_TIMEOUT) err.eKind = FtpFailure::kStalled;
        break;
      }
      if (got == 0) {
        result = received;
        break;
      }
      if (!sink.Write(buf, got)) {
        err = FtpError{0, 0, "The received data was refused", FtpFailure::kLocal};
        break;
      }
      received += got;
    }
  }
  InternetCloseHandle(file);
  return result;
}

}  // namespace karvel::platform
