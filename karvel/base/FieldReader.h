// FieldReader: all the fields of one line in one pass, as spans over the
// line, and their numbers, for a caller that reads several fields of each
// line (loaders of delimited text). Each field, and each number read from
// it, is exactly what the per-field functions of Fields.h give for that
// field number; they count the fields the same way (see there: a blank
// separator skips leading blanks and a run of blanks separates once).
//
//   FieldReader fields(',');
//   for (each line) {
//     fields.Read(line);                 // one pass over the line
//     const double open = fields.Double(3), close = fields.Double(6);
//     const std::string_view name = fields.Field(1);
//   }
//
// The spans point into the line given to Read: they are valid while it is
// and until the next Read. One reader serves many lines without allocating
// once its list of fields has grown to the widest line.
#pragma once

#include <charconv>
#include <string_view>
#include <system_error>
#include <vector>

#include "karvel/Export.h"

namespace karvel {

class KARVEL_API FieldReader {
 public:
  explicit FieldReader(char sep);

  // Cuts `line` (up to its first zero byte, if any) into its fields, in one
  // pass.
  void Read(std::string_view line);
  // The same for a zero-terminated line (null: no fields).
  void Read(const char* line);
  // The number of fields, as FieldCount gives it.
  int Count() const { return static_cast<int>(m_fields.size()); }
  // Field `n` without its separator, numbered as the field helpers number
  // them (1 first, and 0 too; negative from the end; 99 last and -99 first
  // with fewer than 99 fields); empty when it is missing.
  std::string_view Field(int n) const {
    const int count = Count();
    if (n >= 1 && n <= count) return m_fields[static_cast<std::size_t>(n - 1)];
    return OtherField(n, count);
  }
  // atoi of field `n` held at the int limits (FieldInt); 0 when missing.
  int Int(int n) const { return ToInt(Field(n)); }
  // atof of field `n` (FieldDouble); 0 when missing.
  double Double(int n) const {
    const std::string_view f = Field(n);
    return f.empty() ? 0.0 : ToDouble(f);
  }

  // The numbers the field helpers read from a field's text: atoi held at
  // the int limits, and atof (plain decimal numbers read with from_chars).
  static int ToInt(std::string_view text);
  static double ToDouble(std::string_view text) {
    // The usual field, a decimal number right at its start, in place.
    const char* first = text.data();
    const char* last = first + text.size();
    if (first < last && *first >= '0' && *first <= '9' &&
        !(last - first > 1 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X'))) {
      double value = 0;
      if (std::from_chars(first, last, value).ec == std::errc()) return value;
    }
    return AnyDouble(text);
  }

 private:
  void Split(const char* p, const char* end);
  // Field `n` counted from the end, or by 0, 99 or -99.
  std::string_view OtherField(int n, int count) const;
  // ToDouble of any text: plain decimal numbers with from_chars (the same
  // correctly rounded value strtod gives in the C locale); anything else
  // (hexadecimal, "inf", a '+', a value out of range) through strtod itself.
  static double AnyDouble(std::string_view text);

  char m_sep;
  std::vector<std::string_view> m_fields;
};

}  // namespace karvel
