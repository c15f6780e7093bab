// The sample strategy: two simple moving averages of the close crossing.
// With the fast average above the slow one it holds a long position of
// `size`, below it a short one, and it changes sides with one market order
// at the next bar's open. Parameters, blank-separated: fast=N slow=N size=X
// (defaults 10, 30, 1; fast must be below slow).
#include <cstdlib>
#include <cstring>
#include <new>
#include <sstream>
#include <string>

#include "karvel/bars/StrategyApi.h"
#include "karvel/calc/CalcPack.h"

namespace {

struct MaCross {
  karvel::CalcPack fast;
  karvel::CalcPack slow;
  double size = 1;
};

void* Create(const char* params) {
  int fastLength = 10, slowLength = 30;
  double size = 1;
  std::istringstream words(params ? params : "");
  for (std::string word; words >> word;) {
    const auto eq = word.find('=');
    if (eq == std::string::npos) return nullptr;
    const std::string key = word.substr(0, eq);
    const char* value = word.c_str() + eq + 1;
    char* end = nullptr;
    const double v = std::strtod(value, &end);
    if (end == value || *end != '\0') return nullptr;
    if (key == "fast") {
      fastLength = static_cast<int>(v);
    } else if (key == "slow") {
      slowLength = static_cast<int>(v);
    } else if (key == "size") {
      size = v;
    } else {
      return nullptr;
    }
  }
  if (fastLength < 1 || slowLength <= fastLength || !(size > 0)) return nullptr;
  auto* self = new (std::nothrow) MaCross;
  if (!self) return nullptr;
  self->size = size;
  if (!self->fast.Init(fastLength) || !self->slow.Init(slowLength)) {
    delete self;
    return nullptr;
  }
  return self;
}

int OnBar(void* s, const KarvelBar* bar, const KarvelPosition* position, KarvelOrder* orders, int capacity) {
  auto* self = static_cast<MaCross*>(s);
  self->fast.AddMa(bar->close);
  self->slow.AddMa(bar->close);
  if (self->slow.m_nCnt < self->slow.m_nWrap || capacity < 1) return 0;
  double target = position->size;
  if (self->fast.m_fVal > self->slow.m_fVal) target = self->size;
  if (self->fast.m_fVal < self->slow.m_fVal) target = -self->size;
  if (target == position->size) return 0;
  orders[0] = KarvelOrder{KARVEL_ORDER_MARKET, target - position->size, 0};
  return 1;
}

void OnEnd(void*, const KarvelPosition*) {}

void Destroy(void* s) { delete static_cast<MaCross*>(s); }

constexpr KarvelStrategyCalls kCalls = {KARVEL_STRATEGY_VERSION, Create, OnBar, OnEnd, Destroy};

}  // namespace

// The entry point's name is the one the C interface fixes.
// NOLINTNEXTLINE(readability-identifier-naming)
extern "C" KARVEL_STRATEGY_EXPORT const KarvelStrategyCalls* karvel_strategy(void) { return &kCalls; }
