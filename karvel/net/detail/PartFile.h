// The download's commit policy, beside the FTP manager that uses it: the
// bytes go to "<target>.part" (through the write seam), which replaces the
// target only when the whole file arrived: closed without error and, when
// the server gave a size, of that size. The replacement is the library's
// one save rule (platform/ReplacementFile.h, ReplaceWith): the part file is
// committed to disk, takes the target's mode, is renamed over it (a link
// followed, a device written in place) and the folder is committed. Destroying an uncommitted part file
// removes it, so a failed download leaves the old target as it was and no
// partial file. Internal: included by net/*.cpp only, never installed.
#pragma once

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "karvel/platform/FileSystem.h"
#include "karvel/platform/FtpClient.h"
#include "karvel/platform/ReplacementFile.h"
#include "karvel/platform/StdioFile.h"

namespace karvel::detail {

class PartFile final : public platform::FtpSink {
 public:
  // `progress` (may be empty) hears the bytes received and the whole size
  // (-1 unknown): once per percent of a known size, else once per MiB, and
  // at the end.
  PartFile(std::string nativeTarget, std::function<void(long long done, long long total)> progress)
      : m_txtTarget(std::move(nativeTarget)), m_txtPart(m_txtTarget + ".part"), m_fnProgress(std::move(progress)) {}
  ~PartFile() override {
    if (m_pFile) platform::CloseFile(m_pFile);
    if (m_bOpened && !m_bCommitted) platform::RemoveFileIfPresent(m_txtPart.c_str());
  }
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;

  bool Begin(long long total) override {
    m_nTotal = total;
    errno = 0;
    m_pFile = platform::OpenFile(m_txtPart.c_str(), "wb");
    m_bOpened = m_pFile != nullptr;
    return m_bOpened || Failed(errno ? errno : -1, "Cannot write " + m_txtPart);
  }

  bool Write(const char* data, std::size_t size) override {
    if (!m_pFile) return false;
    errno = 0;
    if (platform::WriteBytes(m_pFile, data, size) != size) return Failed(errno, "Cannot write " + m_txtPart);
    m_nDone += static_cast<long long>(size);
    Report(false);
    return true;
  }

  // Closes the part file, checks its size and renames it over the target.
  // 0, or -1 with `err` filled.
  int Commit(platform::FtpError& err) {
    if (!m_pFile) return Fail(err, m_nOpenError, "Cannot write " + m_txtPart);
    const bool closed = platform::CloseFile(std::exchange(m_pFile, nullptr)) == 0;
    if (!closed) return Fail(err, errno, "Cannot write " + m_txtPart);
    if (m_nTotal >= 0 && m_nDone != m_nTotal)
      return Fail(err, 0, "Received " + std::to_string(m_nDone) + " of " + std::to_string(m_nTotal) + " bytes");
    if (std::string failure;
        platform::ReplacementFile::ReplaceWith(m_txtPart.c_str(), m_txtTarget.c_str(), failure) != 0)
      return Fail(err, errno, "Cannot replace " + m_txtTarget + ": " + failure);
    m_bCommitted = true;
    Report(true);
    return 0;
  }

  // What stopped the download on this side (Begin or Write refused), if anything.
  const platform::FtpError* Failure() const { return m_bFailed ? &m_failure : nullptr; }

 private:
  bool Failed(int code, std::string text) {
    m_bFailed = true;
    m_nOpenError = code;
    m_failure = platform::FtpError{code, 0, std::move(text)};
    return false;
  }
  static int Fail(platform::FtpError& err, int code, std::string text) {
    err = platform::FtpError{code, 0, std::move(text)};
    return -1;
  }
  void Report(bool force) {
    if (!m_fnProgress || m_nDone == m_nReported) return;
    const long long step = m_nTotal > 0 ? (m_nTotal + 99) / 100 : (1LL << 20);
    if (!force && m_nReported >= 0 && m_nDone - m_nReported < step) return;
    m_nReported = m_nDone;
    m_fnProgress(m_nDone, m_nTotal);
  }

  std::string m_txtTarget;
  std::string m_txtPart;
  std::function<void(long long, long long)> m_fnProgress;
  long long m_nTotal = -1;
  long long m_nDone = 0;
  long long m_nReported = -1;
  std::FILE* m_pFile = nullptr;
  int m_nOpenError = 0;
  bool m_bOpened = false;
  bool m_bCommitted = false;
  bool m_bFailed = false;
  platform::FtpError m_failure;
};

}  // namespace karvel::detail
