// The settings engine: a file is parsed, one key is written or removed, and
// the text is parsed again, as the next process would read it. The text of
// an unchanged file comes back byte for byte; after a write the key reads as
// written and every other key as before; the text differs from the original
// only in the line of that key (plus a new section header, and the line end
// of a last line that had none).
//
// Input: one byte of options (bit 0: remove the key instead of writing it;
// an empty key removes the section, the first of its name, which uncovers
// the next one),
// two bytes of file length (little endian), the file, then section, key and
// value separated by NUL bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "karvel/base/CIniFile.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "settings_fuzz: property broken: %s\n", what);
  __builtin_trap();
}

void Check(bool ok, const char* what) {
  if (!ok) Fail(what);
}

// Lines with their line ends, cut as the engine cuts them (LF, CRs before an
// LF, a lone CR).
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    std::size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) {
      end = text.size();
    } else {
      std::size_t crs = end;
      while (crs < text.size() && text[crs] == '\r') ++crs;
      end = crs < text.size() && text[crs] == '\n' ? crs + 1 : end + 1;
    }
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return lines;
}

// How names compare: blanks around and anything after a NUL ignored, ASCII case folded.
std::string Folded(std::string_view s) {
  const std::string_view blanks = " \t\v\f\x1a";
  s = s.substr(0, s.find('\0'));
  const std::size_t b = s.find_first_not_of(blanks);
  s = b == std::string_view::npos ? std::string_view() : s.substr(b, s.find_last_not_of(blanks) - b + 1);
  std::string f(s);
  for (char& c : f)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return f;
}

// Section and key names worth asking for: the pieces of every line.
void Names(std::string_view text, std::set<std::string>& sections, std::set<std::string>& keys) {
  for (const std::string& line : Lines(text)) {
    if (sections.size() > 32 || keys.size() > 64) break;
    const std::string content = line.substr(0, line.find_first_of("\r\n"));
    keys.insert(content.substr(0, content.find('=')));
    const std::size_t open = content.find('['), close = content.rfind(']');
    if (open != std::string::npos && close != std::string::npos && close > open)
      sections.insert(content.substr(open + 1, close - open - 1));
  }
}

std::optional<std::string> Read(const karvel::CIniFile& f, const std::string& s, const std::string& k) {
  const std::string* v = f.Find(s, k);
  return v ? std::optional<std::string>(*v) : std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const bool remove = data[0] & 1;
  const std::size_t fileSize = std::min<std::size_t>(data[1] | (data[2] << 8), size - 3);
  const std::string text(reinterpret_cast<const char*>(data) + 3, fileSize);
  std::vector<std::string> parts;
  std::string_view rest(reinterpret_cast<const char*>(data) + 3 + fileSize, size - 3 - fileSize);
  while (parts.size() < 3) {
    const std::size_t nul = rest.find('\0');
    parts.emplace_back(rest.substr(0, nul));
    rest = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
  }
  const std::string &section = parts[0], &key = parts[1], &value = parts[2];

  karvel::CIniFile f;
  f.Parse(text);
  Check(f.Text() == text, "a parsed file is written back byte for byte");

  std::set<std::string> sections{"", section}, keys{"", key};
  Names(text, sections, keys);
  std::vector<std::pair<std::pair<std::string, std::string>, std::optional<std::string>>> before;
  for (const std::string& s : sections)
    for (const std::string& k : keys) before.push_back({{s, k}, Read(f, s, k)});

  const bool changed = remove ? f.Remove(section, key) : f.Set(section, key, value);
  if (!remove)
    Check(changed == (karvel::CIniFile::CheckKey(section, key, value) == 0), "Set refuses what CheckKey refuses");
  const std::string after = f.Text();
  if (!changed) {
    Check(after == text, "a refused write changes nothing");
    return 0;
  }

  karvel::CIniFile g;
  g.Parse(after);
  const bool wholeSection = remove && Folded(key).empty();
  for (const auto& [name, was] : before) {
    const bool target = Folded(name.first) == Folded(section) && (wholeSection || Folded(name.second) == Folded(key));
    Check(Read(g, name.first, name.second) == Read(f, name.first, name.second),
          "the file written reads as the file in memory");
    if (!target) Check(Read(g, name.first, name.second) == was, "other keys read as before");
  }
  if (!remove) Check(Read(g, section, key) == karvel::CIniFile::ValueOf(value), "the key reads as written");

  // Only the key's own line differs (with a new header, and the line end of
  // a last line that had none): `written` is `text` with one region replaced,
  // and that region is one line of `text`, or nothing at a line boundary.
  const auto onlyItsLines = [&](const std::string& written) {
    std::size_t prefix = 0, suffix = 0;
    while (prefix < text.size() && prefix < written.size() && text[prefix] == written[prefix]) ++prefix;
    while (suffix < text.size() && suffix < written.size() &&
           text[text.size() - 1 - suffix] == written[written.size() - 1 - suffix])
      ++suffix;
    const auto keeps = [&](std::size_t from, std::size_t to) {  // text[from, to) replaced, the rest kept
      return from <= prefix && text.size() - to <= suffix && from + (text.size() - to) <= written.size();
    };
    const std::size_t bom = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;  // a byte-order mark is no line
    std::vector<std::size_t> starts{bom};
    for (const std::string& line : Lines(std::string_view(text).substr(bom)))
      starts.push_back(starts.back() + line.size());
    const std::size_t lines = starts.size() - 1;
    bool ok = false;
    if (wholeSection) {  // one stretch of lines taken out
      const std::size_t gone = text.size() - written.size();
      ok = written.size() < text.size() &&
           keeps(std::min(prefix, written.size()), std::min(prefix, written.size()) + gone);
    } else if (remove || Lines(written).size() == Lines(text).size()) {  // one line taken out or changed in place
      for (std::size_t i = 0; i < lines && !ok; ++i)
        ok =
            keeps(starts[i], starts[i + 1]) && (!remove || written.size() + (starts[i + 1] - starts[i]) == text.size());
    } else {  // new lines at a line boundary; at the end only after a line end
      for (std::size_t at : starts) {
        const bool glued = at == text.size() && at > bom && text.back() != '\n' && text.back() != '\r' &&
                           (written.size() == at || (written[at] != '\n' && written[at] != '\r'));
        if ((ok = keeps(at, at) && !glued)) break;
      }
    }
    return ok;
  };

  // A removal that would bring the bytes of a byte-order mark to the start
  // of the file keeps an empty line before them: the file also passes
  // compared without that line (but a blank line of the original before
  // them is no such line, so the file as written passes as well).
  bool ok = onlyItsLines(after);
  const std::string_view markBytes = "\xEF\xBB\xBF";
  if (!ok && remove && !text.starts_with(markBytes)) {
    const std::size_t eol = after.find_first_not_of("\r\n");
    if (eol != std::string::npos && eol > 0 && std::string_view(after).substr(eol).starts_with(markBytes))
      ok = onlyItsLines(after.substr(eol));
  }
  Check(ok, "a write changes the lines of its key and no other");
  return 0;
}
