// CIniFile: the parsed form of a settings file, read as the system's
// private-profile calls read one.
//
// Reading:
// - A UTF-8 byte-order mark at the start is skipped (and written back).
// - CR LF, LF and a lone CR each end a line (CRs before an LF are one end).
// - Blanks (space, tab, vertical tab, form feed, Ctrl-Z) around a line, a
//   name or a value are ignored.
// - A line that starts with '[' and holds a ']' is a section header; the
//   name is what stands between the '[' and the last ']'. A line "[open"
//   without ']' is no header.
// - Every other line that is not blank is a key of the section above it:
//   "name=value", or a name alone, which has no value and reads as missing.
//   Keys before the first header belong to the section named "". So do
//   lines starting with ';': there are no comment lines, and ";x=1" is the
//   key ";x"; "=v" is the key "" with the value "v".
// - Sections and keys are compared without regard to ASCII case. Of two
//   sections of the same name only the first is read and written, and of
//   two keys of one name only the first.
// - One pair of matching quotes ('"' or '\'') around a value is removed; a
//   NUL byte ends a name or a value.
//
// Writing keeps every line that was not changed byte for byte, with its own
// line end, so a file written back differs from what was read only in the
// lines of the keys that changed. New lines get the file's first line end
// (CR LF for a file without one).
//
// Lookups go through an index, so a read costs one hash probe however large
// the file.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "karvel/Export.h"

namespace karvel {

class KARVEL_API CIniFile {
 public:
  // Replaces the contents with the parsed `text`.
  void Parse(std::string_view text);
  // The file's text.
  std::string Text() const;

  // The value of section/key, or null when the key is missing or has no
  // value. The pointer stays valid until the next change.
  const std::string* Find(std::string_view section, std::string_view key) const;
  // Sets the key (appended after the last line of its section, the section
  // to the file, when new). Returns false, changing nothing, when CheckKey
  // refuses the names or value.
  bool Set(std::string_view section, std::string_view key, std::string_view value);
  // Removes a key, or (with an empty key) a whole section, the first of its
  // name; false when not there.
  bool Remove(std::string_view section, std::string_view key);

  // 0 when section, key and value can be stored so that they read back as
  // given; -1 for a line break or NUL anywhere, a section name with ']', a
  // key with '=' or starting with '[' or ';', or an empty (after blanks)
  // section or key name.
  static int CheckKey(std::string_view section, std::string_view key, std::string_view value);
  // What a value stored as `text` reads as.
  static std::string ValueOf(std::string_view text);
  // What a read returns for a missing key with the default `def`: the
  // default without trailing spaces and one pair of matching quotes.
  static std::string DefaultOf(std::string_view def);

 private:
  struct Line {
    std::string raw;   // the line as it stands in the file, without its line end
    std::string eol;   // its line end; empty for a last line without one
    bool key = false;  // a key line (not blank)
    bool hasValue = false;
    std::string name;   // the key's name as read
    std::string value;  // the value as read
  };
  struct Section {
    std::string name;  // "" for the lines before the first header
    bool header = false;
    std::string raw, eol;  // the header line
    std::vector<Line> lines;
  };

  static std::string IndexKey(std::string_view section, std::string_view key);
  static Line ParseLine(std::string_view text, std::string_view eol);
  void Reindex();
  Section* FindSection(std::string_view name);

  std::string m_txtBom;
  std::vector<Section> m_arrSections;
  std::unordered_map<std::string, std::pair<std::size_t, std::size_t>> m_mapIndex;
  std::string m_txtEol = "\r\n";
};

}  // namespace karvel
