// The rows of a value table's file: fixed-width, comma-separated cells.
//
// Every cell is padded to its column's width and ends with a comma, the last
// one included; every line ends with CR LF. A column is as wide as the
// larger of its field's width and its name's length. Cells by field type:
//   0 none       blank (width blanks)
//   1 text       the value's text, left-aligned, cut to the width
//   2 int        the integer, right-aligned
//   3 float      the float with the field's decimals, right-aligned
//   4 double     the double with the field's decimals, right-aligned
//   5 date       the date in the field's text format (9 when that number is
//                outside 1 ... 20), left-aligned, cut to the width
// A missing value, one that cannot be read in the field's type, the no-value
// number 1e9, an invalid date and a field type outside 0 ... 5 give a blank
// cell. Numbers longer than the width are written whole.
//
// Texts (cells and the header's names) that hold a comma, a CR or an LF, or
// that begin with a double quote, are written quoted, as CSV readers expect:
// in double quotes, inner double quotes doubled, the blanks of the padding
// after the closing quote. Such a cell is wider than its column by the quotes
// but never adds a column or a line. Numbers are written without the locale
// (values/NumberText.h), so the bytes are the same on every build.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace karvel {

class CDataValueSet;

namespace detail {

struct TableColumn {
  std::string name;
  int type = 0;
  int width = 0;     // the column's width: the larger of the field's and the name's
  int decimals = 0;  // float and double: decimals; date: the text format number
};

// A field descriptor "name\ttype\twidth\tdecimals" (missing or unreadable
// numbers read 0; a negative width counts as 0).
TableColumn ParseFieldDescriptor(std::string_view descriptor);

// The header line: each name padded (and cut) to its column's width, then ','; CR LF.
void AppendTableHeader(std::string& out, const std::vector<TableColumn>& columns);
// One line for `set`: cell f from value f of the set; CR LF.
void AppendTableRow(std::string& out, const std::vector<TableColumn>& columns, const CDataValueSet& set);

}  // namespace detail
}  // namespace karvel
