// FTP through libcurl. One easy handle per session keeps the control
// connection alive between the requests of a connection; every request
// starts from reset options so nothing of an earlier one leaks into it.
#include "karvel/platform/FtpClient.h"

#include <curl/curl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstring>
#include <mutex>

#include "karvel/platform/Env.h"
#include "karvel/platform/Path.h"

namespace karvel::platform {
namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Percent-encodes each part of a '/'-separated folder; a leading '/' makes
// the folder absolute on the server.
std::string EncodePath(CURL* h, const std::string& path) {
  std::string out;
  std::size_t pos = 0;
  if (!path.empty() && path[0] == '/') {
    out = "%2F";
    pos = 1;
  }
  while (pos < path.size()) {
    std::size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    if (end > pos) {
      char* part = curl_easy_escape(h, path.c_str() + pos, static_cast<int>(end - pos));
      if (part) {
        if (!out.empty() && out != "%2F") out += '/';
        out += part;
        curl_free(part);
      }
    }
    pos = end + 1;
  }
  return out;
}

// One download's bytes on their way to the caller's sink.
struct Transfer {
  FtpSink* pSink;
  long long nReceived = 0;
};

size_t WriteToSink(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (!t->pSink->Write(data, n)) return 0;
  t->nReceived += static_cast<long long>(n);
  return n;
}

// Ends a transfer that has received nothing for the stall timeout. (The
// library's own low-speed check averages over several seconds, which would
// let a stalled server hold the call for several seconds longer.)
struct StallWatch {
  const Transfer* pTransfer;
  std::chrono::steady_clock::duration stall;
  long long nLast = -1;
  std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now();
  bool bStalled = false;
};

int CheckStall(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* w = static_cast<StallWatch*>(user);
  const auto now = std::chrono::steady_clock::now();
  if (w->pTransfer->nReceived != w->nLast) {
    w->nLast = w->pTransfer->nReceived;
    w->since = now;
    return 0;
  }
  w->bStalled = now - w->since >= w->stall;
  return w->bStalled ? 1 : 0;
}

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

// The kind of a failure from libcurl's code and the server's refusing reply.
FtpFailure KindOf(CURLcode rc, long reply) {
  switch (reply) {
    case 530: return FtpFailure::kLogin;
    case 550: return FtpFailure::kRefused;
    case 426: return FtpFailure::kCut;
    default: break;
  }
  switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_PORT_FAILED:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR: return FtpFailure::kUnreachable;
    case CURLE_LOGIN_DENIED: return FtpFailure::kLogin;
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE: return FtpFailure::kRefused;
    case CURLE_PARTIAL_FILE: return FtpFailure::kCut;
    case CURLE_FTP_COULDNT_USE_REST:
    case CURLE_BAD_DOWNLOAD_RESUME: return FtpFailure::kRestRefused;
    case CURLE_WRITE_ERROR: return FtpFailure::kLocal;
    default: return FtpFailure::kOther;
  }
}

}  // namespace

std::string NetrcPath() {
  if (auto f = GetEnv("NETRC"); f && !f->empty()) return *f;
  if (const std::string home = HomeFolder(); !home.empty()) return home + "/.netrc";
  return {};
}

int StartNetwork(std::string& description) {
  GlobalInit();
  description = curl_version();
  return 0;
}

void StopNetwork() {}

namespace detail {
int SystemResolveIPv4(const char* host, unsigned char addr[4]) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &list) != 0 || !list) return -1;
  const auto* in = reinterpret_cast<const sockaddr_in*>(list->ai_addr);
  std::memcpy(addr, &in->sin_addr.s_addr, 4);
  freeaddrinfo(list);
  return 0;
}
}  // namespace detail

// --- Session --------------------------------------------------------------

struct FtpSession::Impl {
  CURL* pCurl = nullptr;
  char szError[CURL_ERROR_SIZE] = {};
};

FtpSession::FtpSession() : m_pImpl(std::make_unique<Impl>()) {
  GlobalInit();
  m_pImpl->pCurl = curl_easy_init();
}

FtpSession::~FtpSession() {
  if (m_pImpl->pCurl) curl_easy_cleanup(m_pImpl->pCurl);
}

int FtpSession::IsOpen() const { return m_pImpl->pCurl ? 1 : 0; }

// --- Connection -----------------------------------------------------------

struct FtpConnection::Impl {
  FtpSession::Impl& session;
  FtpAccount account;
  FtpOptions options;
  std::string txtBase;  // "ftp://host:port/"
  curl_slist* pResolve = nullptr;

  Impl(FtpSession::Impl& s, const FtpAccount& a, const FtpOptions& o) : session(s), account(a), options(o) {
    // The account goes into the address (escaped): libcurl looks its netrc
    // password up only for a login named there.
    std::string login;
    if (!account.txtUser.empty()) {
      if (char* user = curl_easy_escape(s.pCurl, account.txtUser.c_str(), static_cast<int>(account.txtUser.size()))) {
        login = std::string(user) + "@";
        curl_free(user);
      }
    }
    txtBase = "ftp://" + login + account.txtHost + ":" + std::to_string(options.nPort) + "/";
    // The name stays in the address so that netrc entries match it; the
    // connection itself goes to the address looked up before.
    if (account.txtHost != account.txtAddress) {
      const std::string pin = account.txtHost + ":" + std::to_string(options.nPort) + ":" + account.txtAddress;
      pResolve = curl_slist_append(nullptr, pin.c_str());
    }
  }
  ~Impl() { curl_slist_free_all(pResolve); }

  // Resets the handle to this connection's options for one request of `url`.
  CURL* Prepare(const std::string& url, bool noBody) {
    CURL* h = session.pCurl;
    curl_easy_reset(h);
    session.szError[0] = 0;
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, session.szError);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(options.nConnectTimeout));
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(options.nReplyTimeout));
    curl_easy_setopt(h, CURLOPT_ACCEPTTIMEOUT_MS, 1000L * options.nReplyTimeout);
    if (pResolve) curl_easy_setopt(h, CURLOPT_RESOLVE, pResolve);
    if (!options.bPassive) curl_easy_setopt(h, CURLOPT_FTPPORT, "-");
    if (account.txtUser.empty() || !account.txtPassword.empty()) {
      curl_easy_setopt(h, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
      if (!account.txtUser.empty()) curl_easy_setopt(h, CURLOPT_PASSWORD, account.txtPassword.c_str());
    } else {
      curl_easy_setopt(h, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_OPTIONAL));
      if (!account.txtNetrcFile.empty()) curl_easy_setopt(h, CURLOPT_NETRC_FILE, account.txtNetrcFile.c_str());
    }
    if (noBody) {
      curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
      // What libcurl reports about the file comes as body text: drop it.
      curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Discard);
    }
    return h;
  }

  int Fail(CURLcode rc, FtpError& err) {
    long reply = 0;
    curl_easy_getinfo(session.pCurl, CURLINFO_RESPONSE_CODE, &reply);
    err.nReply = reply >= 400 ? static_cast<int>(reply) : 0;
    err.nCode = err.nReply ? err.nReply : static_cast<int>(rc);
    err.txtMessage = session.szError[0] ? session.szError : curl_easy_strerror(rc);
    err.eKind = KindOf(rc, reply);
    return -1;
  }

  int Request(const std::string& url, FtpError& err) {
    const CURLcode rc = curl_easy_perform(Prepare(url, true));
    return rc == CURLE_OK ? 0 : Fail(rc, err);
  }

  std::string FolderUrl(const std::string& folder) {
    std::string path = EncodePath(session.pCurl, folder);
    return path.empty() ? txtBase : txtBase + path + "/";
  }
};

FtpConnection::FtpConnection(FtpSession& session, const FtpAccount& account, const FtpOptions& options)
    : m_pImpl(std::make_unique<Impl>(*session.m_pImpl, account, options)) {}

FtpConnection::~FtpConnection() = default;

int FtpConnection::Open(FtpError& err) { return m_pImpl->Request(m_pImpl->txtBase, err); }

int FtpConnection::ChangeDir(const std::string& folder, FtpError& err) {
  return m_pImpl->Request(m_pImpl->FolderUrl(folder), err);
}

long long FtpConnection::Download(const std::string& folder, const std::string& remoteName, FtpSink& sink,
                                  FtpError& err) {
  Impl& c = *m_pImpl;
  char* name = curl_easy_escape(c.session.pCurl, remoteName.c_str(), static_cast<int>(remoteName.size()));
  if (!name) {
    err = FtpError{0, 0, "Out of memory"};
    return -1;
  }
  const std::string url = c.FolderUrl(folder) + name;
  curl_free(name);

  // The size (and time) first, so that the progress has a whole, a cut
  // transfer that the server reports as complete is still caught, and the
  // sink can tell whether what it holds is still part of the same file.
  FtpFileInfo remote;
  CURL* query = c.Prepare(url, true);
  curl_easy_setopt(query, CURLOPT_FILETIME, 1L);
  if (curl_easy_perform(query) == CURLE_OK) {
    curl_off_t size = -1, time = -1;
    if (curl_easy_getinfo(query, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size) == CURLE_OK) remote.nSize = size;
    if (curl_easy_getinfo(query, CURLINFO_FILETIME_T, &time) == CURLE_OK) remote.nTime = time;
  }

  const long long from = sink.Begin(remote);
  if (from < 0) {
    err = FtpError{0, 0, "The download was refused before it began", FtpFailure::kLocal};
    return -1;
  }
  Transfer transfer{&sink};
  CURL* h = c.Prepare(url, false);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteToSink);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_BUFFERSIZE, 256L * 1024);  // fewer, larger writes
  if (from > 0) curl_easy_setopt(h, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(from));
  StallWatch watch{&transfer, std::chrono::seconds(c.options.nStallTimeout)};
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &CheckStall);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &watch);
  const CURLcode rc = curl_easy_perform(h);
  if (rc != CURLE_OK && watch.bStalled) {
    err = FtpError{CURLE_OPERATION_TIMEDOUT, 0, "No data for " + std::to_string(c.options.nStallTimeout) + " seconds",
                   FtpFailure::kStalled};
    return -1;
  }
  if (rc != CURLE_OK) return c.Fail(rc, err);
  return transfer.nReceived;
}

}  // namespace karvel::platform
