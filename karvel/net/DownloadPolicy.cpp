#include "karvel/net/DownloadPolicy.h"

namespace karvel {

namespace {

// Kinds that count together: a server that cuts one transfer and stalls the
// next is failing the same transfer again.
int Group(DownloadFailure kind) {
  return kind == DownloadFailure::kTransferStalled ? static_cast<int>(DownloadFailure::kTransferCut)
                                                   : static_cast<int>(kind);
}

}  // namespace

int CDownloadPolicy::Budget(DownloadFailure kind) {
  switch (kind) {
    case DownloadFailure::kUnreachable: return 0;
    case DownloadFailure::kSetting:
    case DownloadFailure::kLoginRefused:
    case DownloadFailure::kFolderRefused:
    case DownloadFailure::kDamagedArchive: return 1;
    case DownloadFailure::kTransferCut:
    case DownloadFailure::kTransferStalled:
    case DownloadFailure::kIncomplete:
    case DownloadFailure::kWrongDigest:
    case DownloadFailure::kOther: return 2;
  }
  return 2;
}

bool CDownloadPolicy::Note(DownloadFailure kind, const std::string& subject) {
  const int budget = Budget(kind);
  if (budget == 0) return false;
  Count& count = m_counts[Group(kind)];
  if (count.subject != subject) count = Count{subject, 0};
  if (++count.n >= budget) m_bStopped = true;
  return m_bStopped;
}

}  // namespace karvel
