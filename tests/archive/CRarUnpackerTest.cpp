/*
 * Runs CRarUnpacker on corpus archives, on archives written here with RarWriter, and with
 * different module folders put in place of the built one. Each test judges the return code, the
 * error text and what lies on disk afterwards. Unpack is expected to give 0 on success, -1 when
 * loading, opening or listing fails, and -3 when extraction itself fails. Paths come from the
 * shared fixture, whose temporary folder holds archives and destinations.
 */
#include "karvel/archive/CRarUnpacker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "archive/RarTestSupport.h"
#include "karvel/platform/DynLib.h"
#include "karvel/platform/Path.h"
#include "support/Platform.h"
#include "support/RarWriter.h"
#include "support/Sha256.h"
#include "support/TempDir.h"

namespace karvel {
namespace {

namespace fs = std::filesystem;
using test::FixtureCase;
using test::HostileCase;
using test::RarTest;
using test::RarWriter;
using test::TempDir;

// --- The real archives of the RAR corpus --------------------------------

// What the fixtures' README says must fail: encrypted, damaged, and folders
// carrying data. rar_multi_lzss_blocks.rar is a real archive whose data the
// reader delivers intact but then reports a CRC error for: a reported CRC
// error is never taken as success.
const FixtureCase kFixtureCases[] = {
    {"rar.rar", true},
    {"rar5_compressed.rar", true},
    {"rar5_hardlink.rar", true},
    {"rar5_multiple_files.rar", true},
    {"rar5_solid.rar", true},
    {"rar5_stored.rar", true},
    {"rar5_stored_manyfiles.rar", true},
    {"rar5_symlink.rar", true},
    {"rar5_unicode.rar", true},
    {"rar5_win32.rar", true},
    {"rar_binary_data.rar", true},
    {"rar_compress_best.rar", true},
    {"rar_compress_normal.rar", true},
    {"rar_filter.rar", true},
    {"rar4_encrypted_filenames.rar", false},
    {"rar_encryption_data.rar", false},
    {"rar5_encrypted.rar", false},
    {"rar5_truncated_huff.rar", false},
    {"rar_invalid1.rar", false},
    {"rar5_dirdata.rar", false},
    {"rar_multi_lzss_blocks.rar", false},
};

// Adds a table row as parameter to the shared fixture, which TEST_P needs; the plain TEST_F tests
// keep using RarTest itself.
class RarFixtureTest : public RarTest, public ::testing::WithParamInterface<FixtureCase> {};

TEST_P(RarFixtureTest, UnpacksAsTheManifestSaysOrFailsCleanly) {
  if (test::kWindows) GTEST_SKIP() << "the Windows module is the store-only reader (StoreFixtureTest covers it)";
  KARVEL_NEEDS_RAR_CORPUS();
  CheckFixture(GetParam());
}

// GoogleTest accepts only letters, digits and underscores in a parameter's name and wants each
// name once, so the archive's file name, which holds a dot, goes through FixtureCaseName.
INSTANTIATE_TEST_SUITE_P(Fixtures, RarFixtureTest, ::testing::ValuesIn(kFixtureCases),
                         [](const auto& info) { return test::FixtureCaseName(info.param.archive); });

TEST_F(RarTest, ListFillsTheTableOfContents) {
  KARVEL_NEEDS_RAR_CORPUS();
  CRarUnpacker u;
  // The same unpacker lists a second archive below. The count of 3 expected there also shows that
  // the 4 entries of this first listing do not remain in the table.
  ASSERT_TRUE(u.List((test::RarCorpus() + "rar5_multiple_files.rar").c_str()));
  ASSERT_EQ(4, u.m_arrEntries.GetSize());
  EXPECT_STREQ("test1.bin", u.m_arrEntries[0].m_strName);
  EXPECT_EQ(4096, u.m_arrEntries[0].m_nUnpSize);

  // Stored entries take their data plus a header; the entries together take
  // the whole archive.
  const std::string archive = tmp_.Sub("sizes.rar");
  {
    RarWriter w(archive);
    w.AddFile("a.txt", std::string(1000, 'a'));
    w.AddDir("d");
    w.AddFile("d/b.txt", std::string(70000, 'b'));
    ASSERT_TRUE(w.Finish());
  }
  ASSERT_TRUE(u.List(archive.c_str()));
  ASSERT_EQ(3, u.m_arrEntries.GetSize());
  long long total = 0;
  for (int i = 0; i < 3; ++i) {
    // Holds for the folder too: its unpacked size is 0, yet its header takes space. The upper
    // bound of 100 bytes keeps the header share small, so a.txt must report between 1001 and 1099.
    EXPECT_GT(u.m_arrEntries[i].m_nPackSize, u.m_arrEntries[i].m_nUnpSize);
    EXPECT_LT(u.m_arrEntries[i].m_nPackSize, u.m_arrEntries[i].m_nUnpSize + 100);
    total += u.m_arrEntries[i].m_nPackSize;
  }
  // The signature and the closing block belong to no file, so the sum reaches the archive's size
  // only when their bytes are counted with some entry.
  EXPECT_EQ(static_cast<long long>(fs::file_size(archive)), total);
}

// Unpacking leaves the same table of contents as listing, whether the
// listing runs beside the extraction or (verbose) before it.
TEST_F(RarTest, UnpackListsAsListDoes) {
  const std::string archive = tmp_.Sub("contents.rar");
  {
    RarWriter w(archive);
    w.AddFile("a.txt", std::string(1000, 'a'));
    w.AddDir("d");
    w.AddFile("d/b.txt", std::string(300000, 'b'));
    ASSERT_TRUE(w.Finish());
  }
  // This listing is the reference for both verbose settings; each pass uses a new unpacker, so no
  // table is carried over from the pass before.
  CRarUnpacker listed;
  ASSERT_TRUE(listed.List(archive.c_str()));
  ASSERT_EQ(3, listed.m_arrEntries.GetSize());
  for (int verbose : {0, 1}) {
    SCOPED_TRACE(verbose);
    CRarUnpacker u;
    u.m_nVerbose = verbose;
    ASSERT_EQ(0, u.SetDestination(MakeDest().c_str()));
    CTxt err;
    ASSERT_EQ(0, u.Unpack(archive.c_str(), err)) << err.operator const char*();
    // An ASSERT, because the loop below indexes both tables with one counter and a shorter
    // reference table would be read past its end.
    ASSERT_EQ(listed.m_arrEntries.GetSize(), u.m_arrEntries.GetSize());
    for (int i = 0; i < u.m_arrEntries.GetSize(); ++i) {
      EXPECT_STREQ(listed.m_arrEntries[i].m_strName, u.m_arrEntries[i].m_strName);
      EXPECT_EQ(listed.m_arrEntries[i].m_nPackSize, u.m_arrEntries[i].m_nPackSize);
      EXPECT_EQ(listed.m_arrEntries[i].m_nUnpSize, u.m_arrEntries[i].m_nUnpSize);
    }
  }
}

// --- Loading the module ----------------------------------------------------

TEST_F(RarTest, ModuleNamesAreTriedInOrderFromTheGivenFolderOnly) {
  KARVEL_NEEDS_RAR_CORPUS();
  // One working module serves all cases: it is copied under either name, so only the file name
  // decides whether it is found.
  const std::string built = std::string(KARVEL_MODULE_DIR) + "/" + platform::ModuleFileName("nvxzip");
  const std::string archive = test::RarCorpus() + "rar5_stored.rar";
  const std::string first = platform::ModuleFileName("nvxzip"), second = platform::ModuleFileName("nvxz");
  // When both names fail, the message begins with the second one, the last tried.
  const std::string notLoaded = "Load Error: " + second + " could not be loaded";
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // name, "module" or bytes
    const char* error;                                       // null: unpacks
  } cases[] = {
      {"none", {}, notLoaded.c_str()},
      {"second name only", {{second, "module"}}, nullptr},
      // A broken second module does not matter when the first loads.
      {"first name wins", {{first, "module"}, {second, "not a module"}}, nullptr},
      {"broken modules", {{first, "junk"}, {second, "junk"}}, notLoaded.c_str()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir folder;
    for (const auto& [name, what] : c.files) {
      if (what == "module")
        fs::copy_file(built, folder.path() / name);
      else
        folder.Write(name, what);
    }
    // Declared after `folder`, so it is destroyed first and the folder still exists for as long as
    // the module search points to it.
    platform::ScopedModuleFolder modules(folder.path().string().c_str());
    ASSERT_EQ(0, modules.Result());
    TempDir dest;
    CTxt err;
    const int rc = Unpack(archive, dest.path().string(), err);
    if (c.error) {
      EXPECT_EQ(-1, rc);
      // The load error names both files and the folder they were looked for in.
      const std::string text(err);
      // rfind with position 0 can match only at the start, so this is a prefix test: whatever the
      // message adds after the folder is not compared.
      EXPECT_EQ(
          text.rfind(
              std::string(c.error) + " (" + first + " and " + second + " looked for in " + platform::ModuleFolder(), 0),
          0u)
          << text;
    } else {
      EXPECT_EQ(0, rc) << err.operator const char*();
      EXPECT_TRUE(fs::exists(dest.path() / "helloworld.txt"));
    }
  }
}

TEST_F(RarTest, AModuleWithoutTheEntryPointsIsAClearError) {
  KARVEL_NEEDS_RAR_CORPUS();
  // Has to come before the unpacker: the module handle is checked right after construction, so the
  // folder must already be in place by then.
  platform::ScopedModuleFolder stub(KARVEL_STUB_MODULE_DIR);
  ASSERT_EQ(0, stub.Result());
  CRarUnpacker u;
  // The stub does load, so this failure differs from a missing module: the handle is set, and the
  // error comes from Unpack, naming an entry point that was not found.
  ASSERT_NE(nullptr, u.m_hDll);
  CTxt err;
  EXPECT_EQ(-1, u.Unpack((test::RarCorpus() + "rar5_stored.rar").c_str(), err));
  EXPECT_STREQ("Load Error: the unpacking module has no RARCloseArchive", err);
}

TEST_F(RarTest, OnlyAbsoluteModuleFoldersAreTaken) {
  EXPECT_EQ(-1, platform::SetModuleFolderSeam("relative/folder"));
  // The refused call must leave the earlier folder in force. ModulePath then has to answer with an
  // empty string for anything but a bare file name; "C:nvxzip.so" has no slash but still names a
  // drive.
  EXPECT_EQ(KARVEL_MODULE_DIR, platform::ModuleFolder());
  for (const char* bad : {"", ".", "..", "../nvxzip.so", "sub/nvxzip.so", "C:nvxzip.so"})
    EXPECT_EQ("", platform::ModulePath(bad)) << bad;
}

// --- Destination and archive paths ------------------------------------------

TEST_F(RarTest, MissingDestinationUnpacksBesideTheArchive) {
  KARVEL_NEEDS_RAR_CORPUS();
  fs::create_directories(tmp_.path() / "arc");
  fs::copy_file(test::RarCorpus() + "rar5_stored.rar", tmp_.path() / "arc/a.rar");
  CRarUnpacker u;
  // The refusal leaves the destination empty instead of keeping the missing folder, and an empty
  // destination makes Unpack use the archive's own folder, here "arc". A caller that ignores the
  // -1 therefore still gets its files, but in another place.
  EXPECT_EQ(-1, u.SetDestination(tmp_.Sub("nowhere").c_str()));
  EXPECT_TRUE(u.m_txtDest.IsEmpty());
  CTxt err;
  ASSERT_EQ(0, u.Unpack(tmp_.Sub("arc/a.rar").c_str(), err)) << err.operator const char*();
  EXPECT_TRUE(fs::exists(tmp_.path() / "arc/helloworld.txt"));
}

TEST_F(RarTest, DriveLetterPathsResolveUnderTheRoot) {
  KARVEL_POSIX_ONLY("drive letters resolve under the drive root; on Windows they are the real drives");
  KARVEL_NEEDS_RAR_CORPUS();
  CRarUnpacker u;
  const std::string native = platform::NativePath("C:/Lexorin/java");
  fs::create_directories(native);
  // Overwriting lets the copy succeed over a jre.rar left by a run that stopped at an ASSERT,
  // since a failed ASSERT leaves the test before the remove_all at its end.
  fs::copy_file(test::RarCorpus() + "rar5_stored.rar", native + "/jre.rar", fs::copy_options::overwrite_existing);
  // The destination is given with a trailing slash and the archive path with a drive letter; both
  // must resolve to the folder that NativePath gave above.
  ASSERT_EQ(0, u.SetDestination("C:/Lexorin/java/"));
  CTxt err;
  ASSERT_EQ(0, u.Unpack("C:/Lexorin/java/jre.rar", err)) << err.operator const char*();
  EXPECT_TRUE(fs::exists(native + "/helloworld.txt"));
  fs::remove_all(platform::NativePath("C:/Lexorin"));
}

TEST_F(RarTest, UnopenableArchivesNameThePath) {
  const std::string dest = MakeDest();
  const std::string notRar = tmp_.Write("plain.rar", "this is no archive");
  // A missing file and a file that is no archive are told apart.
  const std::pair<std::string, const char*> rows[] = {{tmp_.Sub("missing.rar"), "no such file"},
                                                      {notRar, "not a valid archive"},
                                                      {tmp_.path().string(), "a folder, not an archive"}};
  for (const auto& [archive, why] : rows) {
    CTxt err;
    EXPECT_EQ(-1, Unpack(archive, dest, err));
    // The whole message is compared, so the path must appear exactly as the caller gave it,
    // followed by the reason in parentheses.
    EXPECT_EQ("Open Error: Failed to open file: " + archive + " (" + why + ")", std::string(err));
  }
}

// Stored data whose bytes no longer match the CRC32 in their intact header
// fails the extraction with the entry named, whichever module unpacks it
// (this build's own and the store-only one), and nothing is put in place.
TEST_F(RarTest, DamagedStoredDataFailsWithTheEntryNamed) {
  const std::string good = tmp_.Sub("good.rar");
  {
    RarWriter w(good);
    w.AddFile("first.txt", "first");
    w.AddFile("second.bin", std::string(100000, 'x'));
    ASSERT_TRUE(w.Finish());
  }
  std::string bytes = test::ReadAll(good);
  // The archive ends with an 8-byte closing block, preceded by the 100000 data bytes of
  // second.bin; going back 5000 more lands well inside them. Flipping 0x20 turns 'x' (0x78) into
  // 'X' (0x58) and leaves sizes and headers as they were, so listing succeeds and only extraction
  // can fail.
  bytes[bytes.size() - 8 - 5000] ^= 0x20;  // inside second.bin's data
  const std::string damaged = tmp_.Write("damaged.rar", bytes);
  for (const char* module : {KARVEL_MODULE_DIR, KARVEL_STORE_MODULE_DIR}) {
    SCOPED_TRACE(module);
    ASSERT_EQ(0, platform::SetModuleFolderSeam(module));
    const std::string dest = MakeDest();
    CTxt err;
    // Unpacking the undamaged archive first shows that this module works, so the -3 below can come
    // only from the changed byte.
    const int rc = Unpack(good, dest, err);
    EXPECT_EQ(0, rc) << err.operator const char*();
    const std::string clean = MakeDest();
    EXPECT_EQ(-3, Unpack(damaged, clean, err));
    // The same CTxt served the successful call, so the exact comparison also shows that no earlier
    // text stays in front of the new error.
    EXPECT_EQ(std::string(err), "Extract Error: damaged data or checksum error: second.bin");
    ExpectCleanFailure(-3, err, clean);
  }
}

TEST_F(RarTest, VerboseLogsOneLinePerEntry) {
  if (test::kWindows) GTEST_SKIP() << "the archive is compressed and the Windows module is the store-only reader";
  KARVEL_NEEDS_RAR_CORPUS();
  // Both passes unpack into this one folder, so the second one also has to replace the files of
  // the first.
  const std::string dest = MakeDest();
  for (int verbose : {0, 1}) {
    CRarUnpacker u;
    u.m_nVerbose = verbose;
    ASSERT_EQ(0, u.SetDestination(dest.c_str()));
    CTxt err;
    ::testing::internal::CaptureStdout();
    const int rc = u.Unpack((test::RarCorpus() + "rar5_multiple_files.rar").c_str(), err);
    // Fetched before the ASSERT on rc: leaving the test with the capture still running would
    // swallow the output of later tests.
    const std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(0, rc);
    size_t lines = 0;
    // Each search starts one character past the last hit; starting at the hit itself would find it
    // again and never end.
    for (size_t at = out.find("Extracting: "); at != std::string::npos; at = out.find("Extracting: ", at + 1)) ++lines;
    EXPECT_EQ(verbose ? 4u : 0u, lines) << out;
    if (verbose) {
      EXPECT_NE(std::string::npos, out.find("Extracting: test1.bin .."));
    }
  }
}

// --- Archives written here: hostile names, merging, damage, size ------------

class RarHostileTest : public RarTest, public ::testing::WithParamInterface<HostileCase> {};

// Runs once for each row of kHostileNames; the fixture's check covers both the refusal and the
// disk afterwards.
TEST_P(RarHostileTest, RefusedAndNothingLandsAnywhere) { CheckHostileRefused(GetParam()); }

// The label becomes the test name unchanged, so a new row needs a label that is unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Names, RarHostileTest, ::testing::ValuesIn(test::kHostileNames),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(RarTest, SafeLinksAreKept) {
  KARVEL_POSIX_ONLY("symbolic links, which Wine cannot create");
  const std::string archive = tmp_.Sub("links.rar");
  RarWriter w(archive);
  w.AddFile("sub/f.txt", "data");
  // A link target counts from the link's own folder: "f.txt" here means sub/f.txt, while "down" at
  // the top has to spell out "sub/f.txt". Both stay inside the destination.
  w.AddSymlink("sub/same", "f.txt");
  w.AddSymlink("down", "sub/f.txt");
  ASSERT_TRUE(w.Finish());
  const std::string dest = MakeDest();
  CTxt err;
  ASSERT_EQ(0, Unpack(archive, dest, err)) << err.operator const char*();
  // Reads the link's stored text, which must be unchanged; the next check reads through the other
  // link and so proves that its target is reachable.
  EXPECT_EQ("f.txt", fs::read_symlink(dest + "/sub/same").string());
  EXPECT_EQ("data", test::ReadAll(dest + "/down"));
}

TEST_F(RarTest, UnpackingMergesIntoAnExistingDestination) {
  KARVEL_POSIX_ONLY("the destination holds a symbolic link, which Wine cannot create");
  const std::string dest = MakeDest();
  // These paths name the folder MakeDest returned, so the files are in the destination before
  // unpacking. keep.txt and sub/old.txt are not in the archive and must survive; a.txt is in both
  // and must take the archive's content.
  tmp_.Write("out/dest/keep.txt", "mine");
  tmp_.Write("out/dest/sub/old.txt", "old");
  tmp_.Write("out/dest/a.txt", "before");
  fs::create_directories(tmp_.path() / "elsewhere");
  // A link in the destination is replaced, never written through.
  fs::create_symlink(tmp_.path() / "elsewhere", tmp_.path() / "out/dest/linked");
  const std::string archive = tmp_.Sub("merge.rar");
  RarWriter w(archive);
  w.AddFile("a.txt", "after");
  w.AddFile("sub/new.txt", "new");
  // The archive needs "linked" as a folder where the destination has a link to "elsewhere".
  // Following the link would put inner.txt outside the destination, which the check for an empty
  // "elsewhere" would reveal.
  w.AddFile("linked/inner.txt", "inner");
  ASSERT_TRUE(w.Finish());
  CTxt err;
  ASSERT_EQ(0, Unpack(archive, dest, err)) << err.operator const char*();
  EXPECT_EQ("mine", test::ReadAll(dest + "/keep.txt"));
  EXPECT_EQ("old", test::ReadAll(dest + "/sub/old.txt"));
  EXPECT_EQ("new", test::ReadAll(dest + "/sub/new.txt"));
  EXPECT_EQ("after", test::ReadAll(dest + "/a.txt"));
  EXPECT_FALSE(fs::is_symlink(dest + "/linked"));
  EXPECT_EQ("inner", test::ReadAll(dest + "/linked/inner.txt"));
  EXPECT_TRUE(fs::is_empty(tmp_.path() / "elsewhere"));
  // Nothing but the destination may remain in its parent folder, so working files or folders put
  // there during unpacking must be gone.
  EXPECT_EQ(Beside(), std::set<std::string>{"dest"});
}

TEST_F(RarTest, DamagedArchivesFailWithTheReason) {
  const std::string good = tmp_.Sub("good.rar");
  {
    RarWriter w(good);
    w.AddFile("first.txt", "first");
    w.AddFile("second.bin", std::string(100000, 'x'));
    ASSERT_TRUE(w.Finish());
  }
  const std::string bytes = test::ReadAll(good);
  struct Case {
    const char* label;
    std::string bytes;
    int rc;  // -1: the listing finds it, -3: extracting does
  } cases[] = {
      // The reader checks the CRC of every header. (It does not check the
      // data CRC of stored RAR 5 files; callers that must be sure check a
      // digest of the whole archive first, as provisioning does.)
      {"flipped header byte",
       [&] {
         auto b = bytes;
         // Skipping the 8-byte closing block and the 100000 data bytes, then one more, gives the
         // last byte of second.bin's header. The header checksum no longer fits, which listing
         // already notices, hence -1.
         b[b.size() - 8 - 100000 - 1] ^= 1;
         return b;
       }(),
       -1},
      {"cut short", bytes.substr(0, bytes.size() - 50000), -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string archive = tmp_.Write("bad.rar", c.bytes);
    // Clears what the previous case may have left, so the empty tree expected below says something
    // about this case alone.
    fs::remove_all(tmp_.path() / "out");
    const std::string dest = MakeDest();
    CTxt err;
    EXPECT_EQ(c.rc, Unpack(archive, dest, err));
    EXPECT_NE(std::string::npos, std::string(err).find("damaged data")) << err.operator const char*();
    // first.txt is intact and comes before the damage, yet it must not appear either: a failed
    // archive delivers nothing, not the part that was readable.
    EXPECT_TRUE(Tree(dest).empty());
    EXPECT_EQ(Beside(), std::set<std::string>{"dest"});
  }
}

// The writer tool packs a whole folder; the system's reader agrees with it
// and the unpacker gives back every byte.
TEST_F(RarTest, WriterToolOutputReadsBackWithBsdtarAndUnpacks) {
  KARVEL_POSIX_ONLY("bsdtar and symbolic links");
  const fs::path src = tmp_.path() / "src";
  std::string big(24 << 20, '\0');
  // Fills 24 MiB with a fixed pattern, the same in each run: byte 0 is 0 and byte 1 is 187, the
  // low byte of 2654435761 >> 13. Because neighbouring bytes differ, lost or shifted data changes
  // the content, which a file of equal bytes would show only by its length.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 2654435761u) >> 13);
  tmp_.Write("src/bin/java", "#!/bin/sh\n");
  fs::permissions(src / "bin/java", fs::perms(0755));
  tmp_.Write("src/lib/modules", big);
  tmp_.Write("src/lib/deep/er/x.txt", "x");
  fs::create_directories(src / "empty");
  // The target is relative to src/lib, so the alias leads to the large file beside it.
  fs::create_symlink("modules", src / "lib/alias");
  const std::string archive = tmp_.Sub("tree.rar");
  const std::string tool = std::string(KARVEL_TOOLS_DIR) + "/archive_rarwrite";
  // The single quotes keep a path with blanks together as one argument of the shell command; a
  // result of 0 means the tool ran and reported success.
  ASSERT_EQ(0, std::system(("'" + tool + "' '" + src.string() + "' '" + archive + "'").c_str()));

  const std::string listing = tmp_.Sub("listing.txt");
  ASSERT_EQ(0, std::system(("bsdtar -tvf '" + archive + "' > '" + listing + "'").c_str()));
  const std::string text = test::ReadAll(listing);
  const std::string bigSize = std::to_string(big.size());
  // The blank before each name ties it to the start of the listed path, so "src/bin/java" would
  // not match: names must be stored relative to the packed folder. The mode string can come only
  // from the 0755 set on bin/java.
  for (const std::string& want :
       {std::string("-rwxr-xr-x"), std::string(" bin/java"), std::string(" lib/modules"), std::string(" lib/alias"),
        std::string(" empty"), std::string(" lib/deep/er/x.txt"), bigSize})
    EXPECT_NE(std::string::npos, text.find(want)) << want << "\n" << text;

  const std::string dest = MakeDest();
  CTxt err;
  ASSERT_EQ(0, Unpack(archive, dest, err)) << err.operator const char*();
  // Comparing whole trees also covers the empty folder and the deep one, which no later check
  // looks at.
  EXPECT_EQ(Tree(src.string()), Tree(dest));
  EXPECT_EQ(test::Sha256File((src / "lib/modules").string()), test::Sha256File(dest + "/lib/modules"));
  EXPECT_EQ(big, test::ReadAll(dest + "/lib/alias"));  // the link was followed when packing
  EXPECT_FALSE(fs::is_symlink(dest + "/lib/alias"));
  // Only the owner's execute bit is required here, not the complete 0755.
  EXPECT_NE(fs::perms::none, fs::status(dest + "/bin/java").permissions() & fs::perms::owner_exec);
}

}  // namespace
}  // namespace karvel
