// What the unpacker's tests share, whichever unpacking module they load: a
// fixture that points the module folder at one module and gives a fresh
// destination, the RAR corpus with its manifest, and the table of hostile
// entry names.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "karvel/archive/CRarUnpacker.h"
#include "karvel/platform/DynLib.h"
#include "karvel/platform/Seams.h"
#include "support/Platform.h"
#include "support/RarWriter.h"
#include "support/Sha256.h"
#include "support/TempDir.h"

namespace karvel::test {

// The folder of the RAR corpus, with a final '/': KARVEL_RAR_CORPUS when it
// is set, else the shared folder beside the project. The corpus is not part
// of the project; on Windows a POSIX path in the variable names the host's
// folder through Wine's drive for the host root.
inline std::string RarCorpus() {
  const char* env = std::getenv("KARVEL_RAR_CORPUS");
  std::string folder = env && *env ? env : KARVEL_DEFAULT_RAR_CORPUS;
  if (kWindows && folder.front() == '/') folder = "Z:" + folder;
  if (folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

inline bool HaveRarCorpus() { return std::filesystem::is_regular_file(RarCorpus() + "MANIFEST.tsv"); }

struct ManifestRow {
  std::string entry, size, digest;  // size "link": digest holds "-> target"
};

// MANIFEST.tsv of the fixtures: archive name -> what it unpacks to.
inline std::map<std::string, std::vector<ManifestRow>> ReadManifest() {
  std::map<std::string, std::vector<ManifestRow>> rows;
  std::ifstream in(RarCorpus() + "MANIFEST.tsv");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string archive;
    ManifestRow r;
    if (std::getline(s, archive, '\t') && std::getline(s, r.entry, '\t') && std::getline(s, r.size, '\t') &&
        std::getline(s, r.digest))
      rows[archive].push_back(r);
  }
  return rows;
}

// A fixture archive and whether it must unpack.
struct FixtureCase {
  const char* archive;
  bool good;
};

// A test name made from an archive's name.
inline std::string FixtureCaseName(const char* archive) {
  std::string n = archive;
  for (char& ch : n)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
}

struct HostileCase {
  const char* label;
  const char* name;
  const char* link;  // when set, `name` is a symbolic link to it
  const char* then;  // a file entry written after it (null: none)
};

inline const HostileCase kHostileNames[] = {
    {"dotdot", "../x", nullptr, nullptr},
    {"dotdot_inside", "a/../../x", nullptr, nullptr},
    {"backslash_dotdot", "a\\..\\..\\x", nullptr, nullptr},
    {"absolute", "/abs/x", nullptr, nullptr},
    {"drive", "C:x", nullptr, nullptr},
    {"drive_slash", "C:/x", nullptr, nullptr},
    {"link_absolute", "l", "/tmp", nullptr},
    {"link_up", "l", "../x", nullptr},
    {"link_up_hidden", "l", "sub/../../x", nullptr},
    {"through_link", "l", "sub", "l/x"},
    {"overwrite_link", "l", "ok.txt", "l"},
};

// Loads the module from `moduleDir` (the build's own module by default).
class RarTest : public ::testing::Test {
 protected:
  explicit RarTest(const char* moduleDir = KARVEL_MODULE_DIR) : moduleDir_(moduleDir) {}
  void SetUp() override {
    folder_.emplace(moduleDir_);
    ASSERT_EQ(0, folder_->Result());
  }
  void TearDown() override { folder_.reset(); }

  // A fresh destination "out/dest" whose parent holds nothing else.
  std::string MakeDest() {
    std::filesystem::remove_all(tmp_.path() / "out");
    std::filesystem::create_directories(tmp_.path() / "out" / "dest");
    return tmp_.Sub("out/dest");
  }
  // Names in the destination's parent (the destination itself included).
  std::set<std::string> Beside() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(tmp_.path() / "out"))
      names.insert(e.path().filename().string());
    return names;
  }
  // Everything below `folder`, as relative names.
  static std::set<std::string> Tree(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
      names.insert(e.path().lexically_relative(folder).generic_string());
    return names;
  }
  int Unpack(const std::string& archive, const std::string& dest, CTxt& err) {
    CRarUnpacker u;
    EXPECT_EQ(0, u.SetDestination(dest.c_str()));
    return u.Unpack(archive.c_str(), err);
  }
  // A failed unpack says why and leaves the destination and its parent as
  // they were (empty).
  void ExpectCleanFailure(int rc, const CTxt& err, const std::string& dest) {
    EXPECT_LT(rc, 0);
    EXPECT_TRUE(err.IsFilled());
    EXPECT_TRUE(Tree(dest).empty()) << "a failed unpack put files in place";
    EXPECT_EQ(Beside(), std::set<std::string>{"dest"}) << "temporary folders left behind";
  }

  // Unpacks fixture `c.archive`: what MANIFEST.tsv lists, or a clean failure.
  void CheckFixture(const FixtureCase& c) {
    const std::string dest = MakeDest();
    CTxt err;
    const int rc = Unpack(RarCorpus() + c.archive, dest, err);
    if (!c.good) {
      ExpectCleanFailure(rc, err, dest);
      return;
    }
    EXPECT_EQ(Beside(), std::set<std::string>{"dest"}) << "temporary folders left behind";
    ASSERT_EQ(0, rc) << err.operator const char*();
    const auto manifest = ReadManifest();
    ASSERT_TRUE(manifest.count(c.archive));
    for (const auto& row : manifest.at(c.archive)) {
      SCOPED_TRACE(row.entry);
      const std::filesystem::path p = std::filesystem::path(dest) / row.entry;
      if (row.size == "link") {
        ASSERT_TRUE(std::filesystem::is_symlink(p));
        EXPECT_EQ("-> " + std::filesystem::read_symlink(p).string(), row.digest);
      } else {
        ASSERT_TRUE(std::filesystem::is_regular_file(p));
        EXPECT_EQ(std::to_string(std::filesystem::file_size(p)), row.size);
        EXPECT_EQ(Sha256File(p.string()), row.digest);
      }
    }
  }

  // An archive with the hostile entry of `c` fails to extract and nothing
  // lands anywhere.
  void CheckHostileRefused(const HostileCase& c) {
    const std::string archive = tmp_.Sub("hostile.rar");
    {
      RarWriter w(archive);
      w.AddFile("ok.txt", "fine");
      w.AddDir("sub");
      if (c.link)
        w.AddSymlink(c.name, c.link);
      else
        w.AddFile(c.name, "escaped");
      if (c.then) w.AddFile(c.then, "escaped");
      ASSERT_TRUE(w.Finish()) << w.error();
    }
    const std::string dest = MakeDest();
    CTxt err;
    EXPECT_EQ(-3, Unpack(archive, dest, err));
    EXPECT_NE(std::string::npos, std::string(err).find("Extract Error: ")) << err.operator const char*();
    ExpectCleanFailure(-3, err, dest);
    EXPECT_FALSE(std::filesystem::exists(tmp_.path() / "x"));
  }

  TempDir tmp_;

 private:
  const char* moduleDir_;
  std::optional<platform::ScopedModuleFolder> folder_;
};

}  // namespace karvel::test

// Skips the rest of the test when the RAR corpus is absent, naming the
// folder looked at (scripts/test counts these skips by their first words).
#define KARVEL_NEEDS_RAR_CORPUS()                                                             \
  do {                                                                                        \
    if (!::karvel::test::HaveRarCorpus())                                                     \
      GTEST_SKIP() << "RAR corpus absent: no MANIFEST.tsv in " << ::karvel::test::RarCorpus() \
                   << " (set KARVEL_RAR_CORPUS to the folder of the RAR fixtures)";           \
  } while (0)
