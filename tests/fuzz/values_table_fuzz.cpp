// Value table rows from arbitrary field descriptions and cell contents.
//
// The first byte gives the number of fields (1 to 6), then three bytes per
// field its type (0 to 6, 6 being no known type), width (0 to 15) and
// decimals or date format (0 to 24); the rest, split at NUL bytes, gives the
// field names and then the cells row by row: texts as they are, integers
// as decimal text, floats, doubles and dates as their raw bytes.
// Properties: the written rows read back with a CSV reader give exactly one
// line per row and one cell per field (plus the empty one after the last
// comma; a date whose text form holds commas fills one cell more per
// comma); every text cell reads back as the text cut to its width (a quoted
// one cut further, so that its quotes fit the width too); every number cell
// is printf's "%d" or "%.*f" of the value right-aligned to the width, and
// blank for the no-value 1e9; every date cell is the date's text form cut to
// the width, and blank for an invalid date. The table saved to a file holds
// the header and the rows; saved again, the rows once more.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "karvel/datetime/CNVXDateTime.h"
#include "karvel/values/CDataValueTable.h"
#include "karvel/values/detail/TableRows.h"

namespace {

using karvel::fuzz::Check;

// printf's form of a number, as the cell must show it.
template <class... Args>
std::string Printf(const char* format, Args... args) {
  char buf[512];
  const int n = std::snprintf(buf, sizeof buf, format, args...);
  return n < 0 ? std::string() : std::string(buf, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buf - 1));
}

// A number cell: the number right-aligned to the width, or blanks.
std::string NumberCell(const std::string& number, int width) {
  const auto w = static_cast<std::size_t>(width);
  return number.size() < w ? std::string(w - number.size(), ' ') + number : number;
}

std::string FileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// RFC 4180 records, with text after a closing quote kept as part of the
// cell (as common readers do). Records end at CR LF outside quotes.
std::vector<std::vector<std::string>> ReadCsv(std::string_view s) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string cell;
  bool quoted = false, inQuotes = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (inQuotes) {
      if (c != '"') {
        cell += c;
      } else if (i + 1 < s.size() && s[i + 1] == '"') {
        cell += '"';
        ++i;
      } else {
        inQuotes = false;
      }
    } else if (c == '"' && cell.empty() && !quoted) {
      inQuotes = quoted = true;
    } else if (c == ',') {
      row.push_back(cell);
      cell.clear();
      quoted = false;
    } else if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
      row.push_back(cell);
      rows.push_back(row);
      row.clear();
      cell.clear();
      quoted = false;
      ++i;
    } else {
      cell += c;
    }
  }
  Check(!inQuotes && row.empty() && cell.empty(), "every record of the table text ends");
  return rows;
}

// The text a cell of width `w` holds: cut to the width; when that needs
// quotes (a leading quote, a comma, CR or LF), the longest start whose
// quoted form, doubled quotes included, fits the width.
std::string Fit(const std::string& t, std::size_t w) {
  const std::string cut = t.substr(0, w);
  if (cut.find_first_of(",\r\n") == std::string::npos && (cut.empty() || cut[0] != '"')) return cut;
  std::string fit;
  for (std::size_t used = 2, i = 0; i < t.size(); ++i) {
    used += t[i] == '"' ? 2 : 1;
    if (used > w) break;
    fit += t[i];
  }
  return fit;
}

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::size_t pos = 0;
  auto byte = [&]() -> std::uint8_t { return pos < size ? data[pos++] : 0; };
  const int nf = 1 + byte() % 6;
  struct Spec {
    int type, width, decimals;
  };
  std::vector<Spec> specs;
  for (int f = 0; f < nf; ++f) specs.push_back({byte() % 7, byte() % 16, byte() % 25});

  std::vector<std::string> chunks;
  {
    std::string_view rest(reinterpret_cast<const char*>(data) + pos, size - pos);
    while (!rest.empty() && chunks.size() < 200) {
      const std::size_t nul = rest.find('\0');
      chunks.emplace_back(rest.substr(0, nul));
      rest = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
    }
  }
  std::size_t next = 0;
  auto chunk = [&]() -> std::string { return next < chunks.size() ? chunks[next++] : std::string(); };

  // The fields, as the table takes them: a name it refuses (a tab, CR or LF
  // in it, or one it holds already) is replaced by a numbered one.
  karvel::CDataValueTable table;
  for (int f = 0; f < nf; ++f) {
    std::string name = chunk();
    for (int k = 0; table.AddFld(name.c_str(), static_cast<karvel::DataValType>(specs[f].type), specs[f].width,
                                 specs[f].decimals) < 0;
         ++k)
      name = "field " + std::to_string(f) + "." + std::to_string(k);
  }
  std::vector<karvel::detail::TableColumn> columns;
  for (int f = 0; f < nf; ++f) {
    columns.push_back(karvel::detail::ParseFieldDescriptor(table.GetFld(f)));
    Check(columns.back().type == specs[f].type && columns.back().decimals == specs[f].decimals,
          "a field descriptor reads back as it was made");
  }

  // What each cell must read: its text (text and date cells), or its exact
  // characters (number cells).
  struct Want {
    std::string text;
    bool exact = false;
    bool known = true;      // false: a NaN, which printf may write with a sign
    std::size_t cells = 1;  // CSV cells: a date's commas are not quoted
  };
  const std::size_t nrows = next < chunks.size() ? 1 + (chunks.size() - next) / static_cast<std::size_t>(nf) : 1;
  std::vector<std::vector<Want>> wants(nrows);
  for (std::size_t r = 0; r < nrows; ++r) {
    karvel::CDataValueSet& set = *table.AddSet(nullptr);
    for (int f = 0; f < nf; ++f) {
      std::string c = chunk();
      const int width = columns[f].width;
      const int dec = specs[f].decimals;
      Want want;
      switch (specs[f].type) {
        case 1:
          if (set.AddTxt(c.c_str()) != 0) {  // longer than a value holds
            set.AddEmpty();
            c.clear();
          }
          want.text = Fit(c, static_cast<std::size_t>(width));
          break;
        case 2: {
          const int v = static_cast<int>(std::strtol(c.c_str(), nullptr, 10));
          set.AddIntVal(v);
          want = {NumberCell(Printf("%d", v), width), true, true};
          break;
        }
        case 3: {
          float v = 0;
          std::memcpy(&v, (c + std::string(4, '\0')).data(), sizeof v);
          set.AddFloatVal(v);
          if (std::isnan(v)) {
            want.known = false;
            break;
          }
          want = {v == 1e9f ? std::string(static_cast<std::size_t>(width), ' ')
                            : NumberCell(Printf("%.*f", dec, static_cast<double>(v)), width),
                  true, true};
          break;
        }
        case 4: {
          double v = 0;
          std::memcpy(&v, (c + std::string(8, '\0')).data(), sizeof v);
          set.AddDoubleVal(v);
          if (std::isnan(v)) {
            want.known = false;
            break;
          }
          want = {
              v == 1e9 ? std::string(static_cast<std::size_t>(width), ' ') : NumberCell(Printf("%.*f", dec, v), width),
              true, true};
          break;
        }
        case 5: {
          karvel::CNVXDateTime dt;
          std::memcpy(&dt.m_nYear, (c + std::string(6, '\0')).data(), 6);
          set.AddDTVal(&dt);
          if (dt.IsValid()) {
            karvel::CTxt t;
            dt.GetTxt(t, dec >= 1 && dec <= 20 ? dec : 9);
            want.text = std::string(t.GetData() ? t.GetData() : "").substr(0, static_cast<std::size_t>(width));
            want.cells = 1 + static_cast<std::size_t>(std::count(want.text.begin(), want.text.end(), ','));
          }
          break;
        }
        default:
          if (set.AddTxt(c.c_str()) != 0) set.AddEmpty();
          break;
      }
      wants[r].push_back(want);
    }
  }

  std::string head, rows;
  karvel::detail::AppendTableHeader(head, columns);
  for (int r = 0; r < table.GetNumSet(); ++r) karvel::detail::AppendTableRow(rows, columns, *table.GetSet(r));

  const auto read = ReadCsv(head + rows);
  Check(read.size() == nrows + 1, "one line per row and the header");
  for (std::size_t r = 0; r < read.size(); ++r) {
    std::size_t cells = 1;
    for (int f = 0; f < nf; ++f) cells += r == 0 ? 1 : wants[r - 1][static_cast<std::size_t>(f)].cells;
    Check(read[r].size() == cells && read[r].back().empty(),
          "one cell per field (more for a date's commas) and the empty one after the last comma");
    for (std::size_t f = 0, at = 0; f < static_cast<std::size_t>(nf); ++f) {
      const std::size_t w = static_cast<std::size_t>(columns[f].width);
      if (r == 0) {
        Check(TrimRight(read[r][at]) == TrimRight(Fit(columns[f].name, w)), "a header cell is the field's name");
        ++at;
        continue;
      }
      const Want& want = wants[r - 1][f];
      std::string cell = read[r][at];
      for (std::size_t k = 1; k < want.cells; ++k) cell += "," + read[r][at + k];
      at += want.cells;
      if (!want.known) continue;
      if (want.exact)
        Check(cell == want.text, "a number cell is printf's form of the value, right-aligned");
      else
        Check(TrimRight(cell) == TrimRight(want.text), "a text or date cell is its text cut to the width");
    }
  }

  // The file: the header and the rows; saved again, the rows appended.
  const std::filesystem::path file = karvel::fuzz::Scratch() / "values_table.csv";
  std::filesystem::remove(file);
  karvel::CTxt err;
  Check(table.SaveToFile(file.string().c_str(), err) == 0, "the table saves");
  Check(FileText(file) == head + rows, "the saved file is the header and the rows");
  Check(table.SaveToFile(file.string().c_str(), err) == 0, "the table saves again");
  Check(FileText(file) == head + rows + rows, "a second save appends the rows");
  return 0;
}
