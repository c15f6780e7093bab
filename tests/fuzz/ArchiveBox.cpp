/*
 * Gives a fuzz input its own folder, writes the archive there, and afterwards verifies where
 * extraction has put things. The constructor clears the previous box and records the names found
 * outside the new one; the checks take the same listing again and compare. The order is therefore
 * construct, extract, check. Boxes share one path, so only the latest is usable.
 */
#include "ArchiveBox.h"

#include <fstream>
#include <system_error>

#include "FuzzSupport.h"

// A failing allocation gives null to its caller instead of ending the
// process; blocks above 1 GiB fail as on a machine without that memory.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1:max_allocation_size_mb=1024"; }

namespace karvel::fuzz {
namespace fs = std::filesystem;
namespace {

// Everything below `root` except what lies below `skip`.
std::set<std::string> Listing(const fs::path& root, const fs::path& skip) {
  std::set<std::string> names;
  std::error_code ec;
  // Passing the error code keeps the walk from throwing; an error ends it with the names gathered
  // so far.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->path() == skip) {
      // The skipped folder is neither listed nor entered, so changes inside the box do not disturb
      // the comparison.
      it.disable_recursion_pending();
      continue;
    }
    names.insert(it->path().lexically_relative(root).generic_string());
  }
  return names;
}

// Extracted folders may lack owner permissions, which would block their removal. The root comes
// first because it must be readable before the walk can start. Links are left out, since changing
// permissions through one would reach its target.
void MakeWritable(const fs::path& root) {
  std::error_code ec;
  fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (!it->is_symlink(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
}

}  // namespace

ArchiveInput::ArchiveInput(const std::uint8_t* data, std::size_t size) {
  const std::string all(reinterpret_cast<const char*>(data), size);
  // The empty case belongs here because the other branch reads the first byte.
  if (all.rfind("Rar!", 0) == 0 || all.empty()) {
    archive = all;
  } else {
    options = data[0];
    archive = all.substr(1);
  }
}

ArchiveBox::ArchiveBox(const std::string& bytes) {
  // Five folders deep, so names going up with ".." stay in the scratch root.
  box_ = Scratch() / "work" / "a" / "b" / "c" / "d" / "box";
  std::error_code ec;
  // Permissions have to be restored before the old tree is deleted.
  MakeWritable(Scratch() / "work");
  fs::remove_all(Scratch() / "work" / "a", ec);
  fs::create_directories(box_ / "dest");
  archive_ = (box_ / "in.rar").string();
  dest_ = (box_ / "dest").string();
  // The temporary stream closes at the end of this statement, so the archive is fully written
  // before extraction opens it.
  std::ofstream(archive_, std::ios::binary) << bytes;
  // Taken after the folders exist, so the parents of the box count as already present.
  before_ = Listing(Scratch(), box_);
}

std::set<std::string> ArchiveBox::Files() const {
  std::set<std::string> names;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dest_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (!it->is_directory(ec) || it->is_symlink(ec))
      names.insert(it->path().lexically_relative(dest_).generic_string());
  return names;
}

void ArchiveBox::CheckContained() const {
  Check(Listing(Scratch(), box_) == before_, "extraction wrote outside the destination");
  std::set<std::string> beside;
  // The listing above leaves out the box, so its top level is checked separately; this catches a
  // name that climbs just one folder.
  for (const auto& e : fs::directory_iterator(box_)) beside.insert(e.path().filename().string());
  Check(beside == std::set<std::string>{"dest", "in.rar"}, "extraction left something beside the destination");
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dest_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_symlink(ec)) continue;
    const fs::path to = fs::read_symlink(it->path(), ec);
    Check(to.is_relative(), "extraction made a link with an absolute target");
    // Whole path components are compared: a/../b fails, while a name such as a..b passes.
    for (const auto& part : to) Check(part != "..", "extraction made a link that goes up with ..");
  }
}

void ArchiveBox::CheckUntouched() const {
  CheckContained();
  std::error_code ec;
  Check(fs::is_empty(dest_, ec), "a failed extraction left files in the destination");
}

}  // namespace karvel::fuzz
