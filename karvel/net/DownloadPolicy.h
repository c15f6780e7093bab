// How often a download run tries, and when one more try cannot help.
//
// A download run (the runtime provisioning of one launcher run, over all its
// calls) makes at most kAttemptsPerCall attempts per call of at most
// kTriesPerAttempt downloads each. Beyond those counts every kind of failure
// has a budget for the whole run: the number of times the same failure (the
// same kind about the same subject: a file, a digest, a size) may happen
// before the run stops, since trying again would only repeat it, cost the
// download again, or (a refused login) lock the account on the server. A
// failure that may pass by itself (a server briefly unreachable) has no
// budget: only the counts above bound it. The budgets are:
//
//   refused login, missing or malformed setting, refused folder or file,
//   damaged archive (right digest, bad data)                             1
//   transfer cut or stalled (the two count together), incomplete file of
//   the same size, the same wrong digest, any other failure               2
//   server unreachable                                                  none
#pragma once

#include <map>
#include <string>

#include "karvel/Export.h"

namespace karvel {

enum class DownloadFailure {
  kUnreachable,      // no answer, a refused or lost connection, an unknown host
  kSetting,          // a setting the download needs is missing or malformed
  kLoginRefused,     // the server refused the account or its password
  kFolderRefused,    // the server refused the folder or the file
  kTransferCut,      // the server ended the transfer before the end of the file
  kTransferStalled,  // no data for the stall timeout
  kIncomplete,       // the whole file arrived, but it is too small
  kWrongDigest,      // the file arrived but does not match its digest
  kDamagedArchive,   // the digest matches but the archive cannot be unpacked
  kOther,            // anything else (a local file that cannot be written ...)
};

class KARVEL_API CDownloadPolicy {
 public:
  static constexpr int kAttemptsPerCall = 5;
  static constexpr int kTriesPerAttempt = 4;

  // How many failures of `kind` about one subject a run takes before it
  // stops; 0 when the kind has no budget.
  static int Budget(DownloadFailure kind);

  // Counts one failure of `kind` about `subject`. A failure of the same
  // group about another subject starts its count anew. True when this
  // failure used up the budget: the run is then stopped.
  bool Note(DownloadFailure kind, const std::string& subject);
  // Stops the run for a reason of the caller's.
  void Stop() { m_bStopped = true; }
  // True once the run is stopped: no further download or unpacking.
  bool Stopped() const { return m_bStopped; }

 private:
  struct Count {
    std::string subject;
    int n = 0;
  };
  std::map<int, Count> m_counts;  // by group of kinds
  bool m_bStopped = false;
};

}  // namespace karvel
