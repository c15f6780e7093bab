// The settings engine against the system's own private-profile calls: the
// same files read key by key through both, and the same writes made through
// both to copies of them, after which every key reads the same everywhere.
#include "karvel/base/Settings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "karvel/platform/Seams.h"
#include "support/Platform.h"
#include "support/TempDir.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace karvel {
namespace {

#if defined(_WIN32)

using namespace std::string_literals;

// One input for both readers. The name also becomes part of the file name on disk, so it has to be
// unique and free of characters a file name cannot hold.
struct IniFile {
  const char* name;
  std::string text;
  // When set, the write test leaves this file out; the read test still covers it.
  const char* writesDiffer = nullptr;  // why reads after writes differ on purpose
};

// The entry with NUL bytes carries the s suffix because a plain literal would end at its first NUL
// on becoming a std::string.
const IniFile kFiles[] = {
    {"empty", ""},
    {"plain", "[A]\r\nk=1\r\nx=2\r\n[B]\r\nb=3\r\n"},
    {"blanks", "  [ A ]  \r\n  k  =  spaced value  \r\n\tx\t=\t2\t\r\n\r\n[B]\r\n b = 3 \r\n"},
    {"quotes", "[A]\nk=\"q v\"\nx='s'\nh=\"\nm=\"a'\ne=\"\"\nsp= \" in \" \n"},
    {"equals and tabs", "[A]\nk=a=b=c\nx==\n\t=tab\n"},
    {"long values", "[A]\nk=" + std::string(900, 'v') + "\nx=" + std::string(2000, 'w') + "\n"},
    {"non-ASCII", "[\xe9t\xe9]\n\xc9L=\xe8\xff\x81\x8d\x90\n[A]\nk=caf\xe9\n\xa0x=1\n"},
    {"byte-order mark", "\xEF\xBB\xBF[A]\r\nk=1\r\n[B]\r\nb=2\r\n"},
    {"byte-order mark, keys first", "\xEF\xBB\xBFtop=1\r\n[A]\r\nk=2\r\n"},
    {"lone CR", "[A]\rk=1\rx=2\r[B]\rb=3\r"},
    {"mixed line ends", "[A]\rk=1\r\nx=2\n\r[B]\n\nb=3"},
    {"CR CR LF", "[A]\nk=v\r\r\nx=w\r\r\n"},
    {"keys before the first header", "top=1\nk=0\n[A]\nk=2\n"},
    {"sections twice", "[A]\nk=1\n[a]\nk=2\nj=3\n[B]\nb=1\n[b]\nb=2\n[A]\nz=4\n"},
    {"open bracket", "[A]\nx=0\n[open\nk=1\n[B]x] tail\nb=2\n"},
    {"semicolons and empty keys", "[A]\n;c=1\n;plain\n=v\n  = w\nk\nk=1\n"},
    {"empty section name", "[]\ne=1\n[A]\nk=1\n",
     "the system's write moves the keys of \"[]\" to the section before the first header"},
    {"no final line end", "[A]\nk=1\nx=2"},
    {"only blank lines", "\r\n \r\n\t\r\n"},
    {"other blanks", "[A]\nk=\v1\x1a\nx=\f2\n"},
    {"NUL bytes", "[A]\nk=a\0b\nj\0x=2\n[B\0C]\nb=1\n"s},
    {"no keys", "just text\nmore text\n"},
};

// Names worth asking for in `text`: every piece of every line that could be
// a section name (`sections`) or a key name, as spelled, trimmed and in
// upper case.
std::set<std::string> NamesIn(const std::string& text, bool sections) {
  // These three ask for the empty, the blank and an absent name in every file, even one with no
  // lines to take names from.
  std::set<std::string> names{"", " ", "missing"};
  const auto add = [&](std::string s) {
    // Names are passed on as C strings, which end at the first NUL; the piece is cut there so the
    // set holds what is really asked.
    s = s.substr(0, s.find('\0'));
    names.insert(s);
    const std::size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    if (b != std::string::npos) names.insert(s.substr(b, e - b + 1));
    for (char& c : s)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    names.insert(s);
  };
  std::size_t pos = 0;
  // The bound is inclusive so that the text after the last line end, even when empty, is visited
  // too; pos then becomes size + 1 and ends the loop. A CR LF pair just gives one more empty
  // piece.
  while (pos <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.size() > 100) continue;
    const std::size_t open = line.find('[');
    if (!sections) {
      add(line);
      add(line.substr(0, line.find('=')));
    } else if (open != std::string::npos) {
      // From "[B]x] tail" these two take "B" and "B]x", the names up to the first and up to the
      // last bracket. With no closing bracket the subtraction wraps to a huge count and substr
      // stops at the line's end, so "[open" gives "open".
      add(line.substr(open + 1, line.find(']', open) - open - 1));
      add(line.substr(open + 1, line.rfind(']') - open - 1));
    }
  }
  return names;
}

std::string SystemRead(const std::string& section, const std::string& key, const char* def, int size,
                       const std::string& file) {
  std::vector<char> buf(static_cast<std::size_t>(size) + 1, '\0');
  const DWORD n =
      GetPrivateProfileStringA(section.c_str(), key.c_str(), def, buf.data(), static_cast<DWORD>(size), file.c_str());
  // The result is built from the returned count, not from the terminator, so a wrong count shows
  // up as a wrong text.
  return std::string(buf.data(), n);
}

std::string OurRead(const std::string& section, const std::string& key, const char* def, int size,
                    const std::string& file) {
  std::vector<char> buf(static_cast<std::size_t>(size) + 1, '\0');
  const int n = ReadIniText(section.c_str(), key.c_str(), def, buf.data(), size, file.c_str());
  return std::string(buf.data(), static_cast<std::size_t>(n));
}

// Every name of `texts` read from every one of `files` through both readers:
// all answers the same.
void ExpectSameReads(const std::vector<std::string>& files, const std::string& texts,
                     const std::vector<std::string>& moreSections, const std::vector<std::string>& moreKeys,
                     const std::vector<int>& sizes, const char* what) {
  // The system's reading of the first file sets the expected answer, so files must not be empty.
  // The caller's extra names join those found in the texts, because they may no longer occur in
  // any text.
  std::set<std::string> sections = NamesIn(texts, true), keys = NamesIn(texts, false);
  sections.insert(moreSections.begin(), moreSections.end());
  keys.insert(moreKeys.begin(), moreKeys.end());
  const bool quoted = texts.find_first_of("\"'") != std::string::npos;
  for (const std::string& s : sections)
    for (const std::string& k : keys)
      for (int size : sizes) {
        if (size == 3 && quoted) continue;  // see the notes on cut quoted values
        const std::string want = SystemRead(s, k, "(default)", size, files.front());
        for (const std::string& f : files) {
          EXPECT_EQ(OurRead(s, k, "(default)", size, f), want)
              << what << ": [" << s << "] " << k << " in " << f << " with " << size << " bytes";
          // With a second file the system reads that one too, so a file written by our calls has
          // to satisfy both readers, not just our own.
          if (f != files.front()) {
            EXPECT_EQ(SystemRead(s, k, "(default)", size, f), want)
                << what << ": [" << s << "] " << k << " in " << f << " with " << size << " bytes";
          }
        }
      }
}

#endif

TEST(SettingsProfileCalls, ReadAsTheSystemReads) {
  KARVEL_WINDOWS_ONLY("the private-profile calls are the system's own");
#if defined(_WIN32)
  test::TempDir dir;
  for (const IniFile& f : kFiles) {
    const std::string path = dir.Write(std::string(f.name) + ".ini", f.text);
    // The 1000 bytes hold short values whole, while 3 bytes force a cut, which compares the
    // shortened text and its count as well.
    ExpectSameReads({path}, f.text, {}, {}, {1000, 3}, f.name);
    for (const char* def : {"", "d  ", "\"q\"", " 'x' "})
      EXPECT_EQ(OurRead("A", "missing", def, 1000, path), SystemRead("A", "missing", def, 1000, path))
          << f.name << ": default " << def;
  }
#endif
}

TEST(SettingsProfileCalls, WritesReadTheSameThroughBoth) {
  KARVEL_WINDOWS_ONLY("the private-profile calls are the system's own");
#if defined(_WIN32)
  struct Write {
    const char *section, *key, *value;  // null key: the section goes; null value: the key goes
  };
  // The writes run in this order on the same pair of files, so each one meets what the earlier
  // ones left: A/k is written first, and a later write names it with blanks around both parts.
  const Write writes[] = {
      {"A", "k", "written"},    {"a", "j", "new in the first"}, {"A", "n", " spaced value "},
      {"A", "q", "\"quoted\""}, {"Z", "z", "new section"},      {"A", "e", ""},
      {"A", "x", nullptr},      {"B", nullptr, nullptr},        {" A ", " K ", "again"},
      {"open", "k", "v"},       {"Z", "z2", "caf\xe9"},
  };
  std::vector<std::string> sections, keys;
  for (const Write& w : writes) {
    sections.push_back(w.section);
    if (w.key) keys.push_back(w.key);
  }
  test::TempDir dir;
  const platform::ScopedSync noCommit([](int) { return 0; });  // what is on disk is read back; no commit needed
  for (const IniFile& f : kFiles) {
    if (f.writesDiffer) continue;
    const bool utf8 = f.text.starts_with("\xEF\xBB\xBF");
    const std::string ours = dir.Write(std::string(f.name) + ".ours.ini", f.text);
    const std::string system = dir.Write(std::string(f.name) + ".system.ini", f.text);
    for (const Write& w : writes) {
      // Into a UTF-8 file the system writes the ANSI text converted; ours writes the bytes given.
      if (utf8 && w.value && std::string_view(w.value).find('\xe9') != std::string_view::npos) continue;
      EXPECT_EQ(WriteIniString(w.section, w.key, w.value, ours.c_str()), kIniOk) << f.name << ": " << w.section;
      EXPECT_TRUE(WritePrivateProfileStringA(w.section, w.key, w.value, system.c_str())) << f.name;
    }
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, system.c_str());  // flushes the system's copy
    // Names come from both results, so a key that only one writer left behind is still asked of
    // both files. The newline keeps the last line of one text from running into the first of the
    // other. The written names are added because a removed section such as B may stand in neither
    // text any more.
    ExpectSameReads({system, ours}, test::ReadAll(system) + "\n" + test::ReadAll(ours), sections, keys, {1000}, f.name);
  }
#endif
}

}  // namespace
}  // namespace karvel
