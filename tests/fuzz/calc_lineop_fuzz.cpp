// Line operation definitions: the first line of the input is the definition
// text, the next five numbers its parameters, the rest one value per line;
// the values are fed bar by bar, then the envelope and triangle searches
// run over them. Property: points stay in the list's bounds, a linked
// follower reads the operation safely, and nothing crashes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "karvel/calc/CalcPackLineOp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace karvel;
  std::string input(reinterpret_cast<const char*>(data), size);
  std::replace(input.begin(), input.end(), '\0', ' ');
  std::istringstream lines(input);
  std::string def;
  std::getline(lines, def);
  float par[5] = {};
  std::vector<float> values;
  std::string line;
  for (int k = 0; std::getline(lines, line) && values.size() < 300; ++k) {
    const float v = std::strtof(line.c_str(), nullptr);
    if (k < 5)
      par[k] = v;
    else
      values.push_back(v);
  }
  CalcPackLineOp op;
  CString err;
  if (op.InitLineOp(def.c_str(), par, "F", 60, 300, nullptr, err) != 0) return 0;
  op.m_fEnvPct = par[4];
  op.m_nTriMin = par[3] > 0 && par[3] < 32 ? static_cast<int>(par[3]) : 0;
  CalcPackLineOp follower;
  CString ignored;
  follower.InitLineOp("LastPivot/High/Low", par, "L", 60, 300, nullptr, ignored);
  follower.m_pLink = &op;
  for (const float v : values) {
    float out = 0;
    op.AddEnvVal(v, &out);
    follower.AddEnvVal(v, &out);
  }
  const int n = op.GetNumEnvVal();
  if (n > 0 && (op.m_nType == LineOpLine || op.m_nType == LineOpCross)) {
    op.FindEnvelope(0, n - 1);
    op.FindTriangles(0, n - 1);
  }
  float v = 0;
  for (int i = -1; i <= n; ++i) {
    op.GetEnvVal(i, &v);
    op.GetExtendedLine(i, &v, nullptr);
  }
  return 0;
}
