/*
 * Holds a settings file as an ordered list of sections, each with its lines, plus a hash index
 * from folded section and key names to a position in that list. Parse fills the list and Reindex
 * derives the index from it; Find, Set and Remove look keys up through the index, while whole
 * sections are found by a linear scan. Text writes the list back in order. The index stores plain
 * positions, so it has to be brought up to date before the next lookup whenever a key is added or
 * moves.
 */
#include "karvel/base/CIniFile.h"

#include <algorithm>

namespace karvel {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Folds A to Z only and leaves other bytes alone, whatever the locale. SameName and IndexKey both
// fold through it, so a section scan and an index lookup agree on which names are equal.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string_view Unquote(std::string_view v) {
  // The size test keeps a lone quote character from counting as both ends of a pair.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

}  // namespace

std::string CIniFile::IndexKey(std::string_view section, std::string_view key) {
  std::string k;
  k.reserve(section.size() + key.size() + 1);
  for (char c : Trim(section)) k += Lower(c);
  // A line break cannot occur inside a parsed or accepted name, so it separates the parts without
  // ambiguity: "ab" with "c" and "a" with "bc" get different index keys.
  k += '\n';
  for (char c : Trim(key)) k += Lower(c);
  return k;
}

void CIniFile::Parse(std::string_view text) {
  m_arrSections.clear();
  // The headerless first section takes the lines before any header, so back() below always has a
  // section to add to.
  m_arrSections.push_back(Section{});
  m_txtEol = "\r\n";
  bool eolSeen = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    const bool hasEol = end != std::string_view::npos;
    if (!hasEol) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    const bool cr = !line.empty() && line.back() == '\r';
    if (cr) line.remove_suffix(1);
    // The first line end found decides for the whole file; a text without one keeps CR LF.
    if (hasEol && !eolSeen) {
      m_txtEol = cr ? "\r\n" : "\n";
      eolSeen = true;
    }
    pos = hasEol ? end + 1 : end;

    const std::string_view t = Trim(line);
    if (!t.empty() && t.front() == '[') {
      std::string_view name = t.substr(1);
      // With no closing bracket find gives npos and substr takes the rest, so "[net" still opens
      // section "net".
      name = name.substr(0, name.find(']'));
      m_arrSections.push_back(Section{std::string(Trim(name)), true, {}});
      continue;
    }
    Line l;
    const std::size_t eq = t.find('=');
    // The first '=' splits the line: "a=b=c" gives key "a" and value "b=c". A line such as "=5"
    // has no key and is kept only as raw text.
    if (!t.empty() && t.front() != ';' && eq != std::string_view::npos && eq > 0) {
      l.key = std::string(Trim(t.substr(0, eq)));
      l.text = std::string(Trim(t.substr(eq + 1)));
      l.value = std::string(Unquote(l.text));
    }
    l.raw = std::string(line);
    m_arrSections.back().lines.push_back(std::move(l));
  }
  Reindex();
}

void CIniFile::Reindex() {
  m_mapIndex.clear();
  for (std::size_t s = 0; s < m_arrSections.size(); ++s) {
    // Keys above the first header stay out of the index, so Find does not see them.
    if (!m_arrSections[s].header) continue;
    const auto& lines = m_arrSections[s].lines;
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (!lines[i].key.empty())  // the first of equal keys wins, as in the first section
        m_mapIndex.try_emplace(IndexKey(m_arrSections[s].name, lines[i].key), s, i);
  }
}

std::string CIniFile::Text() const {
  std::string out;
  for (const Section& s : m_arrSections) {
    if (s.header) out += "[" + s.name + "]" + m_txtEol;
    for (const Line& l : s.lines) {
      // An empty raw text on a line with a key means Set wrote it, so it is rebuilt from key and
      // text. A blank line also has empty raw text but no key, and comes out blank.
      out += l.key.empty() || !l.raw.empty() ? l.raw : l.key + "=" + l.text;
      out += m_txtEol;
    }
  }
  return out;
}

const std::string* CIniFile::Find(std::string_view section, std::string_view key) const {
  const auto it = m_mapIndex.find(IndexKey(section, key));
  if (it == m_mapIndex.end()) return nullptr;
  return &m_arrSections[it->second.first].lines[it->second.second].value;
}

CIniFile::Section* CIniFile::FindSection(std::string_view name) {
  const auto it = std::find_if(m_arrSections.begin(), m_arrSections.end(), [&](const Section& s) {
    return s.header && SameName(s.name, Trim(name));
  });
  return it == m_arrSections.end() ? nullptr : &*it;
}

int CIniFile::CheckKey(std::string_view section, std::string_view key, std::string_view value) {
  const auto hasBreak = [](std::string_view s) { return s.find_first_of("\r\n") != s.npos; };
  if (hasBreak(section) || hasBreak(key) || hasBreak(value)) return -1;
  if (section.find(']') != section.npos || key.find('=') != key.npos) return -1;
  // Has to come before front() below, which needs a non-empty key.
  if (Trim(section).empty() || Trim(key).empty()) return -1;
  const std::string_view k = Trim(key);
  if (k.front() == '[' || k.front() == ';') return -1;  // would read back as a header or comment
  return 0;
}

bool CIniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  if (CheckKey(section, key, value) != 0) return false;
  if (m_arrSections.empty()) m_arrSections.push_back(Section{});
  const auto it = m_mapIndex.find(IndexKey(section, key));
  if (it != m_mapIndex.end()) {
    Line& l = m_arrSections[it->second.first].lines[it->second.second];
    // Clearing raw makes Text write the new value; the line stays where it is, so its index entry
    // remains valid and the key keeps its spelling.
    l.raw.clear();
    l.text = std::string(value);
    l.value = std::string(Unquote(Trim(value)));
    return true;
  }
  Section* s = FindSection(section);
  if (!s) {
    m_arrSections.push_back(Section{std::string(Trim(section)), true, {}});
    s = &m_arrSections.back();
  }
  // A new key goes after the last key of its section, before trailing blank lines.
  auto& lines = s->lines;
  // The key test in the loop matters because a line written by Set has empty raw text and would
  // otherwise pass for blank. A trailing comment line stops the walk, so the new key lands after
  // it.
  auto pos = lines.end();
  while (pos != lines.begin() && std::prev(pos)->key.empty() && Trim(std::prev(pos)->raw).empty()) --pos;
  const std::size_t at = static_cast<std::size_t>(pos - lines.begin());
  lines.insert(pos, Line{{}, std::string(Trim(key)), std::string(value), std::string(Unquote(Trim(value)))});
  // With one line "a=1", at is 1 and the size becomes 2: the key is last and a single index entry
  // is enough. With a blank line after it the size becomes 3, and the index is rebuilt.
  if (at + 1 == lines.size()) {
    m_mapIndex.emplace(IndexKey(section, key),
                       std::make_pair(static_cast<std::size_t>(s - m_arrSections.data()), at));
  } else {
    Reindex();
  }
  return true;
}

bool CIniFile::Remove(std::string_view section, std::string_view key) {
  if (Trim(key).empty()) {
    Section* s = FindSection(section);
    if (!s) return false;
    m_arrSections.erase(m_arrSections.begin() + (s - m_arrSections.data()));
  } else {
    const auto it = m_mapIndex.find(IndexKey(section, key));
    if (it == m_mapIndex.end()) return false;
    auto& lines = m_arrSections[it->second.first].lines;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(it->second.second));
  }
  // Erasing moves the later sections or lines down by one, so their stored positions no longer
  // hold.
  Reindex();
  return true;
}

}  // namespace karvel
