/*
 * Runs CTxt's conversions and compares both the returned number and the text left behind. Most
 * checks are rows of one table: a starting text, a call, the expected result and the expected
 * text. One parameterised test body plays each row on a fresh object, so rows do not influence one
 * another and their order is free. Scrambling, path splitting and the program's own name need
 * several calls or a second object and have separate tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "karvel/platform/ExePath.h"
#include "karvel/platform/Seams.h"
#include "karvel/text/CTxt.h"
#include "support/Platform.h"

using karvel::CTxt;

namespace {

// The length comes from GetLength and not from the terminator, so characters behind a zero byte
// take part in a comparison. An unset text also gives an empty string; a test that must tell the
// two apart looks at GetData.
std::string Bytes(const CTxt& t) {
  return t.GetData() ? std::string(t.GetData(), static_cast<std::size_t>(t.GetLength())) : std::string();
}

// One conversion on a text: the text before, the call, its result, the text after.
struct ConvCase {
  const char* name;
  std::string before;
  std::function<int(CTxt&)> call;
  int result;
  std::string after;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ConvCase; without it a failing row would be printed as raw bytes.
void PrintTo(const ConvCase& c, std::ostream* os) { *os << c.name; }

class CTxtConvert : public testing::TestWithParam<ConvCase> {};

TEST_P(CTxtConvert, ResultAndText) {
  const ConvCase& c = GetParam();
  CTxt t(c.before.c_str());
  EXPECT_EQ(c.call(t), c.result);
  EXPECT_EQ(Bytes(t), c.after);
  if (t.GetData()) {
    EXPECT_EQ(t.GetData()[t.GetLength()], '\0');
  }
}

// Runs f at once, so the lambdas may capture locals by reference. The 0 is a constant, so rows
// using it are judged by their text alone.
int Void(const std::function<void()>& f) {
  f();
  return 0;
}

// Worked values: hex decoding of 414 pairs 41 into A and takes the lone 4 as byte 4. The Xml row
// gives 6 + 4 + 6 = 16 characters. MaskNonFilename with 1 replaces and returns the index of the
// first replaced character or -1; with 0 it changes nothing and returns the offending character,
// 32 for a space and 233 - 256 = -23 for \xe9. MaskNonPrintable returns a count instead.
// MakeHexValue turns the odd digit count 3 into 8 digits. In IsSameFileTxt, 2 compares names
// without extension, 5 with it and 7 whole paths.
const ConvCase kConvCases[] = {
    // Hexadecimal
    {"HexEncode", "A\xe9", [](CTxt& t) { return t.ConvHex(1); }, 4, "41E9"},
    {"HexDecode", "41e9", [](CTxt& t) { return t.ConvHex(0); }, 2, "A\xe9"},
    {"HexDecodeOddLength", "414", [](CTxt& t) { return t.ConvHex(0); }, 2, "A\x04"},
    {"HexDecodeZeroEnds", "4100FF", [](CTxt& t) { return t.ConvHex(0); }, 1, "A"},
    {"HexEmpty", "", [](CTxt& t) { return t.ConvHex(1); }, -1, ""},
    {"GetHexType1", "", [](CTxt& t) { return Void([&] { t.GetHex(0x1234ABCDul, 1); }); }, 0, "CD"},
    {"GetHexType2", "", [](CTxt& t) { return Void([&] { t.GetHex(0x1234ABCDul, 2); }); }, 0, "ABCD"},
    {"GetHexType3", "", [](CTxt& t) { return Void([&] { t.GetHex(0x1234ABCDul, 3); }); }, 0, "34ABCD"},
    {"GetHexType0", "", [](CTxt& t) { return Void([&] { t.GetHex(0x1234ABCDul, 0); }); }, 0, "1234ABCD"},
    {"GetHexSmall", "", [](CTxt& t) { return Void([&] { t.GetHex(10, 0); }); }, 0, "0000000A"},
    {"HexValueNegative", "", [](CTxt& t) { return t.MakeHexValue(-1, 4); }, 4, "FFFF"},
    {"HexValueOddDigits", "", [](CTxt& t) { return t.MakeHexValue(255, 3); }, 8, "000000FF"},
    {"HexArray", "",
     [](CTxt& t) {
       const unsigned char b[] = {1, 0xAB};
       return Void([&] { t.GetHexArray(b, 2); });
     },
     0, "01,AB,"},
    {"HexArrayCountZero", "",
     [](CTxt& t) {
       const unsigned char b[] = {1};
       return Void([&] { t.GetHexArray(b, 0); });
     },
     0, "GetHexArray(0By)"},
    {"HexArrayCountTooLarge", "",
     [](CTxt& t) {
       // The count is far beyond the one byte in b, so the limit has to be checked before the
       // first byte is read; otherwise the call would run past the array.
       const unsigned char b[] = {1};
       return Void([&] { t.GetHexArray(b, 1001); });
     },
     0, "GetHexArray(1001By)"},
    // Number text
    {"ValueFraction", "", [](CTxt& t) { return t.MakeValueTxt(12.5, 3); }, 4, "12.5"},
    {"ValueWhole", "", [](CTxt& t) { return t.MakeValueTxt(100, 2); }, 3, "100"},
    {"ValueNoDecimals", "", [](CTxt& t) { return t.MakeValueTxt(100, 0); }, 3, "100"},
    {"ValueRoundsToZero", "", [](CTxt& t) { return t.MakeValueTxt(0.0001, 2); }, 1, "0"},
    {"ValueNegative", "", [](CTxt& t) { return t.MakeValueTxt(-2.50, 1); }, 4, "-2.5"},
    {"ValueNegativeDecimals", "", [](CTxt& t) { return t.MakeValueTxt(2.75, -3); }, 1, "3"},
    // Escapes
    {"InsertCR", "a\nb\r\n", [](CTxt& t) { return t.InsertCR(); }, 6, "a\r\nb\r\n"},
    {"InsertCRAtStart", "\nx", [](CTxt& t) { return t.InsertCR(); }, 3, "\r\nx"},
    {"EscapeCRLF", "a\r\n\tb", [](CTxt& t) { return t.ConvCRLF(0); }, 8, "a\\r\\n\\tb"},
    {"UnescapeCRLF", "a\\r\\n\\tb", [](CTxt& t) { return t.ConvCRLF(1); }, 5, "a\r\n\tb"},
    {"UnescapeDropsOther", "a\\xb", [](CTxt& t) { return t.ConvCRLF(1); }, 2, "ab"},
    {"UnescapeDropsFinal", "ab\\", [](CTxt& t) { return t.ConvCRLF(1); }, 2, "ab"},
    {"Xml", "\"<\t", [](CTxt& t) { return t.ConvTxt2XML(); }, 16, "&quot;&lt;&#x09;"},
    {"XmlAll", "a>&'\x7f\xe9", [](CTxt& t) { return t.ConvTxt2XML(); }, 28, "a&gt;&amp;&apos;&#x7F;&#xE9;"},
    {"XmlEmpty", "", [](CTxt& t) { return t.ConvTxt2XML(); }, 0, ""},
    {"XmlBack", "&lt;", [](CTxt& t) { return t.ConvXML2Txt(); }, 0, "&lt;"},
    {"Htm", "a+b%41%%c&AMP;d&nbsp;", [](CTxt& t) { return t.ConvHTM2TXT(); }, 9, "a bA%c&d "},
    {"HtmOtherEntity", "&lt;x\\+", [](CTxt& t) { return t.ConvHTM2TXT(); }, 6, "&lt;x+"},
    {"HtmZeroByteEnds", "ab%00cd", [](CTxt& t) { return t.ConvHTM2TXT(); }, 2, "ab"},
    {"HtmPercentAtEnd", "ab%4", [](CTxt& t) { return t.ConvHTM2TXT(); }, 3, "ab\x04"},
    {"HtmLoneBackslashEnd", "ab\\", [](CTxt& t) { return t.ConvHTM2TXT(); }, 2, "ab"},
    // Masks
    {"MaskFilename", "a b*c", [](CTxt& t) { return t.MaskNonFilename(1, nullptr); }, 1, "a_b_c"},
    {"MaskFilenameTest", "a b*c", [](CTxt& t) { return t.MaskNonFilename(0, nullptr); }, 32, "a b*c"},
    {"MaskFilenameHighByte", "a\xe9", [](CTxt& t) { return t.MaskNonFilename(0, nullptr); }, -23, "a\xe9"},
    {"MaskFilenameAllowed", "a~_+-#$(){}[]9", [](CTxt& t) { return t.MaskNonFilename(1, nullptr); }, -1,
     "a~_+-#$(){}[]9"},
    {"MaskFilenameExtra", "a.b c", [](CTxt& t) { return t.MaskNonFilename(1, "."); }, 3, "a.b_c"},
    {"MaskFilenameEmpty", "", [](CTxt& t) { return t.MaskNonFilename(1, nullptr); }, -1, ""},
    {"MaskVar", "a-b_c", [](CTxt& t) { return t.MaskNonVar(1, nullptr); }, 1, "a_b_c"},
    {"MaskVarTest", "ab_9", [](CTxt& t) { return t.MaskNonVar(0, nullptr); }, 0, "ab_9"},
    {"MaskPrintable", "a\tb\xe9", [](CTxt& t) { return t.MaskNonPrintable(); }, 2, "a+b+"},
    {"MaskPrintableEmpty", "", [](CTxt& t) { return t.MaskNonPrintable(); }, 0, ""},
    // File paths
    {"MakeFn", "C:\\data\\sub\\", [](CTxt& t) { return Void([&] { t.MakeFn(); }); }, 0, "C:/data/sub"},
    {"MakeFnNetworkPair", "\\\\srv\\share", [](CTxt& t) { return Void([&] { t.MakeFn(); }); }, 0, "\\\\srv/share"},
    {"MakeFnRootStays", "/", [](CTxt& t) { return Void([&] { t.MakeFn(); }); }, 0, "/"},
    {"MakeFnDriveRootStays", "C:\\", [](CTxt& t) { return Void([&] { t.MakeFn(); }); }, 0, "C:/"},
    {"MakeFnRootRun", "///", [](CTxt& t) { return Void([&] { t.MakeFn(); }); }, 0, "/"},
    {"MakeFnDOS", "C:/a/b//", [](CTxt& t) { return Void([&] { t.MakeFnDOS(); }); }, 0, "C:\\a\\b"},
    {"MakeFnDOSRoot", "C:/", [](CTxt& t) { return Void([&] { t.MakeFnDOS(); }); }, 0, "C:\\"},
    {"MakeFileName", "C:/data/old.txt", [](CTxt& t) { return t.MakeFileName("new", nullptr); }, 0, "C:/data/new.txt"},
    {"MakeFileNameExt", "C:\\data\\old.txt", [](CTxt& t) { return t.MakeFileName("new", "csv"); }, 0,
     "C:/data/new.csv"},
    {"MakeFileNameRoot", "C:/old.txt", [](CTxt& t) { return t.MakeFileName("new", nullptr); }, 0, "C:/new.txt"},
    {"MakeFileNameNoFolder", "old.txt", [](CTxt& t) { return t.MakeFileName("new", nullptr); }, 0, "new.txt"},
    {"MakeFileNameNoExt", "d/old", [](CTxt& t) { return t.MakeFileName("new", nullptr); }, 0, "d/new"},
    {"MakeFileExtSame", "C:/data/old.txt", [](CTxt& t) { return t.MakeFileExt("TXT"); }, 1, "C:/data/old.txt"},
    {"MakeFileExtNew", "C:/data/old.txt", [](CTxt& t) { return t.MakeFileExt("csv"); }, 0, "C:/data/old.csv"},
    {"MakeFileExtAdded", "C:/d.x/old", [](CTxt& t) { return t.MakeFileExt("csv"); }, 0, "C:/d.x/old.csv"},
    {"InsertToFn", "C:/d/f.txt", [](CTxt& t) { return t.InsertToFn("x", 1); }, 12, "C:/d/x-f.txt"},
    {"InsertToFnNoDash", "f.txt", [](CTxt& t) { return t.InsertToFn("x", 0); }, 6, "xf.txt"},
    {"AddToFn", "C:/d/f.txt", [](CTxt& t) { return t.AddToFn("x", 1); }, 12, "C:/d/f-x.txt"},
    {"AddToFnUnset", "", [](CTxt& t) { return t.AddToFn("x", 0); }, 1, "x"},
    {"SameFileWhole", "C:\\D\\f.txt", [](CTxt& t) { return t.IsSameFileTxt("c:/d/F.TXT", 7); }, 1, "C:/D/f.txt"},
    {"SameFileName", "C:/a/f.txt", [](CTxt& t) { return t.IsSameFileTxt("D:/b/F.csv", 2); }, 1, "C:/a/f.txt"},
    {"SameFileDiffers", "C:/a/f.txt", [](CTxt& t) { return t.IsSameFileTxt("C:/a/g.txt", 5); }, 0, "C:/a/f.txt"},
};

INSTANTIATE_TEST_SUITE_P(Cases, CTxtConvert, testing::ValuesIn(kConvCases),
                         [](const testing::TestParamInfo<ConvCase>& info) { return std::string(info.param.name); });

TEST(CTxtConvertOther, ProtRestoresAndDependsOnKeyAndPosition) {
  // Four equal letters expose a shift that ignores the position; the space and ~ are the ends of
  // the range 32 to 126, the tab and byte 1 lie outside it.
  const std::string plain = "aaaa Secret text ~!\tline\x01";
  CTxt t(plain.c_str());
  EXPECT_EQ(t.ConvProt(0, 17), static_cast<int>(plain.size()));
  const std::string scrambled = Bytes(t);
  EXPECT_NE(scrambled, plain);
  EXPECT_NE(scrambled.substr(0, 2), std::string(2, scrambled[0]));  // same character, new position
  // Scrambling maps the range 32 to 126 into itself and leaves other bytes alone. The length
  // therefore stays the same and no zero byte arises, which the index into scrambled relies on.
  for (std::size_t i = 0; i < plain.size(); ++i) {
    const auto c = static_cast<unsigned char>(scrambled[i]);
    const auto p = static_cast<unsigned char>(plain[i]);
    if (p >= 32 && p <= 126) {
      EXPECT_TRUE(c >= 32 && c <= 126);
    } else {
      EXPECT_EQ(c, p);
    }
  }
  CTxt other(plain.c_str());
  other.ConvProt(0, 18);
  EXPECT_NE(Bytes(other), scrambled);
  t.ConvProt(1, 17);
  EXPECT_EQ(Bytes(t), plain);
  // Scrambling with -4 and restoring with 1 gives the plain text back, so the key -4 has to act
  // like the key 1.
  CTxt low(plain.c_str());
  low.ConvProt(0, -4);
  low.ConvProt(1, 1);
  EXPECT_EQ(Bytes(low), plain);
}

struct PartCase {
  const char* path;
  // Indexed by part number: 0 drive, 1 folder, 2 name, 3 extension, 4 drive and folder, 5 name
  // with extension, 6 everything but the extension, 7 the whole path; 8 gives nothing. Entries
  // must not be null, because the loop dereferences them.
  const char* parts[9];  // expected for parts 0 ... 8
};

TEST(CTxtConvertOther, GetFileTxtParts) {
  // The extension starts at the last dot behind the last separator: name.tar.gz splits into
  // name.tar and gz, while the dot in a.b/c belongs to the folder. Separators are kept as written.
  const PartCase cases[] = {
      {"C:/dir/sub/name.tar.gz",
       {"C:", "/dir/sub/", "name.tar", "gz", "C:/dir/sub/", "name.tar.gz", "C:/dir/sub/name.tar",
        "C:/dir/sub/name.tar.gz", ""}},
      {"C:/d/f", {"C:", "/d/", "f", "", "C:/d/", "f", "C:/d/f", "C:/d/f", ""}},
      {"rel\\f.txt", {"", "rel\\", "f", "txt", "rel\\", "f.txt", "rel\\f", "rel\\f.txt", ""}},
      {"/", {"", "/", "", "", "/", "", "/", "/", ""}},
      {"a.b/c", {"", "a.b/", "c", "", "a.b/", "c", "a.b/c", "a.b/c", ""}},
  };
  for (const PartCase& c : cases) {
    const CTxt t(c.path);
    for (int part = 0; part < 9; ++part) {
      CTxt out("old");
      const int n = t.GetFileTxt(part, out);
      EXPECT_EQ(Bytes(out), c.parts[part]) << c.path << " part " << part;
      EXPECT_EQ(n, static_cast<int>(std::string(c.parts[part]).size()));
      // An empty part leaves the target unset and not merely empty, so GetData has to be null.
      if (!*c.parts[part]) {
        EXPECT_EQ(out.GetData(), nullptr);
      }
    }
  }
  CTxt unset;
  CTxt out("old");
  EXPECT_EQ(unset.GetFileTxt(7, out), 0);
  EXPECT_EQ(out.GetData(), nullptr);
  // Source and target are one object here, so the part has to survive the overwriting of the text
  // it was cut from.
  CTxt self("C:/d/f.txt");
  EXPECT_EQ(self.GetFileTxt(5, self), 5);
  EXPECT_STREQ(self, "f.txt");
}

// GetExeName uses the part numbers of GetFileTxt, after turning backslashes into slashes and
// dropping a Release folder that directly holds the program, in either letter case. A Debug folder
// stays.
TEST(CTxtConvertOther, ExeNameDropsReleaseFolder) {
  struct {
    const char* exe;
    int part;
    const char* expect;
  } cases[] = {
      {"C:\\app\\Release\\prog.exe", 4, "C:/app/"},
      {"C:/app/release/prog.exe", 5, "prog.exe"},
      {"/Release/prog", 4, "/Release/"},  // at the very start it stays
      {"C:/app/Debug/prog.exe", 6, "C:/app/Debug/prog"},
  };
  for (const auto& c : cases) {
    karvel::platform::ScopedExecutablePath exe(c.exe);
    CTxt out;
    CTxt::GetExeName(out, c.part);
    EXPECT_STREQ(out, c.expect) << c.exe;
  }
  // The override ended with the loop, so this reads the real path; the expected name is tied to
  // how the test program is named when built.
  CTxt real;
  CTxt::GetExeName(real, 5);
  EXPECT_STREQ(real, karvel::test::kWindows ? "karvel_tests.exe" : "karvel_tests");
}

}  // namespace
