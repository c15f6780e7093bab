// CIniFile: the parsed form of a settings file, with the semantics of the
// private-profile calls: "[section]" headers, "key=value" lines, sections
// and keys compared without regard to ASCII case, blanks around keys and
// values ignored, one pair of matching quotes around a value removed on
// reading. Lines that are not keys (comments, blank lines) are kept as they
// are, so a file written back differs only where a key was changed.
//
// Lookups go through an index, so a read costs one hash probe however large
// the file.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace karvel {

class CIniFile {
 public:
  // Replaces the contents with the parsed `text` (CR LF or LF line ends).
  void Parse(std::string_view text);
  // The file's text; line ends as in the parsed text, CR LF for a new file.
  std::string Text() const;

  // The value of section/key, or null when the key is missing. The pointer
  // stays valid until the next change.
  const std::string* Find(std::string_view section, std::string_view key) const;
  // Sets the key (appended to its section, the section to the file, when new).
  // Returns false, changing nothing, when CheckKey refuses the names or value.
  bool Set(std::string_view section, std::string_view key, std::string_view value);
  // Removes a key, or (with an empty key) a whole section; false when not there.
  bool Remove(std::string_view section, std::string_view key);

  // 0 when section, key and value can be stored so that they read back as
  // given; -1 for a line break anywhere or a section name with ']', a key
  // with '=', or an empty (after blanks) section or key name.
  static int CheckKey(std::string_view section, std::string_view key, std::string_view value);

 private:
  struct Line {
    std::string raw;    // the line as read; empty for a key set since
    std::string key;    // key as spelled in the file; empty for other lines
    std::string text;   // value text as it stands in the file
    std::string value;  // value as read: blanks and matching quotes removed
  };
  struct Section {
    std::string name;  // empty for the lines before the first header
    bool header = false;
    std::vector<Line> lines;
  };

  static std::string IndexKey(std::string_view section, std::string_view key);
  void Reindex();
  Section* FindSection(std::string_view name);

  std::vector<Section> m_arrSections;
  std::unordered_map<std::string, std::pair<std::size_t, std::size_t>> m_mapIndex;
  std::string m_txtEol = "\r\n";
};

}  // namespace karvel
