// The one-pass field reader on any line: the first byte picks the
// separator, the rest is the line. Every field, count and number must be
// what the per-field functions give.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "karvel/base/FieldReader.h"
#include "karvel/base/Fields.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static constexpr char kSeparators[] = {',', ' ', '\t', ';', '|', '/', ':', '-'};
  const char sep = kSeparators[data[0] % sizeof kSeparators];
  // The per-field functions read up to a zero byte; so does the reader.
  const std::string line(reinterpret_cast<const char*>(data + 1), size - 1);
  const char* text = line.c_str();
  karvel::FieldReader reader(sep);
  reader.Read(std::string_view(line));
  if (reader.Count() != karvel::FieldCount(text, sep)) __builtin_trap();
  static char out[1 << 16];
  for (const int n : {1, 2, 3, 7, 98, 99, 100, 0, -1, -2, -99, -100}) {
    const int len = karvel::strfld(text, sep, n, 0, out, sizeof out);
    const std::string_view field = reader.Field(n);
    if (field.size() < sizeof out - 1 && field != std::string_view(len > 0 ? out : "")) __builtin_trap();
    if (reader.Int(n) != karvel::FieldInt(text, sep, n)) __builtin_trap();
    const double a = reader.Double(n), b = karvel::FieldDouble(text, sep, n);
    if (!(a == b || (std::isnan(a) && std::isnan(b)))) __builtin_trap();
  }
  return 0;
}
