// The result file of a strategy run in a child process, on any bytes.
// Properties: a file that reads is written again as text that reads back to
// the same text; a file that does not read says why.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "karvel/bars/StrategyResultFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  karvel::HarnessResult result;
  std::string error;
  if (karvel::ReadHarnessResult(text, result, error) != 0) {
    karvel::fuzz::Check(!error.empty(), "a refused file says why");
    return 0;
  }
  const std::string again = karvel::HarnessResultText(result);
  karvel::HarnessResult back;
  karvel::fuzz::Check(karvel::ReadHarnessResult(again, back, error) == 0, "what is written reads");
  karvel::fuzz::Check(karvel::HarnessResultText(back) == again, "and reads back the same");
  return 0;
}
