// The record beside a download's part file on the input as its text.
// Properties: a record taken names a file of a known size, and it is the
// very text that record is written as, so no two texts read as one record.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "karvel/net/detail/PartRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  karvel::detail::PartRecord record;
  if (!karvel::detail::ParsePartRecord(text, record)) return 0;
  karvel::fuzz::Check(record.remote.nSize >= 0 && record.remote.nTime >= -1, "a record of no known size was taken");
  karvel::fuzz::Check(record.txtSource.find_first_of("\r\n") == std::string::npos, "a source with a line break");
  karvel::fuzz::Check(karvel::detail::FormatPartRecord(record) == text, "a record taken is not its own text");
  return 0;
}
