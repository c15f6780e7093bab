// Field helpers and the option scanner. The first bytes pick the
// separator, the field range and the buffer size; the rest is the text,
// which the scanner also takes as an option string and an argument vector
// (NUL-separated). Properties: strfld's result is the length it wrote and
// fits the buffer; a scan ends within one call per letter and argument.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "karvel/base/Fields.h"
#include "karvel/base/GetOpt.h"

namespace {

void Fields(karvel::fuzz::Input& in, const std::string& text) {
  static const char kSeps[] = {' ', ',', ';', '|', '\t', ':', '/', 'a'};
  const char sep = kSeps[in.Byte() % sizeof kSeps];
  const int first = static_cast<std::int8_t>(in.Byte());
  const int last = static_cast<std::int8_t>(in.Byte());
  const int size = in.Byte() % 40;
  const char* t = text.c_str();
  std::vector<char> out(static_cast<std::size_t>(size) + 1, 'x');
  const int rc = karvel::strfld(t, sep, first, last, size ? out.data() : nullptr, size);
  if (rc > 0) {
    karvel::fuzz::Check(rc < size, "strfld wrote past its buffer");
    karvel::fuzz::Check(static_cast<std::size_t>(rc) == std::strlen(out.data()),
                        "strfld returned another length than it wrote");
  }
  karvel::fuzz::Check(out[static_cast<std::size_t>(size)] == 'x' || size == 0, "strfld wrote past its buffer");
  const int count = karvel::FieldCount(t, sep);
  karvel::fuzz::Check(count >= 0, "FieldCount below zero");
  (void)karvel::FieldInt(t, sep, first);
  (void)karvel::FieldDouble(t, sep, last);
}

void Options(const std::string& text) {
  std::vector<std::string> parts;
  for (std::size_t from = 0; parts.size() < 16;) {
    const std::size_t nul = text.find('\0', from);
    parts.push_back(text.substr(from, nul == std::string::npos ? std::string::npos : nul - from));
    if (nul == std::string::npos) break;
    from = nul + 1;
  }
  std::string options = parts.front();
  std::vector<std::vector<char>> args;
  args.push_back({'p', '\0'});
  std::size_t letters = 0;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    args.emplace_back(parts[i].begin(), parts[i].end());
    args.back().push_back('\0');
    letters += parts[i].size();
  }
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(args.size());
  karvel::ResetGetOpt();
  std::size_t calls = 0;
  while (karvel::getopt(argc, argv.data(), options.data()) != -1)
    karvel::fuzz::Check(++calls <= letters + args.size() + 2, "getopt does not reach the end of the options");
  karvel::fuzz::Check(karvel::GetOptIndex() >= 1 && karvel::GetOptIndex() <= argc,
                      "GetOptIndex outside the argument vector after the scan");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  karvel::fuzz::Input in(data, size);
  const bool scan = in.Byte() & 1;
  if (scan) {
    Options(in.Rest());
  } else {
    karvel::fuzz::Input opts = in;
    for (int i = 0; i < 4; ++i) in.Byte();
    Fields(opts, in.RestText());
  }
  return 0;
}
