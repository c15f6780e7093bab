// The record beside a download's part file: what the server said of the
// file when the part was begun (its size and time), so that a later
// download goes on from the part only while the server's file is still the
// same. Two lines of text: "size <bytes>" and "time <seconds since 1970>"
// (-1 when the server gave none). Internal: included by net/ only.
#pragma once

#include <cstdio>
#include <string>

#include "karvel/platform/FtpClient.h"

namespace karvel::netdetail {

inline std::string FormatPartRecord(const platform::FtpFileInfo& remote) {
  return "size " + std::to_string(remote.nSize) + "\ntime " + std::to_string(remote.nTime) + "\n";
}

// True when `text` is a record of a file with a known size; `remote` then
// holds it. Anything else (empty, cut short, extra text) is no record.
inline bool ParsePartRecord(const std::string& text, platform::FtpFileInfo& remote) {
  long long size = -1, time = -1;
  int end = 0;
  if (std::sscanf(text.c_str(), "size %19lld\ntime %19lld\n%n", &size, &time, &end) != 2) return false;
  if (end <= 0 || static_cast<std::size_t>(end) != text.size() || size < 0 || time < -1) return false;
  if (FormatPartRecord(platform::FtpFileInfo{size, time, true}) != text) return false;
  remote = platform::FtpFileInfo{size, time, true};
  return true;
}

}  // namespace karvel::netdetail
