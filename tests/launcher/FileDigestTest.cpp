// Digest files in the form sha256sum writes, and checks against them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "karvel/platform/Path.h"
#include "karvel/platform/Sha256.h"
#include "launcher/FileDigest.h"
#include "support/Platform.h"
#include "support/TempDir.h"

namespace karvel {
namespace {

// SHA-256 of "abc".
constexpr const char* kAbc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// A missing file gives an empty string, while an empty file has a digest of its own, so a caller
// can tell the two apart. Digests come back as 64 lower-case hex digits.
TEST(FileDigest, Sha256OfFile) {
  test::TempDir dir;
  EXPECT_EQ(platform::Sha256OfFile(dir.Write("abc", "abc").c_str()), kAbc);
  EXPECT_EQ(platform::Sha256OfFile(dir.Write("empty", "").c_str()),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(platform::Sha256OfFile(dir.Sub("missing").c_str()), "");
  // Larger than one read buffer.
  std::string big(3 * 1024 * 1024 + 7, 'x');
  // The length is 3,145,735 bytes, 7 more than a multiple of the 64-byte hash block, so the last
  // block is a partial one.
  EXPECT_EQ(platform::Sha256OfFile(dir.Write("big", big).c_str()).size(), 64u);
}

// An empty digest in a row means the text is refused. Accepted is a run of exactly 64 hex digits,
// alone on the line or followed by two blanks, or a blank and an asterisk, and a name; the result
// is in lower case whatever the file holds.
TEST(FileDigest, ReadDigestFileForms) {
  const std::string upper = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
  struct Row {
    const char* name;
    std::string text;
    std::string digest;
  } rows[] = {
      {"text mode", std::string(kAbc) + "  LexorinNew.jar\n", kAbc},
      {"binary mode", std::string(kAbc) + " *LexorinNew.jar\n", kAbc},
      {"bare digest", std::string(kAbc) + "\n", kAbc},
      {"no newline", kAbc, kAbc},
      {"crlf", std::string(kAbc) + "  x.jar\r\n", kAbc},
      {"upper case", upper + "  x.jar\n", kAbc},
      {"escaped name", "\\" + std::string(kAbc) + "  a\\nb.jar\n", kAbc},
      {"second line ignored", std::string(kAbc) + "  x\nnonsense\n", kAbc},
      {"empty", "", ""},
      {"short", std::string(kAbc).substr(1) + "  x\n", ""},
      {"long", std::string(kAbc) + "0  x\n", ""},
      {"not hex", "g" + std::string(kAbc).substr(1) + "  x\n", ""},
      {"one blank", std::string(kAbc) + " x\n", ""},
      {"no name after blanks", std::string(kAbc) + "  \n", ""},
      {"leading blank", " " + std::string(kAbc) + "  x\n", ""},
  };
  test::TempDir dir;
  for (const Row& r : rows) EXPECT_EQ(ReadDigestFile(dir.Write("d.sha256", r.text).c_str()), r.digest) << r.name;
  // A missing file and a null path give the same empty result as malformed text, so the caller has
  // one failure to handle.
  EXPECT_EQ(ReadDigestFile(dir.Sub("missing.sha256").c_str()), "");
  EXPECT_EQ(ReadDigestFile(nullptr), "");
}

// The check gives 1 for a match and 0 for everything else, with the reason in `why`.
TEST(FileDigest, CheckAgainstDigestFile) {
  test::TempDir dir;
  const std::string file = dir.Write("LexorinNew.jar", "abc");
  std::string why;
  EXPECT_EQ(CheckFileDigestFile(file.c_str(), dir.Write("ok", std::string(kAbc) + "  LexorinNew.jar\n").c_str(), why),
            1);
  std::string other(kAbc);
  // Changing the first digit from b to c keeps 64 valid hex digits, so the check gets as far as
  // comparing and does not stop at a malformed digest.
  other[0] = 'c';
  EXPECT_EQ(CheckFileDigestFile(file.c_str(), dir.Write("bad", other + "  LexorinNew.jar\n").c_str(), why), 0);
  EXPECT_EQ(why, "digest mismatch of " + file + ": expected " + other + ", actual " + kAbc);
  EXPECT_EQ(CheckFileDigestFile(file.c_str(), dir.Sub("none").c_str(), why), 0);
  EXPECT_NE(why.find("missing or malformed"), std::string::npos);
  // Here the digest is good and the file is missing; the next two calls turn this round, with a
  // good file and a digest that is too short or null.
  EXPECT_EQ(CheckFileDigest(dir.Sub("gone").c_str(), kAbc, why), 0);
  EXPECT_EQ(CheckFileDigest(file.c_str(), "abc", why), 0);
  EXPECT_EQ(CheckFileDigest(file.c_str(), nullptr, why), 0);
}

// A mismatch names the file as given and, where it differs, as this system
// finds it, and hands out the actual digest.
TEST(FileDigest, MismatchNamesTheHostPathAndBothDigests) {
  KARVEL_POSIX_ONLY("drive paths are the real drives on Windows");
  const char* file = "C:\\digest-test\\new.jar";
  const std::string native = platform::NativePath(file);
  // The stream below creates the file but not its folders, so they must exist first.
  std::filesystem::create_directories(std::filesystem::path(native).parent_path());
  { std::ofstream(native, std::ios::binary) << "abc"; }
  std::string why, actual;
  // Well formed, but not the digest of abc, so the mismatch message is reached.
  const std::string expected(64, 'e');
  EXPECT_EQ(CheckFileDigest(file, expected.c_str(), why, &actual), 0);
  EXPECT_EQ(actual, kAbc);
  EXPECT_EQ(why,
            std::string("digest mismatch of ") + file + " (" + native + "): expected " + expected + ", actual " + kAbc);
  // The file lies under the drive root and not in a TempDir, so nothing else removes it. The
  // checks above are EXPECTs, so a failed one still gets here.
  std::filesystem::remove_all(std::filesystem::path(native).parent_path());
}

}  // namespace
}  // namespace karvel
