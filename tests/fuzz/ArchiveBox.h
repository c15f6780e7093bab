// What the archive fuzz targets share: a fresh folder for each input, deep
// below the scratch root, holding the archive and an empty destination,
// and the check that extraction put nothing anywhere else.
//
// The targets let the allocator fail in place of aborting (a damaged
// archive may ask for blocks of many gigabytes): such input must end as a
// failed extraction, like any other damage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

namespace karvel::fuzz {

// An input of an archive target: one byte of options, then the archive;
// an input that begins with the RAR signature is an archive as it stands,
// with options 0, so archives from anywhere serve as seeds.
struct ArchiveInput {
  ArchiveInput(const std::uint8_t* data, std::size_t size);
  std::uint8_t options = 0;
  std::string archive;
};

class ArchiveBox {
 public:
  // Writes `bytes` as the archive of a new box, with an empty destination.
  explicit ArchiveBox(const std::string& bytes);

  const std::string& archive() const { return archive_; }
  const std::string& dest() const { return dest_; }

  // The regular files and links below the destination.
  std::set<std::string> Files() const;
  // Stops the run unless everything outside the destination is as it was,
  // and every link below it has a relative target without "..".
  void CheckContained() const;
  // Stops the run unless the destination is empty and nothing was left
  // beside it.
  void CheckUntouched() const;

 private:
  std::filesystem::path box_;
  std::string archive_, dest_;
  std::set<std::string> before_;  // the scratch root outside the box
};

}  // namespace karvel::fuzz
