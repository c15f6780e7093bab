// archive_rarwrite [--keep-links] FOLDER OUTPUT.rar
//
// Packs everything below FOLDER (names relative to it) into a store-only
// RAR 5 archive. Symbolic links are followed unless --keep-links is given;
// links that lead nowhere are left out (their number goes to standard
// error). Exits 0 on success, 1 on failure (the reason on standard error,
// and no output file left), 2 on a bad command line.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/RarWriter.h"

int main(int argc, char** argv) {
  bool keepLinks = false;
  int i = 1;
  if (i < argc && std::strcmp(argv[i], "--keep-links") == 0) {
    keepLinks = true;
    ++i;
  }
  if (argc - i != 2) {
    std::fprintf(stderr, "usage: %s [--keep-links] FOLDER OUTPUT.rar\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[i], output = argv[i + 1];
  bool good;
  std::string why;
  int skipped;
  {
    karvel::test::RarWriter writer(output);
    good = writer.AddTree(folder, keepLinks) && writer.Finish();
    why = writer.error();
    skipped = writer.skipped();
  }
  if (!good) {
    std::error_code ec;
    std::filesystem::remove(output, ec);
    std::fprintf(stderr, "archive_rarwrite: %s\n", why.c_str());
    return 1;
  }
  if (skipped)
    std::fprintf(stderr, "archive_rarwrite: %d symbolic link(s) left out: their targets do not exist\n", skipped);
  return 0;
}
