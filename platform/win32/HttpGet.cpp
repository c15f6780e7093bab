/*
 * Fetches web pages into a string through WinINet. The constructor opens the session and sets its
 * timeouts, Get reads one page through it, and the destructor closes it. Without a session, Get
 * answers kNoSession. SeamGet is asked before the address is checked or the network used, and can
 * supply the result itself.
 */
#include "karvel/platform/HttpGet.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <cstring>

namespace karvel::platform {
namespace detail {
bool SeamGet(const char* url, std::size_t maxBytes, std::string& body, int& rc);
}  // namespace detail
namespace {
// InternetOpenUrlA takes other schemes too, such as ftp, so the prefix is checked first, in either
// letter case.
bool IsWebAddress(const char* url) {
  return url && (_strnicmp(url, "http://", 7) == 0 || _strnicmp(url, "https://", 8) == 0);
}
}  // namespace

HttpSession::HttpSession(const char* agent, int timeoutMs) : m_nTimeoutMs(timeoutMs > 0 ? timeoutMs : 1) {
  HINTERNET h = InternetOpenA(agent ? agent : "", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!h) return;
  DWORD ms = static_cast<DWORD>(m_nTimeoutMs);
  InternetSetOptionA(h, INTERNET_OPTION_CONNECT_TIMEOUT, &ms, sizeof ms);
  InternetSetOptionA(h, INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, sizeof ms);
  InternetSetOptionA(h, INTERNET_OPTION_SEND_TIMEOUT, &ms, sizeof ms);
  m_pHandle = h;
}

HttpSession::~HttpSession() {
  if (m_pHandle) InternetCloseHandle(static_cast<HINTERNET>(m_pHandle));
}

int HttpSession::IsOpen() const { return m_pHandle ? 1 : 0; }

int HttpSession::Get(const char* url, std::size_t maxBytes, std::string& body) {
  body.clear();
  if (!m_pHandle) return kNoSession;
  if (int rc = kOk; detail::SeamGet(url, maxBytes, body, rc)) return rc;
  if (!IsWebAddress(url)) return kNotOpened;
  HINTERNET page = InternetOpenUrlA(static_cast<HINTERNET>(m_pHandle), url, nullptr, static_cast<DWORD>(-1),
                                    INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 777);
  if (!page) return kNotOpened;
  DWORD status = 0, len = sizeof status;
  // A 404 counts as not opened, and its error page never reaches body. If no status can be read,
  // the page is read as usual.
  if (HttpQueryInfoA(page, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &len, nullptr) &&
      status >= 400) {
    InternetCloseHandle(page);
    return kNotOpened;
  }
  int rc = kOk;
  char buf[4096];
  while (body.size() < maxBytes) {
    DWORD got = 0;
    // With maxBytes at 5000, a full first read of 4096 leaves 904 to ask for. A longer page is cut
    // there and still gives kOk.
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(sizeof buf, maxBytes - body.size()));
    if (!InternetReadFile(page, buf, want, &got)) {
      // What arrived before the failure stays in body.
      rc = kNotRead;
      break;
    }
    if (got == 0) break;
    body.append(buf, got);
  }
  InternetCloseHandle(page);
  return rc;
}

}  // namespace karvel::platform
