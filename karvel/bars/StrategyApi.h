/* The C interface of a strategy module: a shared library (a DLL on
 * Windows) that exports one function, KARVEL_STRATEGY_ENTRY, giving the
 * table of its calls. Valid C and C++; a strategy needs nothing else of the
 * library.
 *
 * The harness (bars/StrategyHarness.h) calls, on one thread:
 *   create(params)       once; params is the text the user gave ("" for
 *                        none); null refuses the run;
 *   onBar(self, bar, position, orders, capacity)
 *                        once per bar, after the bar has closed; writes up
 *                        to `capacity` orders and returns how many (0 for
 *                        none, a negative number for a failure of its own);
 *   onEnd(self, position) after the last bar;
 *   destroy(self)        at the end, also after a failure.
 *
 * Orders are valid for the next bar only. A market order fills at the next
 * bar's open; a stop order when the next bar reaches its price (buy: the
 * high at or above it, sell: the low at or below it), at that price or at
 * the open when the bar opens beyond it; a limit order when the next bar
 * reaches its price the other way (buy: the low at or below it, sell: the
 * high at or above it), at that price or at a better open. Sizes are signed:
 * above 0 buys, below 0 sells; a position is long (above 0), short (below
 * 0) or flat. Orders that make no sense (an unknown type, a size of 0 or
 * not a number, a stop or limit price not above 0) end the run. */
#pragma once

#define KARVEL_STRATEGY_VERSION 1
#define KARVEL_STRATEGY_ENTRY "karvel_strategy"

#if defined(_WIN32)
#define KARVEL_STRATEGY_EXPORT __declspec(dllexport)
#else
#define KARVEL_STRATEGY_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KarvelBar {
  long long time; /* YYYYMMDDHHMMSS */
  float open;
  float high;
  float low;
  float close;
  float volume;
  float openInterest;
  int index; /* from 0 */
} KarvelBar;

typedef struct KarvelPosition {
  double size;       /* above 0 long, below 0 short, 0 flat */
  double entryPrice; /* average price of the open position; 0 when flat */
  double equity;     /* results of closed trades and the open position at the close */
} KarvelPosition;

enum { KARVEL_ORDER_MARKET = 0, KARVEL_ORDER_STOP = 1, KARVEL_ORDER_LIMIT = 2 };

typedef struct KarvelOrder {
  int type;     /* KARVEL_ORDER_... */
  double size;  /* above 0 buy, below 0 sell */
  double price; /* stop or limit price; not read for market orders */
} KarvelOrder;

typedef struct KarvelStrategyCalls {
  int version; /* KARVEL_STRATEGY_VERSION */
  void* (*create)(const char* params);
  int (*onBar)(void* self, const KarvelBar* bar, const KarvelPosition* position, KarvelOrder* orders, int capacity);
  void (*onEnd)(void* self, const KarvelPosition* position);
  void (*destroy)(void* self);
} KarvelStrategyCalls;

/* The type of the exported entry point ("(void)": in C an empty list would
 * leave the arguments unsaid). */
typedef const KarvelStrategyCalls* (*KarvelStrategyEntry)(void);  // NOLINT(modernize-redundant-void-arg)

#ifdef __cplusplus
}
#endif
