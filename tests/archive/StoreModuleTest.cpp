// The store-only unpacking module (the one the Windows build ships), built
// natively here and driven both through CRarUnpacker and through its C
// interface directly.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "archive/RarTestSupport.h"
#include "karvel/archive/CRarUnpacker.h"
#include "karvel/archive/RarDll.h"
#include "karvel/platform/DynLib.h"
#include "support/Platform.h"
#include "support/RarWriter.h"
#include "support/TempDir.h"

namespace karvel {
namespace {

namespace fs = std::filesystem;
using test::Crc32;
using test::FixtureCase;
using test::RarWriter;

// --- Pieces of hand-made archives -------------------------------------------

std::string V(std::uint64_t v) { return RarWriter::Vint(v); }

// Low byte first, as the format stores its fixed-width numbers: 1700000000, which is 0x6553F100,
// becomes the bytes 00 F1 53 65.
std::string U32(std::uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// A whole header: CRC32, size, then `body`.
std::string Sealed(const std::string& body) {
  // The size counts the body alone, while the CRC covers the size field as well as the body. Three
  // one-byte numbers thus give a size of 3 and a header of 4 + 1 + 3 = 8 bytes.
  const std::string sized = V(body.size()) + body;
  return U32(Crc32(sized.data(), sized.size())) + sized;
}

// The length is given because the last byte is zero: built from the bare literal, the string would
// stop there and hold 7 bytes.
const std::string kSignature("Rar!\x1A\x07\x01\x00", 8);

// The defaults describe a plain stored entry of four bytes that needs nothing but its `crc` set. A
// test changes the one field it is about. The two sizes have to agree for a stored file, so they
// are changed together unless the mismatch is the point.
struct FileHeader {
  std::string name = "f.txt";
  std::uint64_t dataSize = 4;
  std::uint64_t unpSize = 4;
  std::uint32_t crc = 0;
  std::uint64_t fileFlags = 0x0004;  // CRC32 present
  std::uint64_t compression = 0;     // stored
  std::string extra;                 // extra records
  std::uint64_t headFlags = 0x0002;  // data area present
};

// The body of a file header (from its type on).
std::string FileBody(const FileHeader& f) {
  // The flag for an extra area follows from `extra` itself, so a test that fills in records cannot
  // forget it. The size field below is written under the same condition.
  std::string b = V(2) + V(f.headFlags | (f.extra.empty() ? 0 : 0x0001));
  if (!f.extra.empty()) b += V(f.extra.size());
  // An optional field is present just when its flag is set. Written without the flag, it would be
  // read as the next field and shift everything after it.
  if (f.headFlags & 0x0002) b += V(f.dataSize);
  b += V(f.fileFlags) + V(f.unpSize) + V(0100644);
  // Clearing 0x0004 drops the field as well as the flag, so a header without a checksum is still
  // well formed.
  if (f.fileFlags & 0x0004) b += U32(f.crc);
  // The 1 is the Unix host, which makes the attributes above a file mode. The extra area has to
  // come last, since a reader finds it by counting back from the end of the header.
  b += V(f.compression) + V(1) + V(f.name.size()) + f.name + f.extra;
  return b;
}

// One extra record of type `type`.
std::string Record(std::uint64_t type, const std::string& data) {
  // The size counts the type and the data but not itself: type 1 with 40 bytes of data gives a
  // size of 41 and a record of 42 bytes.
  const std::string body = V(type) + data;
  return V(body.size()) + body;
}

// --- The module's C interface, loaded directly -------------------------------

class StoreModule {
 public:
  // A module that did not load leaves the pointers null, and no error is raised here. Callers
  // check ok() before they use any of them.
  StoreModule() : handle_(platform::LoadModule(platform::ModuleFileName("nvxzip").c_str())) {
    open = Get<RAROpenArchiveExFn>("RAROpenArchiveEx");
    close = Get<RARCloseArchiveFn>("RARCloseArchive");
    header = Get<RARReadHeaderFn>("RARReadHeader");
    headerEx = Get<RARReadHeaderExFn>("RARReadHeaderEx");
    process = Get<RARProcessFileFn>("RARProcessFile");
  }
  // The function pointers lead into the module, so an archive opened through them has to be closed
  // before this runs.
  ~StoreModule() { platform::FreeModule(handle_); }
  bool ok() const { return open && close && header && headerEx && process; }

  // Opens `path` in `mode`; null with `result` set when the module refuses.
  void* Open(const std::string& path, unsigned mode, unsigned& result, unsigned* flags = nullptr) {
    // ArcName is a plain char pointer, so the call gets a writable copy that lives until open()
    // has returned.
    std::string name = path;
    RAROpenArchiveDataEx data{};
    data.ArcName = name.data();
    data.OpenMode = mode;
    void* h = open(&data);
    // Read whether or not a handle came back, because on a refusal this is where the reason is.
    result = data.OpenResult;
    if (flags) *flags = data.Flags;
    return h;
  }

  RAROpenArchiveExFn open = nullptr;
  RARCloseArchiveFn close = nullptr;
  RARReadHeaderFn header = nullptr;
  RARReadHeaderExFn headerEx = nullptr;
  RARProcessFileFn process = nullptr;

 private:
  template <typename Fn>
  Fn Get(const char* name) {
    // Without a handle there is nothing to look the name up in. The null given instead is what
    // makes ok() false.
    return handle_ ? reinterpret_cast<Fn>(platform::ModuleSymbol(handle_, name)) : nullptr;
  }
  void* handle_;
};

// Runs the shared fixture on the store-only module. A test either goes through Unpack() and
// ExpectFailure(), or calls OpenForExtract() and walks the entries itself through module_ and
// handle_, which TearDown() then releases.
class StoreTest : public test::RarTest {
 protected:
  StoreTest() : RarTest(KARVEL_STORE_MODULE_DIR) {}

  // Unpacks `archive` and expects a failure with `reason` in its text, and
  // nothing left behind.
  void ExpectFailure(const std::string& archive, int rc, const char* reason) {
    // MakeDest() empties the parent folder too, so this can be called in a loop without one case
    // seeing what another left. `rc` has to be negative, as ExpectCleanFailure() insists on it.
    const std::string dest = MakeDest();
    CTxt err;
    EXPECT_EQ(rc, Unpack(archive, dest, err));
    EXPECT_NE(std::string::npos, std::string(err).find(reason)) << err.operator const char*();
    ExpectCleanFailure(rc, err, dest);
  }

  // Loads the module into module_ and opens `archive` for extraction into
  // handle_ (closed when the test ends).
  void OpenForExtract(const std::string& archive) {
    // A failed ASSERT here returns from this helper but not from the test. Callers therefore wrap
    // the call in ASSERT_NO_FATAL_FAILURE, or they would go on with a null handle_.
    module_ = std::make_unique<StoreModule>();
    ASSERT_TRUE(module_->ok()) << platform::ModuleError();
    unsigned result = 0;
    handle_ = module_->Open(archive, RAR_OM_EXTRACT, result);
    ASSERT_NE(nullptr, handle_) << result;
  }
  void TearDown() override {
    // The order matters: the archive is closed while the module's code is still loaded, then the
    // module is released, and last the base class gives up the module folder.
    if (handle_) module_->close(handle_);
    module_.reset();
    RarTest::TearDown();
  }

  std::unique_ptr<StoreModule> module_;
  // Belongs to module_ and has to be closed through it. Null until OpenForExtract() succeeds,
  // which is how TearDown() knows whether there is anything to close.
  void* handle_ = nullptr;
};

// --- The real archives of the RAR corpus --------------------------------

struct StoreFixtureCase {
  const char* archive;
  int rc;              // what Unpack gives: 0, -1 (listing fails) or -3 (extracting)
  const char* reason;  // in the error text when it fails
};

// An entry that is compressed or encrypted can still be listed, so such an archive fails with -3
// when its data is wanted. One that cannot be opened fails already in listing, with -1. The reason
// is matched as a part of the error text, and it is null for rc 0, where it is not read.
const StoreFixtureCase kStoreFixtures[] = {
    {"rar5_stored.rar", 0, nullptr},
    {"rar5_stored_manyfiles.rar", 0, nullptr},
    {"rar5_symlink.rar", 0, nullptr},
    {"rar5_hardlink.rar", 0, nullptr},
    {"rar5_unicode.rar", 0, nullptr},  // Windows host, a hard link and a Windows symbolic link
    {"rar5_compressed.rar", -3, "unknown archive format: test.bin"},
    {"rar5_multiple_files.rar", -3, "unknown archive format"},
    {"rar5_solid.rar", -3, "unknown archive format"},
    {"rar5_win32.rar", -3, "unknown archive format: test.bin"},   // after its folder
    {"rar5_encrypted.rar", -3, "encrypted data: b.txt"},          // after a plain a.txt
    {"rar5_dirdata.rar", -1, "Open Error: Failed to open file"},  // its main header is damaged
    {"rar5_truncated_huff.rar", -1, "Open Error: Failed to open file"},
    {"rar.rar", -1, "Open Error: Failed to open file"},  // RAR 4
    {"rar4_encrypted_filenames.rar", -1, "Open Error: Failed to open file"},
    {"rar_encryption_data.rar", -1, "Open Error: Failed to open file"},
    {"rar_invalid1.rar", -1, "Open Error: Failed to open file"},
    {"rar_binary_data.rar", -1, "Open Error: Failed to open file"},
    {"rar_compress_best.rar", -1, "Open Error: Failed to open file"},
    {"rar_compress_normal.rar", -1, "Open Error: Failed to open file"},
    {"rar_filter.rar", -1, "Open Error: Failed to open file"},
    {"rar_multi_lzss_blocks.rar", -1, "Open Error: Failed to open file"},
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one StoreTest already has.
class StoreFixtureTest : public StoreTest, public ::testing::WithParamInterface<StoreFixtureCase> {};

TEST_P(StoreFixtureTest, UnpacksStoredArchivesAndRefusesTheRest) {
  const StoreFixtureCase& c = GetParam();
  const std::string name = c.archive;
  // rar5_unicode.rar holds a symbolic link too.
  if (test::kWindows && (name.find("symlink") != std::string::npos || name.find("unicode") != std::string::npos))
    GTEST_SKIP() << "symbolic links, which Wine cannot create";
  // Comes after the Windows skip, so an archive with links is reported there for its links and not
  // for an absent corpus.
  KARVEL_NEEDS_RAR_CORPUS();
  // Success is judged against the manifest's sizes and digests, not by the return code alone.
  if (c.rc == 0)
    CheckFixture(FixtureCase{c.archive, true});
  else
    ExpectFailure(test::RarCorpus() + c.archive, c.rc, c.reason);
}

// Test names may hold letters, digits and underscores, so "rar5_rar.x" style dots are replaced:
// "rar5_stored.rar" becomes "rar5_stored_rar".
INSTANTIATE_TEST_SUITE_P(Fixtures, StoreFixtureTest, ::testing::ValuesIn(kStoreFixtures),
                         [](const auto& info) { return test::FixtureCaseName(info.param.archive); });

class StoreHostileTest : public StoreTest, public ::testing::WithParamInterface<test::HostileCase> {};

// The good entries ok.txt and sub come first in these archives, so this also shows that what was
// unpacked before the refusal does not stay.
TEST_P(StoreHostileTest, RefusedAndNothingLandsAnywhere) { CheckHostileRefused(GetParam()); }

// The labels are already made of letters and underscores, so they serve as test names unchanged.
INSTANTIATE_TEST_SUITE_P(Names, StoreHostileTest, ::testing::ValuesIn(test::kHostileNames),
                         [](const auto& info) { return std::string(info.param.label); });

// --- Archives of the project's writer ---------------------------------------

// The writer tool packs a folder; the store module gives back every byte,
// folder, link, permission and time.
TEST_F(StoreTest, WriterToolOutputUnpacksByteForByte) {
  KARVEL_POSIX_ONLY("the tree holds a symbolic link, which Wine cannot create");
  const fs::path src = tmp_.path() / "src";
  std::string big(3 << 20, '\0');  // spans many read blocks
  // A pattern that varies along the file, so blocks that were swapped or repeated would show in
  // the comparison; a constant fill would hide them. Byte 1, for example, is 2654435761 >> 13 =
  // 0x4F1BB, cut to 0xBB.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 2654435761u) >> 13);
  tmp_.Write("src/bin/java", "#!/bin/sh\n");
  // Permissions are set outright because those of a newly created file depend on the umask of
  // whoever runs the test.
  fs::permissions(src / "bin/java", fs::perms(0755));
  tmp_.Write("src/lib/modules", big);
  fs::permissions(src / "lib/modules", fs::perms(0644));
  tmp_.Write("src/lib/empty.txt", "");
  tmp_.Write("src/lib/deep/er/x.txt", "x");
  // Nothing lies in this folder, so it can reach the destination only through an entry of its own.
  fs::create_directories(src / "empty");
  fs::create_symlink("modules", src / "lib/alias");
  // Ten days back, so a file that merely kept its extraction time cannot pass for one whose time
  // was restored.
  const auto stamp = fs::last_write_time(src / "lib/modules") - std::chrono::hours(240);
  fs::last_write_time(src / "lib/modules", stamp);
  const std::string archive = tmp_.Sub("tree.rar");
  const std::string tool = std::string(KARVEL_TOOLS_DIR) + "/archive_rarwrite";
  // The command goes through the shell, and the single quotes keep paths with spaces in one piece.
  ASSERT_EQ(0, std::system(("'" + tool + "' --keep-links '" + src.string() + "' '" + archive + "'").c_str()));

  const std::string dest = MakeDest();
  CTxt err;
  ASSERT_EQ(0, Unpack(archive, dest, err)) << err.operator const char*();
  // Compares names, folders and links included. The walk does not follow symbolic links, so
  // lib/alias counts as one name. Contents, targets, permissions and times are checked below.
  EXPECT_EQ(Tree(src.string()), Tree(dest));
  for (const char* file : {"bin/java", "lib/modules", "lib/empty.txt", "lib/deep/er/x.txt"})
    EXPECT_EQ(test::ReadAll(src.string() + "/" + file), test::ReadAll(dest + "/" + file)) << file;
  EXPECT_EQ("modules", fs::read_symlink(dest + "/lib/alias").string());
  EXPECT_EQ(fs::perms(0755), fs::status(dest + "/bin/java").permissions());
  EXPECT_EQ(fs::perms(0644), fs::status(dest + "/lib/modules").permissions());
  // Both times are cut to whole seconds, so a fraction lost on the way does not count as a
  // difference.
  EXPECT_EQ(std::chrono::floor<std::chrono::seconds>(stamp),
            std::chrono::floor<std::chrono::seconds>(fs::last_write_time(dest + "/lib/modules")));
}

// The headers carry what the stored format has: sizes, CRC, attributes,
// times, folder flag and link targets; listing's packed sizes add up to
// the whole archive.
TEST_F(StoreTest, HeadersCarryTheStoredFields) {
  const std::string archive = tmp_.Sub("fields.rar");
  const std::string data(70000, 'd');
  const std::uint32_t mtime = 1700000000;
  {
    RarWriter w(archive);
    w.AddFile("a.bin", data, 0640, mtime);
    w.AddDir("d", 0750, mtime);
    w.AddSymlink("d/l", "../a.bin");
    ASSERT_TRUE(w.Finish());
  }
  StoreModule m;
  ASSERT_TRUE(m.ok()) << platform::ModuleError();
  // The two modes give the same fields except for the packed size, so one walk checks both and
  // branches only there.
  for (unsigned mode : {RAR_OM_LIST, RAR_OM_EXTRACT}) {
    SCOPED_TRACE(mode);
    // `flags` starts at 1 so that the check for 0 proves the module wrote it.
    unsigned result = 0, flags = 1;
    void* h = m.Open(archive, mode, result, &flags);
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(0u, result);
    EXPECT_EQ(0u, flags);
    auto hd = std::make_unique<RARHeaderDataEx>();
    // The caller supplies the buffer for link targets, and its size is given in characters, not
    // bytes.
    std::vector<wchar_t> redir(64);
    hd->RedirName = redir.data();
    hd->RedirNameSize = static_cast<unsigned>(redir.size());
    long long packTotal = 0;

    ASSERT_EQ(ERAR_SUCCESS, m.headerEx(h, hd.get()));
    EXPECT_STREQ("a.bin", hd->FileName);
    EXPECT_STREQ(L"a.bin", hd->FileNameW);
    EXPECT_STREQ(archive.c_str(), hd->ArcName);
    EXPECT_EQ(0u, hd->Flags);
    EXPECT_EQ(data.size(), hd->UnpSize);
    EXPECT_EQ(0u, hd->UnpSizeHigh);
    // In list mode the packed sizes have to cover the headers as well, so there they are checked
    // as a sum after the last entry.
    if (mode == RAR_OM_EXTRACT) {
      EXPECT_EQ(data.size(), hd->PackSize);
    }
    packTotal += hd->PackSize;
    EXPECT_EQ(Crc32(data.data(), data.size()), hd->FileCRC);
    // The interface numbers hosts differently from the archive: Unix is 3 here and 1 in a file
    // header. The method 0x30 below means stored.
    EXPECT_EQ(3u, hd->HostOS);
    EXPECT_EQ(0x30u, hd->Method);
    EXPECT_EQ(0100640u, hd->FileAttr);
    // Seconds since 1970 are moved to 1601 and counted in 100 ns units: (1700000000 + 11644473600)
    // * 10000000 = 133444736000000000. That needs 64 bits, hence the low and high halves.
    const unsigned long long ft = (mtime + 11644473600ULL) * 10000000ULL;
    EXPECT_EQ(static_cast<unsigned>(ft), hd->MtimeLow);
    EXPECT_EQ(static_cast<unsigned>(ft >> 32), hd->MtimeHigh);
    EXPECT_NE(0u, hd->FileTime);
    EXPECT_EQ(REDIR_NONE, hd->RedirType);
    // Each header is followed by a process call, which moves on to the next entry. RAR_TEST checks
    // the data against its CRC on the way and writes nothing.
    EXPECT_EQ(ERAR_SUCCESS, m.process(h, RAR_TEST, nullptr, nullptr));

    ASSERT_EQ(ERAR_SUCCESS, m.headerEx(h, hd.get()));
    EXPECT_STREQ("d", hd->FileName);
    EXPECT_EQ(unsigned{RHDF_DIRECTORY}, hd->Flags);
    // The mode carries the file type too: 040000 marks a directory, 0750 are its permissions.
    EXPECT_EQ(040750u, hd->FileAttr);
    packTotal += hd->PackSize;
    EXPECT_EQ(ERAR_SUCCESS, m.process(h, RAR_SKIP, nullptr, nullptr));

    ASSERT_EQ(ERAR_SUCCESS, m.headerEx(h, hd.get()));
    EXPECT_STREQ("d/l", hd->FileName);
    EXPECT_EQ(REDIR_UNIXSYMLINK, hd->RedirType);
    EXPECT_STREQ(L"../a.bin", redir.data());
    packTotal += hd->PackSize;
    EXPECT_EQ(ERAR_SUCCESS, m.process(h, RAR_SKIP, nullptr, nullptr));

    EXPECT_EQ(ERAR_END_ARCHIVE, m.headerEx(h, hd.get()));
    // Asked once more, the end is reported again.
    EXPECT_EQ(ERAR_END_ARCHIVE, m.headerEx(h, hd.get()));
    if (mode == RAR_OM_LIST) {
      // The sum has to take in the signature and the headers, since the file's size does.
      EXPECT_EQ(static_cast<long long>(fs::file_size(archive)), packTotal);
    }
    EXPECT_EQ(ERAR_SUCCESS, m.close(h));
  }
}

// RAR_EXTRACT to a given name, and the short header form.
TEST_F(StoreTest, ExtractsToADestinationName) {
  const std::string archive = tmp_.Sub("one.rar");
  {
    RarWriter w(archive);
    w.AddFile("inner/name.txt", "payload");
    ASSERT_TRUE(w.Finish());
  }
  ASSERT_NO_FATAL_FAILURE(OpenForExtract(archive));
  StoreModule& m = *module_;
  void* h = handle_;
  RARHeaderData hd{};
  ASSERT_EQ(ERAR_SUCCESS, m.header(h, &hd));
  EXPECT_STREQ("inner/name.txt", hd.FileName);
  EXPECT_EQ(7u, hd.UnpSize);
  std::string target = tmp_.Sub("renamed.txt");
  // With a name given and no folder, the file lands exactly there, and the stored "inner/" plays
  // no part.
  EXPECT_EQ(ERAR_SUCCESS, m.process(h, RAR_EXTRACT, nullptr, target.data()));
  EXPECT_EQ(ERAR_END_ARCHIVE, m.header(h, &hd));
  EXPECT_EQ("payload", test::ReadAll(target));
}

// --- Damaged and unsupported archives ---------------------------------------

struct OpenCase {
  const char* label;
  std::string bytes;
  unsigned result;
};

TEST_F(StoreTest, OpenRefusesWhatItCannotRead) {
  // Type 1 with no header flags and no archive flags, the smallest main header used here: 8 bytes
  // once sealed.
  const std::string mainHeader = Sealed(V(1) + V(0) + V(0));
  std::string badCrc = mainHeader;
  // Changes one bit of the stored CRC and leaves the body whole, so the checksum is the sole
  // fault.
  badCrc[0] ^= 1;
  // The cut main header keeps its CRC and size byte but loses its body. The volume case differs
  // from a good header in one archive flag. In the last case the size bytes FF FF 7F carry 7 bits
  // each, which makes 0x1FFFFF = 2097151, far more than the 64 bytes that follow.
  const OpenCase cases[] = {
      {"empty", "", ERAR_BAD_ARCHIVE},
      {"not an archive", "this is no archive at all", ERAR_BAD_ARCHIVE},
      {"rar 4 signature", std::string("Rar!\x1A\x07\x00", 7) + std::string(20, '\0'), ERAR_UNKNOWN_FORMAT},
      {"later version", std::string("Rar!\x1A\x07\x02\x00", 8) + mainHeader, ERAR_UNKNOWN_FORMAT},
      {"signature only", kSignature, ERAR_BAD_DATA},
      {"main header cut", kSignature + mainHeader.substr(0, 5), ERAR_BAD_DATA},
      {"main header crc", kSignature + badCrc, ERAR_BAD_DATA},
      {"encrypted headers", kSignature + Sealed(V(4) + V(0) + V(0) + V(15) + std::string(36, 's')),
       ERAR_MISSING_PASSWORD},
      {"volume", kSignature + Sealed(V(1) + V(0) + V(1)), ERAR_UNKNOWN_FORMAT},
      {"file header first", kSignature + Sealed(FileBody({})) + "data", ERAR_BAD_DATA},
      {"header size too big", kSignature + U32(0) + "\xFF\xFF\x7F" + std::string(64, '\0'), ERAR_BAD_DATA},
  };
  StoreModule m;
  ASSERT_TRUE(m.ok());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The same file is overwritten for each case. That works because a refused open hands out no
    // handle that would need closing first.
    const std::string archive = tmp_.Write("open.rar", c.bytes);
    unsigned result = 0;
    EXPECT_EQ(nullptr, m.Open(archive, RAR_OM_LIST, result));
    EXPECT_EQ(c.result, result);
  }
  unsigned result = 0;
  // A file that is not there must be told apart from one that is there but unreadable as an
  // archive.
  EXPECT_EQ(nullptr, m.Open(tmp_.Sub("missing.rar"), RAR_OM_LIST, result));
  EXPECT_EQ(unsigned{ERAR_EOPEN}, result);
}

struct DamageCase {
  const char* label;
  std::string bytes;
  int rc;              // from Unpack
  const char* reason;  // in the error text
};

TEST_F(StoreTest, DamagedArchivesFailWithTheReason) {
  const std::string good = tmp_.Sub("good.rar");
  const std::string second(100000, 'x');
  {
    RarWriter w(good);
    w.AddFile("first.txt", "first");
    w.AddFile("second.bin", second);
    ASSERT_TRUE(w.Finish());
  }
  const std::string bytes = test::ReadAll(good);
  // That header takes 8 bytes: 4 of CRC, then one each for size, type, header flags and end flags.
  const size_t end = bytes.size() - 8;  // the end-of-archive header
  // Works on a copy, so the cases do not add up.
  auto flipped = [&](size_t at) {
    std::string b = bytes;
    b[at] ^= 0x20;
    return b;
  };
  // A flipped data byte goes unseen in listing and fails in extraction, with -3. The other cases
  // break a header or the archive's length, which listing already notices, with -1. The second.bin
  // data ends at `end`, so end - 5000 lies within its 100000 bytes, and end - 100000 - 1 is the
  // last byte of its header. Cutting at end + 6 leaves 6 of the last header's 8 bytes.
  const DamageCase cases[] = {
      {"flipped data byte", flipped(end - 5000), -3, "damaged data or checksum error: second.bin"},
      {"flipped header byte", flipped(end - second.size() - 1), -1, "damaged data"},
      {"flipped header crc", flipped(16), -1, "damaged data"},
      {"cut in the data", bytes.substr(0, end - 500), -1, "damaged data"},
      {"cut in the last header", bytes.substr(0, end + 6), -1, "damaged data"},
      {"no end-of-archive header", bytes.substr(0, end), -1, "damaged data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ExpectFailure(tmp_.Write("bad.rar", c.bytes), c.rc, c.reason);
  }
}

// Headers with a sound CRC whose contents are refused; entries written with
// the writer before and after them.
struct CraftedCase {
  const char* label;
  std::string body;  // the header between the good entries
  std::string data;  // its data area
  int rc;
  const char* reason;
};

TEST_F(StoreTest, HeadersThatLieAreRefused) {
  const std::string four = "four";
  const std::uint32_t crc = Crc32(four.data(), four.size());
  // Starts from a header that would unpack, with the right CRC for "four", so the change is the
  // one thing wrong with it. The parameter is auto because every lambda has a type of its own.
  auto file = [&](auto change) {
    FileHeader f;
    f.crc = crc;
    change(f);
    return FileBody(f);
  };
  // Contradictions within a header stop the listing (-1); a method, encryption or checksum problem
  // shows when the entry is extracted (-3). Cutting the body to 15 bytes ends it right before the
  // name: five one-byte fields, 3 for the mode, 4 of CRC, then compression, host and name length.
  // The bad extra record claims 9 bytes where one follows.
  const CraftedCase cases[] = {
      {"data size past the end", file([](FileHeader& f) { f.dataSize = f.unpSize = 1ULL << 40; }), four, -1,
       "damaged data"},
      {"sizes differ", file([](FileHeader& f) { f.unpSize = 400; }), four, -1, "damaged data"},
      {"size unknown", file([](FileHeader& f) { f.fileFlags |= 0x0008; }), four, -1, "damaged data"},
      {"folder with data", file([](FileHeader& f) { f.fileFlags |= 0x0001; }), four, -1, "damaged data"},
      {"split over volumes", file([](FileHeader& f) { f.headFlags |= 0x0010; }), four, -1, "damaged data"},
      {"no name", file([](FileHeader& f) { f.name.clear(); }), four, -1, "damaged data"},
      {"name past the header", file([](FileHeader& f) { f.name = "x"; }).substr(0, 15), four, -1, "damaged data"},
      {"extra record past its area", file([](FileHeader& f) { f.extra = V(9) + V(3); }), four, -1, "damaged data"},
      {"unknown header", V(77) + V(0), "", -1, "unknown archive format"},
      {"encryption header later", V(4) + V(0) + V(0), "", -1, "encrypted data"},
      {"compressed", file([](FileHeader& f) { f.compression = 3 << 7; }), four, -3, "unknown archive format: f.txt"},
      {"encrypted entry", file([](FileHeader& f) { f.extra = Record(1, std::string(40, 'k')); }), four, -3,
       "encrypted data: f.txt"},
      {"no crc", file([](FileHeader& f) { f.fileFlags = 0; }), four, -3, "unknown archive format: f.txt"},
      {"wrong crc", file([](FileHeader& f) { f.crc ^= 1; }), four, -3, "damaged data or checksum error: f.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string archive = tmp_.Sub("crafted.rar");
    {
      RarWriter w(archive);
      // A good entry in front makes sure that a failure in extraction also leaves none of the
      // earlier files behind.
      w.AddFile("before.txt", "before");
      w.AddHeader(c.body, c.data);
      w.AddFile("after.txt", "after");
      ASSERT_TRUE(w.Finish());
    }
    ExpectFailure(archive, c.rc, c.reason);
  }
}

// What the format lets a reader pass over: service headers, skippable
// unknown headers, and extra records it does not know.
TEST_F(StoreTest, PassesOverWhatItNeedNotRead) {
  const std::string archive = tmp_.Sub("extras.rar");
  {
    RarWriter w(archive);
    // A service header, laid out like a file header: 5 bytes of data, zeros for flags, unpacked
    // size, attributes and compression, host 1, then a name of 3 letters. Its data has to be
    // passed over too, or "notes" would be read as the next header.
    w.AddHeader(V(3) + V(0x0002) + V(5) + V(0) + V(0) + V(0) + V(0) + V(1) + V(3) + "CMT", "notes");
    // The flag 0x0004 is what permits skipping an unknown type. The same type 77 without it is
    // refused in HeadersThatLieAreRefused.
    w.AddHeader(V(77) + V(0x0004));
    FileHeader f;
    f.crc = Crc32("four", 4);
    // The unknown record comes first, so the time in the second is found only if the first was
    // stepped over by its size. The flags 0x0003 say that a modification time follows, in Unix
    // seconds.
    f.extra = Record(6, V(0) + V(4) + "root") + Record(3, V(0x0003) + U32(1700000000));
    w.AddHeader(FileBody(f), "four");
    ASSERT_TRUE(w.Finish());
  }
  const std::string dest = MakeDest();
  CTxt err;
  ASSERT_EQ(0, Unpack(archive, dest, err)) << err.operator const char*();
  // The service header's name must not turn up as a file.
  EXPECT_EQ(std::set<std::string>{"f.txt"}, Tree(dest));
  EXPECT_EQ("four", test::ReadAll(dest + "/f.txt"));
  const auto when = std::chrono::file_clock::to_sys(fs::last_write_time(dest + "/f.txt"));
  EXPECT_EQ(1700000000, std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count());
}

// A file is put in place only once its data is checked: a damaged one
// leaves what was there, a good one replaces it, and no partial files stay.
TEST_F(StoreTest, AFileThatFailsLeavesWhatWasThere) {
  const std::string archive = tmp_.Sub("replace.rar");
  {
    RarWriter w(archive);
    w.AddFile("good.txt", "new");
    FileHeader f;
    f.name = "bad.txt";
    // One bit off, so the data is complete and only the final check can reject it.
    f.crc = Crc32("four", 4) ^ 1;
    w.AddHeader(FileBody(f), "four");
    ASSERT_TRUE(w.Finish());
  }
  const std::string dest = MakeDest();
  // Written after MakeDest(), which removes whatever was in the folder.
  tmp_.Write("out/dest/good.txt", "old good");
  tmp_.Write("out/dest/bad.txt", "old bad");
  ASSERT_NO_FATAL_FAILURE(OpenForExtract(archive));
  StoreModule& m = *module_;
  void* h = handle_;
  std::string destPath = dest;
  RARHeaderData hd{};
  ASSERT_EQ(ERAR_SUCCESS, m.header(h, &hd));
  // Driven entry by entry, because a failed CRarUnpacker::Unpack() puts nothing in place and would
  // hide what the module does to a single file. With a folder and no name, the stored name is used
  // below that folder.
  EXPECT_EQ(ERAR_SUCCESS, m.process(h, RAR_EXTRACT, destPath.data(), nullptr));
  ASSERT_EQ(ERAR_SUCCESS, m.header(h, &hd));
  EXPECT_EQ(ERAR_BAD_DATA, m.process(h, RAR_EXTRACT, destPath.data(), nullptr));
  EXPECT_EQ("new", test::ReadAll(dest + "/good.txt"));
  EXPECT_EQ("old bad", test::ReadAll(dest + "/bad.txt"));
  // The exact set of names also rules out a leftover temporary file.
  EXPECT_EQ((std::set<std::string>{"bad.txt", "good.txt"}), Tree(dest));
}

// A new file whose data turns out damaged after much of it was written
// (past the reader's window) is taken away again.
TEST_F(StoreTest, AFailedNewFileLeavesNothing) {
  const std::string archive = tmp_.Sub("fresh.rar");
  const std::string data(600000, 'd');
  {
    RarWriter w(archive);
    FileHeader f;
    f.name = "sub/fresh.bin";
    // Both sizes are set, since a stored entry whose sizes differ would be refused at its header
    // and never get to the writing.
    f.dataSize = f.unpSize = data.size();
    f.crc = Crc32(data.data(), data.size()) ^ 1;
    w.AddHeader(FileBody(f), data);
    ASSERT_TRUE(w.Finish());
  }
  const std::string dest = MakeDest();
  ASSERT_NO_FATAL_FAILURE(OpenForExtract(archive));
  std::string destPath = dest;
  RARHeaderData hd{};
  ASSERT_EQ(ERAR_SUCCESS, module_->header(handle_, &hd));
  EXPECT_EQ(ERAR_BAD_DATA, module_->process(handle_, RAR_EXTRACT, destPath.data(), nullptr));
  // The folder made for the file stays; the file itself does not.
  EXPECT_EQ((std::set<std::string>{"sub"}), Tree(dest));
}

// After a damaged entry every later call fails alike.
TEST_F(StoreTest, AFailureEndsTheWalk) {
  const std::string archive = tmp_.Sub("walk.rar");
  {
    RarWriter w(archive);
    w.AddFile("a.txt", "aaaa");
    w.AddFile("b.txt", "bbbb");
    ASSERT_TRUE(w.Finish());
  }
  std::string bytes = test::ReadAll(archive);
  // The first "aaaa" is the data of a.txt, as its name has a single a. The data becomes "zaaa"
  // while both headers and b.txt stay intact.
  bytes[bytes.find("aaaa")] = 'z';
  tmp_.Write("walk.rar", bytes);
  ASSERT_NO_FATAL_FAILURE(OpenForExtract(archive));
  StoreModule& m = *module_;
  void* h = handle_;
  RARHeaderData hd{};
  ASSERT_EQ(ERAR_SUCCESS, m.header(h, &hd));
  EXPECT_EQ(ERAR_BAD_DATA, m.process(h, RAR_TEST, nullptr, nullptr));
  // The header of b.txt is undamaged, so this error can only be the earlier one carried on.
  EXPECT_EQ(ERAR_BAD_DATA, m.header(h, &hd));
  EXPECT_EQ(ERAR_BAD_DATA, m.process(h, RAR_SKIP, nullptr, nullptr));
}

}  // namespace
}  // namespace karvel
