// CTxt: conversions (hexadecimal, escapes, markup, masks, number text) and
// the operations that treat a text as a file path.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "karvel/base/TextHelpers.h"
#include "karvel/core/PathParts.h"
#include "karvel/platform/ExePath.h"
#include "karvel/text/CTxt.h"
#include "karvel/text/detail/NoCaseFinder.h"

namespace karvel {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr int kMaxDecimals = 100;
constexpr int kMaxHexArray = 1000;
constexpr std::size_t kMaxExePath = 259;

std::string_view View(const CTxt& t) {
  return t.m_pData ? std::string_view(t.m_pData, static_cast<std::size_t>(t.m_nLength)) : std::string_view();
}

void AppendHexByte(std::string& out, unsigned char b) {
  out.push_back(kHexDigits[b >> 4]);
  out.push_back(kHexDigits[b & 15]);
}

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Length of a path's root ("/", "\", "C:/", "C:\"): the separators that
// trimming must keep. 0 when the path has no root.
std::size_t RootLength(std::string_view p) {
  if (!p.empty() && IsPathSeparator(p[0])) return 1;
  if (p.size() >= 3 && HasDriveLetter(p) && IsPathSeparator(p[2])) return 3;
  return 0;
}

// Rewrites separators: every single `from` becomes `to`, a pair of
// backslashes is kept as it is; then trailing `to` go, except a root's.
std::string SwapSeparators(std::string_view p, char from, char to) {
  std::string out;
  out.reserve(p.size());
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (p[i] == '\\' && i + 1 < p.size() && p[i + 1] == '\\') {
      out.append("\\\\");
      ++i;
    } else {
      out.push_back(p[i] == from ? to : p[i]);
    }
  }
  const std::size_t keep = RootLength(out);
  while (out.size() > keep && out.back() == to) out.pop_back();
  return out;
}

// In-place mask of the characters that `allowed` rejects (see MaskNonFilename).
int MaskChars(CTxt& t, int replace, bool (*allowed)(char, const char*), const char* extra) {
  if (t.IsEmpty()) return -1;
  int first = -1;
  for (int i = 0; i < t.m_nLength; ++i) {
    const char c = t.m_pData[i];
    if (allowed(c, extra)) continue;
    if (!replace) return static_cast<signed char>(c);
    if (first < 0) first = i;
    t.m_pData[i] = '_';
  }
  return replace ? first : 0;
}

bool InExtra(char c, const char* extra) { return extra && c && std::strchr(extra, c); }
bool FilenameChar(char c, const char* extra) {
  return IsAsciiAlnum(c) || (c && std::strchr("~_+-#$(){}[]", c)) || InExtra(c, extra);
}
bool VarChar(char c, const char* extra) { return IsAsciiAlnum(c) || c == '_' || InExtra(c, extra); }

// Shift of the printable character at `pos` under `key` (0 ... 94).
int ProtShift(int pos, int key) {
  std::uint32_t h = static_cast<std::uint32_t>(key) * 2654435761u ^ static_cast<std::uint32_t>(pos) * 40503u;
  h ^= h >> 15;
  h *= 2246822519u;
  h ^= h >> 13;
  return static_cast<int>(h % 95u);
}

}  // namespace

// --- Hexadecimal forms --------------------------------------------------------

int CTxt::ConvHex(int encode) {
  if (IsEmpty()) return -1;
  const std::string_view in = View(*this);
  std::string out;
  if (encode) {
    out.reserve(in.size() * 2);
    for (char c : in) AppendHexByte(out, static_cast<unsigned char>(c));
  } else {
    out.reserve(in.size() / 2 + 1);
    for (std::size_t i = 0; i < in.size(); i += 2) {
      const std::string pair(in.substr(i, 2));
      const int b = HexToIntTrim(pair.c_str()) & 0xFF;
      if (b == 0) break;
      out.push_back(static_cast<char>(b));
    }
  }
  AssignSpan(out.data(), out.size());
  return m_nLength;
}

void CTxt::GetHex(unsigned long value, int type) {
  MakeHexValue(static_cast<int>(value & 0xFFFFFFFFul), type == 1 ? 2 : type == 2 ? 4 : type == 3 ? 6 : 8);
}

int CTxt::MakeHexValue(int value, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(value));
  const int keep = (digits == 2 || digits == 4 || digits == 6) ? digits : 8;
  SetTxt(buf + 8 - keep);
  return m_nLength;
}

void CTxt::GetHexArray(const unsigned char* data, int count) {
  if (!data || count < 1 || count > kMaxHexArray) {
    Format("GetHexArray(%dBy)", count);
    return;
  }
  std::string out;
  out.reserve(static_cast<std::size_t>(count) * 3);
  for (int i = 0; i < count; ++i) {
    AppendHexByte(out, data[i]);
    out.push_back(',');
  }
  AssignSpan(out.data(), out.size());
}

// --- Number text ----------------------------------------------------------------

int CTxt::MakeValueTxt(double value, int decimals) {
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  const int n = std::snprintf(nullptr, 0, "%.*f", decimals, value);
  std::string out(static_cast<std::size_t>(std::max(n, 0)) + 1, '\0');
  std::snprintf(out.data(), out.size(), "%.*f", decimals, value);
  out.resize(static_cast<std::size_t>(std::max(n, 0)));
  if (out.find('.') != std::string::npos) {
    while (!out.empty() && out.back() == '0') out.pop_back();
    if (!out.empty() && out.back() == '.') out.pop_back();
  }
  out.erase(0, out.find_first_not_of(' ') == std::string::npos ? out.size() : out.find_first_not_of(' '));
  AssignSpan(out.data(), out.size());
  return m_nLength;
}

// --- Escapes and markup -----------------------------------------------------------

int CTxt::InsertCR() {
  const std::string_view in = View(*this);
  std::string out;
  out.reserve(in.size() + in.size() / 16);
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '\n' && (i == 0 || in[i - 1] != '\r')) out.push_back('\r');
    out.push_back(in[i]);
  }
  if (m_pData) AssignSpan(out.data(), out.size());
  return m_nLength;
}

int CTxt::ConvCRLF(int unescape) {
  const std::string_view in = View(*this);
  std::string out;
  out.reserve(in.size() + 16);
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (!unescape) {
      if (c == '\r')
        out.append("\\r");
      else if (c == '\n')
        out.append("\\n");
      else if (c == '\t')
        out.append("\\t");
      else
        out.push_back(c);
      continue;
    }
    if (c != '\\') {
      out.push_back(c);
      continue;
    }
    if (++i >= in.size()) break;  // a backslash at the very end goes
    if (in[i] == 'n')
      out.push_back('\n');
    else if (in[i] == 'r')
      out.push_back('\r');
    else if (in[i] == 't')
      out.push_back('\t');
  }
  if (m_pData) AssignSpan(out.data(), out.size());
  return m_nLength;
}

int CTxt::ConvTxt2XML() {
  if (IsEmpty()) return 0;
  const std::string_view in = View(*this);
  std::string out;
  out.reserve(in.size() + in.size() / 8);
  for (char c : in) {
    const auto b = static_cast<unsigned char>(c);
    switch (c) {
      case '<': out.append("&lt;"); break;
      case '>': out.append("&gt;"); break;
      case '&': out.append("&amp;"); break;
      case '\'': out.append("&apos;"); break;
      case '"': out.append("&quot;"); break;
      default:
        if (b >= 32 && b <= 126) {
          out.push_back(c);
        } else {
          out.append("&#x");
          AppendHexByte(out, b);
          out.push_back(';');
        }
    }
  }
  AssignSpan(out.data(), out.size());
  return m_nLength;
}

int CTxt::ConvXML2Txt() { return 0; }

int CTxt::ConvHTM2TXT() {
  const std::string_view in = View(*this);
  auto startsNoCase = [&in](std::size_t i, std::string_view word) {
    return NoCaseFinder(in.substr(i, word.size()), word).Find(0) == 0;
  };
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size();) {
    const char c = in[i];
    if (c == '&' && startsNoCase(i, "&nbsp;")) {
      out.push_back(' ');
      i += 6;
    } else if (c == '&' && startsNoCase(i, "&amp;")) {
      out.push_back('&');
      i += 5;
    } else if (c == '\\') {
      if (i + 1 < in.size()) out.push_back(in[i + 1]);
      i += 2;
    } else if (c == '+') {
      out.push_back(' ');
      ++i;
    } else if (c == '%' && i + 1 < in.size() && in[i + 1] == '%') {
      out.push_back('%');
      i += 2;
    } else if (c == '%') {
      const std::string digits(in.substr(i + 1, 2));
      const int b = HexToInt(digits.c_str()) & 0xFF;
      if (b == 0) break;
      out.push_back(static_cast<char>(b));
      i += 3;
    } else {
      out.push_back(c);
      ++i;
    }
  }
  if (m_pData) AssignSpan(out.data(), out.size());
  return m_nLength;
}

int CTxt::ConvProt(int unscramble, int key) {
  if (key < 1) key = 1;
  for (int i = 0; i < m_nLength; ++i) {
    const int c = static_cast<unsigned char>(m_pData[i]);
    if (c < 32 || c > 126) continue;
    const int shift = ProtShift(i, key);
    const int v = unscramble ? (c - 32 - shift + 95) % 95 : (c - 32 + shift) % 95;
    m_pData[i] = static_cast<char>(32 + v);
  }
  return m_nLength;
}

// --- Masks -------------------------------------------------------------------------

int CTxt::MaskNonFilename(int replace, const char* extra) { return MaskChars(*this, replace, FilenameChar, extra); }

int CTxt::MaskNonVar(int replace, const char* extra) { return MaskChars(*this, replace, VarChar, extra); }

int CTxt::MaskNonPrintable() {
  int count = 0;
  for (int i = 0; i < m_nLength; ++i) {
    const auto b = static_cast<unsigned char>(m_pData[i]);
    if (b >= 32 && b < 127) continue;
    m_pData[i] = '+';
    ++count;
  }
  return count;
}

// --- File paths ----------------------------------------------------------------------

int CTxt::GetFileTxt(int part, CTxt& out) const {
  const std::string piece = IsEmpty() ? std::string() : PathParts(View(*this)).Part(part);
  out.ReleaseBuffer();
  if (!piece.empty()) out.AssignSpan(piece.data(), piece.size());
  return out.m_nLength;
}

void CTxt::MakeFn() {
  if (!m_pData) return;
  const std::string out = SwapSeparators(View(*this), '\\', '/');
  AssignSpan(out.data(), out.size());
}

void CTxt::MakeFnDOS() {
  if (!m_pData) return;
  const std::string out = SwapSeparators(View(*this), '/', '\\');
  AssignSpan(out.data(), out.size());
}

int CTxt::MakeFileName(const char* name, const char* ext) {
  const PathParts parts(View(*this));
  std::string out = parts.Part(4);
  if (!out.empty() && !IsPathSeparator(out.back()) && out.back() != ':') out.push_back('/');
  out.append(name ? name : "");
  const std::string extension = ext ? std::string(ext) : parts.Part(3);
  if (!extension.empty()) out.append(".").append(extension);
  AssignSpan(out.data(), out.size());
  MakeFn();
  return 0;
}

int CTxt::MakeFileExt(const char* ext) {
  const PathParts parts(View(*this));
  const char* wanted = ext ? ext : "";
  if (CompareText(parts.Part(3).c_str(), wanted, 1) == 0) return 1;
  std::string out = parts.Part(6);
  if (*wanted) out.append(".").append(wanted);
  AssignSpan(out.data(), out.size());
  return 0;
}

int CTxt::InsertToFn(const char* str, int dash) {
  const PathParts parts(View(*this));
  std::string out = parts.Part(4);
  out.append(str ? str : "");
  if (dash) out.push_back('-');
  out.append(parts.Part(5));
  AssignSpan(out.data(), out.size());
  return m_nLength;
}

int CTxt::AddToFn(const char* str, int dash) {
  const PathParts parts(View(*this));
  std::string out = parts.Part(6);
  if (dash) out.push_back('-');
  out.append(str ? str : "");
  out.append(parts.ext);
  AssignSpan(out.data(), out.size());
  return m_nLength;
}

int CTxt::IsSameFileTxt(const char* other, int part) {
  if (!other) return 0;
  CTxt theirs(other);
  if (part == 7) {
    MakeFn();
    theirs.MakeFn();
  }
  const std::string a = PathParts(View(*this)).Part(part);
  const std::string b = PathParts(View(theirs)).Part(part);
  return CompareText(a.c_str(), b.c_str(), 1) == 0 ? 1 : 0;
}

void CTxt::GetExeName(CTxt& out, int part) {
  std::string path = platform::ExecutablePath();
  if (path.size() > kMaxExePath) path.resize(kMaxExePath);
  CTxt exe(path.c_str());
  exe.MakeFn();
  const int at = exe.FindTextA("/Release/");
  if (at > 0) exe.RemoveRange(at, 8);
  exe.GetFileTxt(part, out);
}

}  // namespace karvel
