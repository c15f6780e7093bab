// Trades files of a strategy test, as karvel-chart reads them.
//
// Properties: a text that is read gives trades with real times, the exit
// not before the entry, finite numbers and a size other than 0; written
// again by the strategy test's writer and read back, the trades are the
// same to the writer's ten significant digits (the second writing equals
// the first); a refused text says which line is wrong.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "apps/karvel-chart/TradeMarks.h"
#include "karvel/bars/StrategyResultFile.h"

namespace {

std::string Written(const std::vector<karvel::ChartTrade>& trades) {
  karvel::HarnessResult result;
  for (const karvel::ChartTrade& t : trades) {
    karvel::HarnessTrade h;
    h.entryTime.SetDT(static_cast<std::uint32_t>(t.entryTime / 1000000),
                      static_cast<std::uint32_t>(t.entryTime % 1000000));
    h.exitTime.SetDT(static_cast<std::uint32_t>(t.exitTime / 1000000),
                     static_cast<std::uint32_t>(t.exitTime % 1000000));
    h.entryPrice = t.entryPrice;
    h.exitPrice = t.exitPrice;
    h.size = t.size;
    h.result = t.result;
    result.trades.push_back(h);
  }
  return karvel::TradesFileText(result);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using karvel::fuzz::Check;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<karvel::ChartTrade> trades;
  std::string error;
  if (karvel::ReadTradesText(text, trades, error) != 0) {
    Check(error.rfind("line ", 0) == 0 || error.rfind("empty", 0) == 0, "a refusal names the line");
    return 0;
  }
  for (const karvel::ChartTrade& t : trades) {
    Check(t.exitTime >= t.entryTime, "no exit before its entry");
    Check(t.entryTime / 1000000 >= 19000101 && t.exitTime / 1000000 <= 21551231, "times in the years held");
    Check(std::isfinite(t.entryPrice) && std::isfinite(t.exitPrice) && std::isfinite(t.result), "finite numbers");
    Check(t.size != 0 && std::isfinite(t.size), "a size other than 0");
  }
  const std::string once = Written(trades);
  std::vector<karvel::ChartTrade> again;
  Check(karvel::ReadTradesText(once, again, error) == 0, "what the writer wrote is read");
  Check(again.size() == trades.size(), "as many trades read back");
  Check(Written(again) == once, "the trades read back are the same");
  return 0;
}
