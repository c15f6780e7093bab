#include "karvel/platform/FtpClient.h"

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

namespace karvel::platform {
namespace {
struct ResolveHook {
  std::mutex lock;
  ResolveSeam seam;
};
ResolveHook& TheHook() {
  static ResolveHook h;
  return h;
}
}  // namespace

int ResolveIPv4(const char* host, unsigned char addr[4]) {
  ResolveSeam seam;
  {
    auto& h = TheHook();
    std::lock_guard<std::mutex> g(h.lock);
    // Copied so that the seam runs unlocked and may itself call SetResolveSeam without deadlock.
    seam = h.seam;
  }
  if (!host || !*host) return -1;
  return seam ? seam(host, addr) : detail::SystemResolveIPv4(host, addr);
}

void SetResolveSeam(ResolveSeam seam) {
  auto& h = TheHook();
  std::lock_guard<std::mutex> g(h.lock);
  h.seam = std::move(seam);
}

// --- FtpFileSink ----------------------------------------------------------

FtpFileSink::FtpFileSink(std::string target, FtpProgress progress, long long total)
    : m_txtTarget(std::move(target)), m_txtTemp(m_txtTarget + ".part"),
      m_fnProgress(std::move(progress)), m_nTotal(total) {
  errno = 0;
  m_pFile = std::fopen(m_txtTemp.c_str(), "wb");
  if (!m_pFile) m_nOpenError = errno ? errno : -1;
}

FtpFileSink::~FtpFileSink() {
  if (m_pFile) std::fclose(m_pFile);
  if (!m_bCommitted) {
    std::error_code ec;
    std::filesystem::remove(m_txtTemp, ec);
  }
}

int FtpFileSink::Write(const char* data, std::size_t size) {
  if (!m_pFile) return 0;
  if (size && std::fwrite(data, 1, size, m_pFile) != size) return 0;
  m_nDone += static_cast<long long>(size);
  Report(false);
  return 1;
}

void FtpFileSink::Report(bool force) {
  if (!m_fnProgress || m_nDone == m_nReported) return;
  // One call per percent of a known size, else one per MiB.
  const long long step = m_nTotal > 0 ? (m_nTotal + 99) / 100 : (1LL << 20);
  if (!force && m_nReported >= 0 && m_nDone - m_nReported < step) return;
  m_nReported = m_nDone;
  m_fnProgress(m_nDone, m_nTotal);
}

int FtpFileSink::Commit(FtpError& err) {
  if (!m_pFile) {
    err.nCode = m_nOpenError;
    err.txtMessage = "Cannot write " + m_txtTemp;
    return -1;
  }
  const bool closed = std::fclose(m_pFile) == 0;
  m_pFile = nullptr;
  if (!closed) {
    err.nCode = errno;
    err.txtMessage = "Cannot write " + m_txtTemp;
    return -1;
  }
  if (m_nTotal >= 0 && m_nDone != m_nTotal) {
    err.nCode = 0;
    err.txtMessage = "Received " + std::to_string(m_nDone) + " of " + std::to_string(m_nTotal) + " bytes";
    return -1;
  }
  std::error_code ec;
  std::filesystem::rename(m_txtTemp, m_txtTarget, ec);
  if (ec) {
    err.nCode = ec.value();
    err.txtMessage = "Cannot rename " + m_txtTemp + ": " + ec.message();
    return -1;
  }
  m_bCommitted = true;
  Report(true);
  return 0;
}

}  // namespace karvel::platform
