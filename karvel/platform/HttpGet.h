// Reading web pages over HTTP and HTTPS.
//
// One session per series of reads (the agent name and the time limit are
// the session's); every read is made anew, never from a cache. Only http://
// and https:// addresses are read, redirections included.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace karvel::platform {

class HttpSession {
 public:
  // Opens a session named `agent`; a read waits at most `timeoutMs` for the
  // connection and again for the whole transfer.
  HttpSession(const char* agent, int timeoutMs);
  ~HttpSession();
  HttpSession(const HttpSession&) = delete;
  HttpSession& operator=(const HttpSession&) = delete;

  // 1 when the session could be opened, else 0.
  int IsOpen() const;

  // Results of Get.
  static constexpr int kOk = 0;
  static constexpr int kNoSession = -1;  // the session is not open
  static constexpr int kNotOpened = -2;  // no connection, an address that is not http(s), or an HTTP error status
  static constexpr int kNotRead = -3;    // the transfer broke off or timed out after the page was opened

  // Reads `url` into `body`: at most `maxBytes` bytes, the rest of a longer
  // page is dropped (it is not an error).
  int Get(const char* url, std::size_t maxBytes, std::string& body);

 private:
  void* m_pHandle = nullptr;
  int m_nTimeoutMs = 0;
};

// Test seam: while it is set, Get of every open session hands the address
// to `get` instead of the network and returns its result, with the body cut
// to the session's limit. An empty function restores the network. Returns
// the seam it replaces.
using HttpGetSeam = std::function<int(const char* url, std::string& body)>;
HttpGetSeam SetHttpGetSeam(HttpGetSeam get);

}  // namespace karvel::platform
