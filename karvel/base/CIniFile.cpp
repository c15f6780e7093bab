#include "karvel/base/CIniFile.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

namespace karvel {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1a'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A name or value ends at a NUL byte.
std::string_view Cut(std::string_view s) { return s.substr(0, s.find('\0')); }

// A name as it is compared: without blanks, up to a NUL.
std::string_view Name(std::string_view s) { return Cut(Trim(s)); }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Folded(std::string_view s) {
  std::string f(s);
  std::transform(f.begin(), f.end(), f.begin(), Lower);
  return f;
}

std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

}  // namespace

std::string CIniFile::ValueOf(std::string_view text) { return std::string(Unquote(Cut(Trim(text)))); }

std::string CIniFile::DefaultOf(std::string_view def) {
  while (!def.empty() && def.back() == ' ') def.remove_suffix(1);
  return std::string(Unquote(def));
}

std::string CIniFile::IndexKey(std::string_view section, std::string_view key) {
  return Folded(Name(section)) + '\n' + Folded(Name(key));
}

CIniFile::Line CIniFile::ParseLine(std::string_view text, std::string_view eol) {
  Line l;
  l.raw = std::string(text);
  l.eol = std::string(eol);
  const std::string_view t = Trim(text);
  if (t.empty()) return l;
  l.key = true;
  const std::size_t eq = t.find('=');
  l.name = std::string(Name(t.substr(0, eq)));
  if (eq != std::string_view::npos) {
    l.hasValue = true;
    l.value = ValueOf(t.substr(eq + 1));
  }
  return l;
}

void CIniFile::Parse(std::string_view text) {
  m_arrSections.assign(1, Section{});
  m_txtBom.clear();
  m_txtEol = "\r\n";
  if (text.substr(0, kBom.size()) == kBom) {
    m_txtBom = std::string(kBom);
    text.remove_prefix(kBom.size());
  }
  bool eolSeen = false;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
    // A line end is LF, CR LF, a lone CR, or CRs before an LF ("\r\r\n", as a
    // CR LF file converted once more makes): one end, not a blank line.
    std::size_t eolSize = 0;
    while (end + eolSize < text.size() && text[end + eolSize] == '\r') ++eolSize;
    if (end + eolSize < text.size() && text[end + eolSize] == '\n')
      ++eolSize;
    else if (eolSize > 1)
      eolSize = 1;
    const std::string_view line = text.substr(0, end), eol = text.substr(end, eolSize);
    text.remove_prefix(end + eolSize);
    if (eolSize && !eolSeen) {
      m_txtEol = eol.back() == '\r' ? "\r" : eol.size() > 1 ? "\r\n" : "\n";
      eolSeen = true;
    }

    const std::string_view t = Trim(line);
    const std::size_t close = t.rfind(']');
    if (!t.empty() && t.front() == '[' && close != std::string_view::npos) {
      m_arrSections.push_back(
          Section{std::string(Name(t.substr(1, close - 1))), true, std::string(line), std::string(eol), {}});
      continue;
    }
    m_arrSections.back().lines.push_back(ParseLine(line, eol));
  }
  Reindex();
}

void CIniFile::Reindex() {
  m_mapIndex.clear();
  std::unordered_set<std::string> seen;
  for (std::size_t s = 0; s < m_arrSections.size(); ++s) {
    if (!seen.insert(Folded(m_arrSections[s].name)).second) continue;  // only the first of a name is read
    const auto& lines = m_arrSections[s].lines;
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].key)  // the first of equal keys wins
        m_mapIndex.try_emplace(IndexKey(m_arrSections[s].name, lines[i].name), s, i);
  }
}

std::string CIniFile::Text() const {
  std::string out = m_txtBom;
  bool open = false;  // the last line put out had no line end
  const auto put = [&](const std::string& raw, const std::string& eol) {
    if (open) out += m_txtEol;
    out += raw;
    out += eol;
    open = eol.empty();
  };
  for (const Section& s : m_arrSections) {
    if (s.header) put(s.raw, s.eol);
    for (const Line& l : s.lines) put(l.raw, l.eol);
  }
  return out;
}

const std::string* CIniFile::Find(std::string_view section, std::string_view key) const {
  const auto it = m_mapIndex.find(IndexKey(section, key));
  if (it == m_mapIndex.end()) return nullptr;
  const Line& l = m_arrSections[it->second.first].lines[it->second.second];
  return l.hasValue ? &l.value : nullptr;
}

CIniFile::Section* CIniFile::FindSection(std::string_view name) {
  const std::string folded = Folded(Name(name));
  const auto it = std::find_if(m_arrSections.begin(), m_arrSections.end(),
                               [&](const Section& s) { return Folded(s.name) == folded; });
  return it == m_arrSections.end() ? nullptr : &*it;
}

int CIniFile::CheckKey(std::string_view section, std::string_view key, std::string_view value) {
  const auto hasBreak = [](std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != s.npos; };
  if (hasBreak(section) || hasBreak(key) || hasBreak(value)) return -1;
  if (section.find(']') != section.npos || key.find('=') != key.npos) return -1;
  const std::string_view k = Trim(key);
  if (Trim(section).empty() || k.empty()) return -1;
  if (k.front() == '[' || k.front() == ';') return -1;  // reads as a header or a comment to a person
  return 0;
}

bool CIniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  if (CheckKey(section, key, value) != 0) return false;
  if (m_arrSections.empty()) m_arrSections.push_back(Section{});
  const auto it = m_mapIndex.find(IndexKey(section, key));
  if (it != m_mapIndex.end()) {
    Line& l = m_arrSections[it->second.first].lines[it->second.second];
    l.raw = l.name + "=" + std::string(value);
    l.hasValue = true;
    l.value = ValueOf(value);
    return true;
  }
  Section* s = FindSection(section);
  if (!s) {
    const std::string name(Trim(section));
    m_arrSections.push_back(Section{name, true, "[" + name + "]", m_txtEol, {}});
    s = &m_arrSections.back();
  }
  // A new key goes after the last key of its section, before trailing blank lines.
  auto& lines = s->lines;
  auto pos = lines.end();
  while (pos != lines.begin() && !std::prev(pos)->key) --pos;
  const std::size_t at = static_cast<std::size_t>(pos - lines.begin());
  lines.insert(pos, ParseLine(std::string(Trim(key)) + "=" + std::string(value), m_txtEol));
  if (at + 1 == lines.size()) {
    m_mapIndex.emplace(IndexKey(section, key), std::make_pair(static_cast<std::size_t>(s - m_arrSections.data()), at));
  } else {
    Reindex();
  }
  return true;
}

bool CIniFile::Remove(std::string_view section, std::string_view key) {
  if (Trim(key).empty()) {
    Section* s = FindSection(section);
    if (!s || !s->header) return false;
    m_arrSections.erase(m_arrSections.begin() + (s - m_arrSections.data()));
  } else {
    const auto it = m_mapIndex.find(IndexKey(section, key));
    if (it == m_mapIndex.end()) return false;
    auto& lines = m_arrSections[it->second.first].lines;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(it->second.second));
  }
  // Bytes of a byte-order mark that began a later line must not become the
  // start of the file, where a reader takes them for the file's own mark
  // (and the line after them for what it then is): an empty line stays
  // before them.
  if (m_txtBom.empty() && Text().starts_with(kBom)) {
    Line empty;
    empty.eol = m_txtEol;
    m_arrSections.front().lines.insert(m_arrSections.front().lines.begin(), empty);
  }
  Reindex();
  return true;
}

}  // namespace karvel
