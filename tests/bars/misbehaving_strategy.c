/* A strategy module for the harness tests, written in C against the C
 * interface: the parameter says how it behaves. "buy": one market buy at
 * the first bar; "crash": dies at bar 2; "hang": never returns from bar 2;
 * "nonsense": an order of size 0 at bar 2; "refuse": create gives null. */
#include <signal.h>
#include <stdlib.h>
#include <string.h>

#include "karvel/bars/StrategyApi.h"

static char g_mode[16];

static void* Create(const char* params) {
  if (!params || strcmp(params, "refuse") == 0 || strlen(params) >= sizeof g_mode) return NULL;
  strcpy(g_mode, params);
  return g_mode;
}

static int OnBar(void* self, const KarvelBar* bar, const KarvelPosition* position, KarvelOrder* orders, int capacity) {
  const char* mode = (const char*)self;
  (void)position;
  if (capacity < 1) return 0;
  if (bar->index == 0 && strcmp(mode, "buy") == 0) {
    orders[0].type = KARVEL_ORDER_MARKET;
    orders[0].size = 1;
    orders[0].price = 0;
    return 1;
  }
  if (bar->index != 2) return 0;
  if (strcmp(mode, "crash") == 0) abort();
  if (strcmp(mode, "hang") == 0) {
    for (volatile int spin = 1; spin;) {
    }
  }
  if (strcmp(mode, "nonsense") == 0) {
    orders[0].type = KARVEL_ORDER_MARKET;
    orders[0].size = 0;
    return 1;
  }
  return 0;
}

static void OnEnd(void* self, const KarvelPosition* position) {
  (void)self;
  (void)position;
}

static void Destroy(void* self) { (void)self; }

static const KarvelStrategyCalls kCalls = {KARVEL_STRATEGY_VERSION, Create, OnBar, OnEnd, Destroy};

KARVEL_STRATEGY_EXPORT const KarvelStrategyCalls* karvel_strategy(void) { return &kCalls; }
