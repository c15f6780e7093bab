// A small writer of store-only RAR 5 archives, for tests, benchmarks and the
// demo: one volume, no compression, no encryption, Unix file attributes, a
// CRC32 for every header and every file's data. Names are written exactly
// as given (UTF-8, '/' separators), so tests can make hostile archives.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "karvel/archive/module/Crc32.h"

namespace karvel::test {

using module::Crc32;

class RarWriter {
 public:
  // Creates `path` and writes the signature and the main header; on failure
  // ok() is false and every call fails.
  explicit RarWriter(const std::string& path);
  // Closes the file; an archive without Finish has no end-of-archive header.
  ~RarWriter();
  RarWriter(const RarWriter&) = delete;
  RarWriter& operator=(const RarWriter&) = delete;

  bool ok() const { return file_ != nullptr && error_.empty(); }
  // Why the last call failed; "" when none did.
  const std::string& error() const { return error_; }

  // A file holding `data`, with permission bits `mode` and time `mtime`
  // (seconds since 1970).
  bool AddFile(const std::string& name, const std::string& data, unsigned mode = 0644, std::uint32_t mtime = 0);
  // A file whose data is read from `source` as it is written, so files of
  // any size pass through a fixed buffer.
  bool AddFileFrom(const std::string& name, const std::string& source, unsigned mode, std::uint32_t mtime);
  bool AddDir(const std::string& name, unsigned mode = 0755, std::uint32_t mtime = 0);
  bool AddSymlink(const std::string& name, const std::string& target);

  // A header of any kind: `body` from the header type on (the CRC and size
  // are put in front), then `data` as its data area. For damaged archives.
  bool AddHeader(const std::string& body, const std::string& data = "");
  // `v` in the archive's variable-length integer form.
  static std::string Vint(std::uint64_t v);

  // Everything below `folder`, names relative to it, in name order. Symbolic
  // links are followed (their targets are stored) unless `keepLinks`; links
  // that lead nowhere are left out and counted in skipped().
  bool AddTree(const std::string& folder, bool keepLinks = false);
  int skipped() const { return skipped_; }

  // Writes the end-of-archive header and closes the file.
  bool Finish();

 private:
  struct Entry;
  bool WriteHeader(const std::string& body);
  bool WriteEntry(const Entry& e, std::string* headerOut);
  bool Fail(const std::string& why);
  bool AddTreeBelow(const std::string& root, const std::string& rel, bool keepLinks, int depth);

  std::FILE* file_ = nullptr;
  std::string path_;
  std::string error_;
  int skipped_ = 0;
};

}  // namespace karvel::test
