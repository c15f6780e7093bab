// The download's commit policy, beside the FTP manager that uses it: the
// bytes go to "<target>.part" (through the write seam), which replaces the
// target only when the whole file arrived: closed without error and, when
// the server gave a size, of that size. The replacement is the library's
// one save rule (platform/ReplacementFile.h, ReplaceWith): the part file is
// committed to disk, takes the target's mode, is renamed over it (a link
// followed, a device written in place) and the folder is committed. Destroying an uncommitted part file
// removes it, so a failed download leaves the old target as it was and no
// partial file, unless the manager keeps it (Keep) after the server or the
// network ended the transfer: the part then stays with its record
// ("<target>.part.info", PartRecord.h), and the next download of the same
// file (the same folder and name on the server) goes on from its end, as
// long as the server's file still has the recorded size and time. Internal: included by net/*.cpp only.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "karvel/net/detail/PartRecord.h"
#include "karvel/platform/FileSystem.h"
#include "karvel/platform/FtpClient.h"
#include "karvel/platform/PositionedRead.h"
#include "karvel/platform/ReplacementFile.h"
#include "karvel/platform/StdioFile.h"

namespace karvel::detail {

class PartFile final : public platform::FtpSink {
 public:
  // `progress` (may be empty) hears the bytes received and the whole size
  // (-1 unknown): once per percent of a known size, else once per MiB, and
  // at the end. `source` names the server's file (folder and name). With
  // `mayResume` false the download starts at byte 0 even where a part could
  // be continued.
  PartFile(std::string nativeTarget, std::string source, std::function<void(long long done, long long total)> progress,
           bool mayResume = true)
      : m_txtTarget(std::move(nativeTarget)),
        m_txtSource(std::move(source)),
        m_txtPart(m_txtTarget + ".part"),
        m_txtRecord(m_txtPart + ".info"),
        m_fnProgress(std::move(progress)),
        m_bMayResume(mayResume) {}
  ~PartFile() override {
    if (m_pFile) platform::CloseFile(std::exchange(m_pFile, nullptr));
    if (m_bOpened && !m_bCommitted && !m_bKept) Discard();
  }
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;

  long long Begin(const platform::FtpFileInfo& remote) override {
    m_nTotal = remote.nSize;
    // The server is asked for the part's last bytes once more, and they must
    // come as the part has them: a server that ignores the restart and sends
    // the file from its start is caught before anything is appended. A part
    // that cannot be read back is begun anew.
    long long from = m_bMayResume ? ResumableBytes(remote) : 0;
    if (from > 0 && !ReadOverlap(from)) from = 0;
    errno = 0;
    m_pFile = platform::OpenFile(m_txtPart.c_str(), from > 0 ? "ab" : "wb");
    m_bOpened = m_pFile != nullptr;
    if (!m_bOpened) {
      Failed(errno ? errno : -1, "Cannot write " + m_txtPart);
      return -1;
    }
    m_nFrom = m_nDone = from;
    m_bRecorded = from > 0;
    if (std::string failure; from == 0 && remote.nSize >= 0)
      m_bRecorded =
          platform::ReplacementFile::Save(m_txtRecord.c_str(), FormatPartRecord({m_txtSource, remote}), failure) == 0;
    if (from == 0 && !m_bRecorded) platform::RemoveFileIfPresent(m_txtRecord.c_str());
    return from - static_cast<long long>(m_overlap.size());
  }

  // Keeps what arrived, with its record, for a later download to go on
  // from; only a part of a file whose size the server gave, with bytes in it.
  void Keep() { m_bKept = m_bRecorded && m_nDone > 0 && m_nTotal >= 0 && !m_bFailed; }
  // Removes the part and its record now.
  void Discard() {
    if (m_pFile) platform::CloseFile(std::exchange(m_pFile, nullptr));
    platform::RemoveFileIfPresent(m_txtPart.c_str());
    platform::RemoveFileIfPresent(m_txtRecord.c_str());
    m_bKept = false;
  }
  // The bytes taken from an earlier part (0 when the download began anew).
  long long ResumedFrom() const { return m_nFrom; }
  // True when the server, asked to go on from the part, sent other bytes.
  bool ResumeMismatch() const { return m_bResumeMismatch; }

  bool Write(const char* data, std::size_t size) override {
    if (!m_pFile) return false;
    if (m_nChecked < m_overlap.size()) {
      const std::size_t n = std::min(size, m_overlap.size() - m_nChecked);
      if (m_overlap.compare(m_nChecked, n, data, n) != 0) {
        m_bResumeMismatch = true;
        return Failed(0, "The server did not go on from the restart point");
      }
      m_nChecked += n;
      data += n;
      size -= n;
      if (size == 0) return true;
    }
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
    if (m_nTotal >= 0 && m_nDone != m_nTotal) {
      // Fewer bytes than the server gave: the transfer was cut, whatever the
      // transfer layer made of its end.
      Fail(err, 0, "Received " + std::to_string(m_nDone) + " of " + std::to_string(m_nTotal) + " bytes");
      if (m_nDone < m_nTotal) err.eKind = platform::FtpFailure::kCut;
      return -1;
    }
    if (std::string failure;
        platform::ReplacementFile::ReplaceWith(m_txtPart.c_str(), m_txtTarget.c_str(), failure) != 0)
      return Fail(err, errno, "Cannot replace " + m_txtTarget + ": " + failure);
    m_bCommitted = true;
    platform::RemoveFileIfPresent(m_txtRecord.c_str());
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
  // The bytes of a part left by an earlier download that this one may go
  // on from: the part's size when its record names the server's file as it
  // is now (the same size, and the same time where the server gives one)
  // and the part is not longer than the file; else 0.
  long long ResumableBytes(const platform::FtpFileInfo& remote) const {
    if (!remote.bResumable || remote.nSize < 0) return 0;
    const platform::FileStatus part = platform::GetFileStatus(m_txtPart.c_str());
    if (!part.exists || part.isFolder || part.size <= 0 || part.size > remote.nSize) return 0;
    PartRecord recorded;
    if (!ParsePartRecord(ReadRecord(), recorded) || recorded.txtSource != m_txtSource) return 0;
    if (recorded.remote.nSize != remote.nSize || recorded.remote.nTime != remote.nTime) return 0;
    return part.size;
  }
  // The last bytes of the part before `from`, to compare with what the
  // server sends first.
  bool ReadOverlap(long long from) {
    constexpr long long kOverlap = 64LL * 1024;
    const long long n = std::min(from, kOverlap);
    m_overlap.assign(static_cast<std::size_t>(n), '\0');
    const int fd = platform::OpenForRead(m_txtPart.c_str());
    const long long got = fd < 0 ? -1 : platform::ReadAt(fd, m_overlap.data(), m_overlap.size(), from - n);
    if (fd >= 0) platform::CloseFd(fd);
    if (got == n) return true;
    m_overlap.clear();
    return false;
  }
  std::string ReadRecord() const {
    const int fd = platform::OpenForRead(m_txtRecord.c_str());
    if (fd < 0) return {};
    char buf[128];
    const long long n = platform::ReadFd(fd, buf, sizeof buf);
    platform::CloseFd(fd);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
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
  std::string m_txtSource;
  std::string m_txtPart;
  std::string m_txtRecord;
  std::function<void(long long, long long)> m_fnProgress;
  bool m_bMayResume;
  long long m_nTotal = -1;
  long long m_nFrom = 0;
  long long m_nDone = 0;
  long long m_nReported = -1;
  std::FILE* m_pFile = nullptr;
  int m_nOpenError = 0;
  bool m_bOpened = false;
  bool m_bCommitted = false;
  bool m_bKept = false;
  bool m_bRecorded = false;
  bool m_bFailed = false;
  bool m_bResumeMismatch = false;
  std::string m_overlap;  // the part's last bytes, sent again by the server
  std::size_t m_nChecked = 0;
  platform::FtpError m_failure;
};

}  // namespace karvel::detail
