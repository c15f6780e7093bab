/*
 * Fetches a page over HTTP or HTTPS into a string of limited size with libcurl. The constructor
 * sets the options that last for the session; Get adds those of one request, runs it and turns the
 * transfer result and HTTP status into one code. SeamGet is asked first, and when it returns true
 * its code is the answer and the network is not used.
 */
#include "karvel/platform/HttpGet.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>

namespace karvel::platform {
namespace detail {
bool SeamGet(const char* url, std::size_t maxBytes, std::string& body, int& rc);
}  // namespace detail
namespace {
struct Sink {
  std::string* body;
  std::size_t cap;
};

// libcurl takes a result other than the byte count as a write error. With a cap of 10, 8 bytes
// held and 5 arriving, 2 are appended and 0 is returned.
std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t n = size * count;
  const std::size_t room = sink->cap > sink->body->size() ? sink->cap - sink->body->size() : 0;
  sink->body->append(data, std::min(n, room));
  return n > room ? 0 : n;  // a full buffer ends the transfer
}

bool IsWebAddress(const char* url) {
  return url && (strncasecmp(url, "http://", 7) == 0 || strncasecmp(url, "https://", 8) == 0);
}

// Built as a function-local static, so the global setup runs once, before the first easy handle is
// made.
struct GlobalInit {
  GlobalInit() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};
}  // namespace

// A total timeout of 0 means no limit to libcurl, so values below 1 become 1 ms.
HttpSession::HttpSession(const char* agent, int timeoutMs) : m_nTimeoutMs(timeoutMs > 0 ? timeoutMs : 1) {
  static GlobalInit init;
  CURL* h = curl_easy_init();
  if (!h) return;
  curl_easy_setopt(h, CURLOPT_USERAGENT, agent ? agent : "");
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075500
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
  curl_easy_setopt(h, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_nTimeoutMs));
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(m_nTimeoutMs));
  curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
  m_pHandle = h;
}

HttpSession::~HttpSession() {
  if (m_pHandle) curl_easy_cleanup(static_cast<CURL*>(m_pHandle));
}

int HttpSession::IsOpen() const { return m_pHandle ? 1 : 0; }

int HttpSession::Get(const char* url, std::size_t maxBytes, std::string& body) {
  body.clear();
  if (!m_pHandle) return kNoSession;
  if (int rc = kOk; detail::SeamGet(url, maxBytes, body, rc)) return rc;
  if (!IsWebAddress(url)) return kNotOpened;
  CURL* h = static_cast<CURL*>(m_pHandle);
  Sink sink{&body, maxBytes};
  struct curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
  headers = curl_slist_append(headers, "Pragma: no-cache");
  curl_easy_setopt(h, CURLOPT_URL, url);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Write);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  const CURLcode rc = curl_easy_perform(h);
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  // The handle outlives this call, so it must let go of the list before the list is freed.
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
  curl_slist_free_all(headers);
  // A write error with a full body means the limit was reached: the cut page counts as success
  // unless the status is an error.
  if (rc == CURLE_WRITE_ERROR && body.size() >= maxBytes) return status >= 400 ? kNotOpened : kOk;
  // No response arrived at all, as when the connection failed.
  if (status == 0) return kNotOpened;
  if (status >= 400) return kNotOpened;
  return rc == CURLE_OK ? kOk : kNotRead;
}

}  // namespace karvel::platform
