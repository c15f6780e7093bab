#include "karvel/nodes/detail/MarkupText.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace karvel {
namespace {

// What each byte becomes: empty for "stays", else its escaped form.
struct EscapeTable {
  std::array<std::string_view, 256> form{};
  std::array<char, std::size_t{256} * 6> refs{};
  EscapeTable() {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (int c = 0; c < 256; ++c) {
      if (c >= 32 && c < 127 && c != '=' && c != '\\') continue;
      char* r = &refs[static_cast<std::size_t>(c) * 6];
      r[0] = '&';
      r[1] = '#';
      r[2] = 'x';
      r[3] = kHex[c >> 4];
      r[4] = kHex[c & 15];
      r[5] = ';';
      form[static_cast<std::size_t>(c)] = std::string_view(r, 6);
    }
    form['"'] = "&quot;";
    form['&'] = "&amp;";
    form['\''] = "&apos;";
    form['<'] = "&lt;";
    form['>'] = "&gt;";
  }
};

const EscapeTable& Escapes() {
  static const EscapeTable table;
  return table;
}

// The control character a backslash escape stands for, or 0.
char BackslashEscape(char c) {
  switch (c) {
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return 0;
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::size_t AppendMarkupEscaped(std::string& out, std::string_view text, bool backslashEscapes) {
  const EscapeTable& table = Escapes();
  const std::size_t start = out.size();
  std::size_t run = 0;  // start of the bytes that stay as they are
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    std::string_view form = table.form[byte];
    if (form.empty()) continue;
    if (backslashEscapes && byte == '\\') {
      const char control = i + 1 < text.size() ? BackslashEscape(text[i + 1]) : '\0';
      if (control == 0) continue;  // kept as it is
      form = table.form[static_cast<unsigned char>(control)];
      out.append(text.data() + run, i - run);
      out.append(form);
      run = ++i + 1;
      continue;
    }
    out.append(text.data() + run, i - run);
    out.append(form);
    run = i + 1;
  }
  out.append(text.data() + run, text.size() - run);
  return out.size() - start;
}

int DecodeMarkup(const char* text, char* out, std::size_t* written) {
  static constexpr struct {
    const char* name;
    std::size_t length;
    char ch;
  } kEntities[] = {{"lt;", 3, '<'}, {"gt;", 3, '>'}, {"amp;", 4, '&'}, {"apos;", 5, '\''}, {"quot;", 5, '"'}};
  int steps = 0;
  char* o = out;
  const char* p = text ? text : "";
  while (*p) {
    ++steps;
    if (*p == '\\') {
      const char control = BackslashEscape(p[1]);
      *o++ = control ? control : '\\';
      p += control ? 2 : 1;
      continue;
    }
    if (*p != '&') {
      *o++ = *p++;
      continue;
    }
    if (p[1] == '#') {
      p += 2;
      if (*p == 'x' || *p == 'X') ++p;
      int value = -1;
      for (int d; (d = HexDigit(*p)) >= 0; ++p) value = ((value < 0 ? 0 : value) * 16 + d) & 0xFF;
      if (*p == ';') ++p;
      if (value > 0) *o++ = static_cast<char>(value);
      continue;
    }
    bool matched = false;
    for (const auto& e : kEntities) {
      if (std::strncmp(p + 1, e.name, e.length) == 0) {
        *o++ = e.ch;
        p += 1 + e.length;
        matched = true;
        break;
      }
    }
    if (!matched) p += p[1] ? 2 : 1;  // '&' and the character after it are dropped
  }
  *o = '\0';
  if (written) *written = static_cast<std::size_t>(o - out);
  return steps;
}

bool IsMarkupName(std::string_view name) {
  return !name.empty() &&
         std::all_of(name.begin(), name.end(), [](char c) { return IsMarkupNameByte(static_cast<unsigned char>(c)); });
}

}  // namespace karvel
