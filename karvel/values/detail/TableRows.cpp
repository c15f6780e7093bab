#include "karvel/values/detail/TableRows.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "karvel/datetime/CNVXDateTime.h"
#include "karvel/text/CTxt.h"
#include "karvel/values/CDataValue.h"
#include "karvel/values/CDataValueSet.h"
#include "karvel/values/detail/NumberText.h"

namespace karvel::detail {
namespace {

constexpr float kNoValue = CDataValue::kNoValue;

int ReadInt(std::string_view& rest) {
  const std::size_t tab = rest.find('\t');
  const std::string_view field = rest.substr(0, tab);
  rest = tab == std::string_view::npos ? std::string_view() : rest.substr(tab + 1);
  int v = 0;
  std::from_chars(field.data(), field.data() + field.size(), v);
  return v;
}

void Pad(std::string& out, std::size_t written, int width) {
  if (written < static_cast<std::size_t>(width)) out.append(static_cast<std::size_t>(width) - written, ' ');
}

void BlankCell(std::string& out, int width) {
  Pad(out, 0, width);
  out += ',';
}

bool NeedsQuotes(std::string_view t) {
  return (!t.empty() && t.front() == '"') || t.find_first_of(",\r\n") != std::string_view::npos;
}

// Left-aligned, cut to the width, padded to it.
void PlainCell(std::string& out, std::string_view t, int width) {
  if (const std::size_t nul = t.find('\0'); nul != std::string_view::npos) t = t.substr(0, nul);
  t = t.substr(0, static_cast<std::size_t>(width));
  out += t;
  Pad(out, t.size(), width);
  out += ',';
}

// A text cell: as PlainCell, but quoted when it could otherwise split the
// line; the quotes and doubled quotes count in the width, so the cell is as
// wide as its column (the text cut further to make room; blank when not
// even the quotes fit).
void TextCell(std::string& out, std::string_view t, int width) {
  if (const std::size_t nul = t.find('\0'); nul != std::string_view::npos) t = t.substr(0, nul);
  if (!NeedsQuotes(t.substr(0, static_cast<std::size_t>(width)))) return PlainCell(out, t, width);
  const std::size_t start = out.size();
  const std::size_t room = static_cast<std::size_t>(width);
  if (room >= 2) {
    out += '"';
    for (char c : t) {
      const std::size_t cost = c == '"' ? 2 : 1;
      if (out.size() - start + cost + 1 > room) break;
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  Pad(out, out.size() - start, width);
  out += ',';
}

// Right-aligned: the number is formatted at the end of the line, then moved
// behind the padding it needs.
template <class Format>
void NumberCell(std::string& out, int width, Format format) {
  const std::size_t start = out.size();
  format(out);
  const std::size_t len = out.size() - start;
  if (len < static_cast<std::size_t>(width)) out.insert(start, static_cast<std::size_t>(width) - len, ' ');
  out += ',';
}

void Cell(std::string& out, const TableColumn& col, const CDataValue* v) {
  const int w = col.width;
  if (!v) return BlankCell(out, w);
  switch (col.type) {
    case 1:
      if (const char* p = v->GetValTxtPtr()) return TextCell(out, std::string_view(p, v->m_wLen), w);
      break;
    case 2: {
      int i = 0;
      if (v->GetIntVal(&i)) return NumberCell(out, w, [i](std::string& s) { AppendInt(s, i); });
      break;
    }
    case 3: {
      const float f = v->GetFloatVal();
      if (f != kNoValue) return NumberCell(out, w, [&](std::string& s) { AppendFixed(s, f, col.decimals); });
      break;
    }
    case 4: {
      const double d = v->GetDoubleVal();
      if (d != static_cast<double>(kNoValue))
        return NumberCell(out, w, [&](std::string& s) { AppendFixed(s, d, col.decimals); });
      break;
    }
    case 5:
      if (const CNVXDateTime* dt = v->GetDT(); dt && dt->IsValid()) {
        CTxt t;
        dt->GetTxt(t, col.decimals >= 1 && col.decimals <= 20 ? col.decimals : 9);
        // Never quoted: a form that holds a comma ("date,time") is meant to
        // fill two columns.
        return PlainCell(out, std::string_view(t.GetData() ? t.GetData() : "", static_cast<std::size_t>(t.GetLength())),
                         w);
      }
      break;
    default: break;
  }
  BlankCell(out, w);
}

}  // namespace

TableColumn ParseFieldDescriptor(std::string_view descriptor) {
  TableColumn col;
  const std::size_t tab = descriptor.find('\t');
  col.name = std::string(descriptor.substr(0, tab));
  std::string_view rest = tab == std::string_view::npos ? std::string_view() : descriptor.substr(tab + 1);
  col.type = ReadInt(rest);
  const int width = std::max(ReadInt(rest), 0);
  col.decimals = ReadInt(rest);
  col.width = std::max(width, static_cast<int>(std::min<std::size_t>(col.name.size(), 0x7FFFFFFF)));
  return col;
}

void AppendTableHeader(std::string& out, const std::vector<TableColumn>& columns) {
  for (const TableColumn& c : columns) TextCell(out, c.name, c.width);
  out += "\r\n";
}

void AppendTableRow(std::string& out, const std::vector<TableColumn>& columns, const CDataValueSet& set) {
  for (std::size_t f = 0; f < columns.size(); ++f) Cell(out, columns[f], set.GetVal(static_cast<unsigned long>(f)));
  out += "\r\n";
}

}  // namespace karvel::detail
