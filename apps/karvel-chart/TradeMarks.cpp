#include "apps/karvel-chart/TradeMarks.h"

int karvel::AddTradeMarks(const char* path, const CBarSet&, ChartPane&, std::string& error) {
  error = std::string(path) + ": trades files are not read yet";
  return -1;
}
