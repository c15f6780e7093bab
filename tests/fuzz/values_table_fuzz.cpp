// Value table rows from arbitrary field descriptions and cell contents.
//
// The first byte gives the number of fields (1 to 6), then three bytes per
// field its type (0 to 6, 6 being no known type), width (0 to 15) and
// decimals or date format (0 to 24); the rest, split at NUL bytes, gives the
// field names and then the cells row by row: texts as they are, integers
// as decimal text, floats, doubles and dates as their raw bytes.
// Properties: the written rows read back with a CSV reader give exactly one
// line per row and one cell per field (plus the empty one after the last
// comma), and every text cell reads back as the text cut to its width.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "karvel/datetime/CNVXDateTime.h"
#include "karvel/values/CDataValueSet.h"
#include "karvel/values/detail/TableRows.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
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
  Check(!inQuotes && row.empty() && cell.empty());  // every record ended
  return rows;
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
  std::vector<karvel::detail::TableColumn> columns;
  std::vector<std::string> descriptors;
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
  for (int f = 0; f < nf; ++f) {
    std::string name = chunk();
    for (char& c : name)
      if (c == '\t') c = ' ';  // a descriptor cannot carry a tab in its name
    const std::string d = name + "\t" + std::to_string(specs[f].type) + "\t" + std::to_string(specs[f].width) + "\t" +
                          std::to_string(specs[f].decimals);
    columns.push_back(karvel::detail::ParseFieldDescriptor(d));
    Check(columns.back().name == name && columns.back().type == specs[f].type);
  }

  std::vector<karvel::CDataValueSet> sets(next < chunks.size() ? 1 + (chunks.size() - next) / nf : 1);
  std::vector<std::vector<std::string>> texts(sets.size());
  for (std::size_t r = 0; r < sets.size(); ++r) {
    for (int f = 0; f < nf; ++f) {
      std::string c = chunk();
      auto& set = sets[r];
      switch (specs[f].type) {
        case 1:
          if (set.AddTxt(c.c_str()) != 0) {  // longer than a value holds
            set.AddEmpty();
            c.clear();
          }
          texts[r].push_back(c);
          break;
        case 2: set.AddIntVal(static_cast<int>(std::strtol(c.c_str(), nullptr, 10))); break;
        case 3: {
          float v = 0;
          std::memcpy(&v, (c + std::string(4, '\0')).data(), sizeof v);
          set.AddFloatVal(v);
          break;
        }
        case 4: {
          double v = 0;
          std::memcpy(&v, (c + std::string(8, '\0')).data(), sizeof v);
          set.AddDoubleVal(v);
          break;
        }
        case 5: {
          karvel::CNVXDateTime dt;
          std::memcpy(&dt.m_nYear, (c + std::string(6, '\0')).data(), 6);
          set.AddDTVal(&dt);
          break;
        }
        default:
          if (set.AddTxt(c.c_str()) != 0) set.AddEmpty();
          break;
      }
      if (specs[f].type != 1) texts[r].emplace_back();
    }
  }

  std::string out;
  karvel::detail::AppendTableHeader(out, columns);
  for (const auto& s : sets) karvel::detail::AppendTableRow(out, columns, s);

  const auto rows = ReadCsv(out);
  Check(rows.size() == sets.size() + 1);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    Check(rows[r].size() == static_cast<std::size_t>(nf) + 1 && rows[r].back().empty());
    for (int f = 0; f < nf; ++f) {
      const std::size_t w = static_cast<std::size_t>(columns[f].width);
      const std::string& want = r == 0 ? columns[f].name : texts[r - 1][f];
      if (r == 0 || specs[f].type == 1) Check(TrimRight(rows[r][f]) == TrimRight(want.substr(0, w)));
    }
  }
  return 0;
}
