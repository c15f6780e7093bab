// The record beside a download's part file: which file of the server the
// part is the start of (its folder and name there) and what the server said
// of it when the part was begun (its size and time), so that a later
// download goes on from the part only while the server's file is still the
// same. Three lines of text: "file <folder>/<name>", "size <bytes>" and
// "time <seconds since 1970>" (-1 when the server gave none). Internal:
// included by net/ only.
#pragma once

#include <cstdio>
#include <string>

#include "karvel/platform/FtpClient.h"

namespace karvel::detail {

struct PartRecord {
  std::string txtSource;  // folder and name on the server, without line breaks
  platform::FtpFileInfo remote;
};

inline std::string FormatPartRecord(const PartRecord& record) {
  return "file " + record.txtSource + "\nsize " + std::to_string(record.remote.nSize) + "\ntime " +
         std::to_string(record.remote.nTime) + "\n";
}

// True when `text` is a record of a file with a known size, exactly as
// FormatPartRecord writes it; `record` then holds it. Anything else (empty,
// cut short, extra text) is no record.
inline bool ParsePartRecord(const std::string& text, PartRecord& record) {
  if (text.rfind("file ", 0) != 0) return false;
  const std::size_t eol = text.find('\n');
  if (eol == std::string::npos) return false;
  long long size = -1, time = -1;
  int end = 0;
  const std::string rest = text.substr(eol + 1);
  if (std::sscanf(rest.c_str(), "size %19lld\ntime %19lld\n%n", &size, &time, &end) != 2) return false;
  if (end <= 0 || size < 0 || time < -1) return false;
  PartRecord parsed{text.substr(5, eol - 5), platform::FtpFileInfo{size, time, true}};
  if (parsed.txtSource.find('\r') != std::string::npos || FormatPartRecord(parsed) != text) return false;
  record = std::move(parsed);
  return true;
}

}  // namespace karvel::detail
