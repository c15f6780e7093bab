// Writes the seed archives of the archive fuzz targets with the project's
// own writer: make_fuzz_seeds FOLDER makes FOLDER/<target>/<seed> files,
// each an option byte (ArchiveBox.h) and an archive.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/RarWriter.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using karvel::test::RarWriter;

namespace {

struct Seed {
  const char* name;
  std::function<void(RarWriter&)> fill;
};

// Each fill adds its entries to a fresh writer; main calls Finish, so a fill must not.
const Seed kSeeds[] = {
    {"empty", [](RarWriter&) {}},
    {"one_file", [](RarWriter& w) { w.AddFile("a.txt", "hello\n", 0644, 1700000000); }},
    {"tree",
     [](RarWriter& w) {
       w.AddDir("d", 0755, 1700000000);
       // Folder d/e gets no entry of its own here, only the file below it.
       w.AddFile("d/e/f.bin", std::string(300, '\x5a'), 0600, 1600000000);
       w.AddFile("top.txt", "top");
     }},
    {"links",
     [](RarWriter& w) {
       w.AddFile("t.txt", "target");
       w.AddSymlink("l", "t.txt");
       // Unlike l, whose target is an entry of this archive, this link points above the folder
       // that holds it.
       w.AddSymlink("up", "../x");
     }},
    {"hostile",
     [](RarWriter& w) {
       // The next two names both end one level above the destination: a/../../y goes down one
       // folder and up two. The plain ok.txt follows them.
       w.AddFile("../x", "escaped");
       w.AddFile("a/../../y", "escaped");
       w.AddFile("ok.txt", "fine");
     }},
    {"long_name", [](RarWriter& w) { w.AddFile(std::string(300, 'n') + "/f", "x"); }},
};

bool Write(const fs::path& file, char options, const std::string& archive) {
  std::ofstream out(file, std::ios::binary);
  out.put(options);
  out << archive;
  return static_cast<bool>(out);
}

}  // namespace

namespace karvel::test {
const fs::path& TestRoot() {
  static const fs::path root = fs::temp_directory_path();
  return root;
}
}  // namespace karvel::test

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
    return 2;
  }
  const fs::path out = argv[1];
  const fs::path scratch = out / "scratch.rar";
  // These calls also create FOLDER itself, which must exist before the scratch archive is written
  // into it.
  fs::create_directories(out / "unpack_module");
  fs::create_directories(out / "rar_unpacker");
  for (const Seed& s : kSeeds) {
    {
      // The inner block destroys the writer before the archive is read back and before the next
      // seed reuses the same path.
      RarWriter w(scratch.string());
      s.fill(w);
      if (!w.Finish()) {
        std::fprintf(stderr, "make_fuzz_seeds: cannot write %s: %s\n", s.name, w.error().c_str());
        return 1;
      }
    }
    // One archive serves eight files: tree becomes unpack_module/tree.0 to tree.5 and
    // rar_unpacker/tree.0 and tree.1. The suffix is a decimal digit, while the byte Write puts
    // first is the raw value, such as 3.
    const std::string archive = karvel::test::ReadAll(scratch.string());
    // Module options: bit 0 the store-only module, bit 1 listing, bit 2 testing.
    for (char options : {0, 1, 2, 3, 4, 5})
      if (!Write(out / "unpack_module" / (std::string(s.name) + "." + std::to_string(options)), options, archive))
        return 1;
    for (char options : {0, 1})
      if (!Write(out / "rar_unpacker" / (std::string(s.name) + "." + std::to_string(options)), options, archive))
        return 1;
  }
  fs::remove(scratch);
  return 0;
}
