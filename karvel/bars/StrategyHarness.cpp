/*
 * Replays bars through a strategy's calls and turns its orders into fills, trades and an equity
 * curve. On each bar RunStrategy fills the orders given on the bar before, records the equity at
 * the close, then asks for new orders, so an order never meets the bar it was decided on.
 * FillPrice settles whether and where an order fills, Book keeps the net position and writes
 * closed trades straight into the result, and Summarize works from the finished lists. A run
 * refused before the first bar leaves those lists empty.
 */
#include "karvel/bars/StrategyHarness.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

#include "karvel/values/CDataValueSet.h"
#include "karvel/values/CDataValueTable.h"

namespace karvel {

namespace {

constexpr int kOrderCapacity = 16;
constexpr double kLargestSize = 1e12;

// The net position and its booking.
class Book {
 public:
  // Keeps references only, so the options and the trade list must outlive the book.
  Book(const HarnessOptions& options, std::vector<HarnessTrade>& trades) : m_options(options), m_trades(trades) {}

  // Books a fill of `size` at `price` at time `t`.
  void Fill(double size, double price, const CNVXDateTime& t) {
    // Flat or same direction: the entry becomes the size-weighted average. Long 1 at 100 plus a
    // buy of 3 at 104 gives 4 at 103. A size of 0 must not come here, as a flat book would divide
    // by zero; RunStrategy rejects it first.
    if (m_size == 0 || (m_size > 0) == (size > 0)) {
      const double total = m_size + size;
      m_entry = (m_entry * std::fabs(m_size) + price * std::fabs(size)) / std::fabs(total);
      if (m_size == 0) m_entryTime = t;
      m_size = total;
      return;
    }
    const double closing = std::min(std::fabs(size), std::fabs(m_size));
    // Takes the sign of the position, so one formula serves both sides: short 2 at 50 bought back
    // at 45 gives (45 - 50) * -2 = 10, less the cost.
    const double closed = m_size > 0 ? closing : -closing;
    const double result = (price - m_entry) * closed - m_options.cost;
    m_trades.push_back(HarnessTrade{m_entryTime, t, m_entry, price, closed, result});
    m_realized += result;
    const double rest = std::fabs(size) - closing;
    m_size -= closed;
    // Rounding can leave a trace: 0.1 plus 0.2 less 0.3 is about 5.6e-17, which would otherwise
    // count as an open position.
    if (std::fabs(m_size) < 1e-12) m_size = 0;
    // A sell of 3 against long 2 leaves 1 over, which opens a short of 1 at the same price and
    // time.
    if (rest > 0) {
      m_size = size > 0 ? rest : -rest;
      m_entry = price;
      m_entryTime = t;
    } else if (m_size == 0) {
      m_entry = 0;
    }
  }

  // Closes what is open at `price`.
  void CloseAll(double price, const CNVXDateTime& t) {
    if (m_size != 0) Fill(-m_size, price, t);
  }

  KarvelPosition Position(double close) const {
    return KarvelPosition{m_size, m_entry, m_realized + (m_size == 0 ? 0 : (close - m_entry) * m_size)};
  }
  double Size() const { return m_size; }

 private:
  const HarnessOptions& m_options;
  std::vector<HarnessTrade>& m_trades;
  double m_size = 0;
  double m_entry = 0;
  double m_realized = 0;
  CNVXDateTime m_entryTime;
};

// The decimal number `v` stands for: the shortest one that reads back as
// `v` (90.81, not 90.80999755859375).
double DecimalOf(float v) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  double d = v;
  if (ec == std::errc()) std::from_chars(buffer, end, d);
  return d;
}

// Why the order makes no sense; null when it does.
const char* Nonsense(const KarvelOrder& o) {
  if (o.type != KARVEL_ORDER_MARKET && o.type != KARVEL_ORDER_STOP && o.type != KARVEL_ORDER_LIMIT)
    return "unknown order type";
  if (!std::isfinite(o.size) || o.size == 0 || std::fabs(o.size) > kLargestSize) return "order size 0 or not a number";
  if (o.type != KARVEL_ORDER_MARKET && !(std::isfinite(o.price) && o.price > 0)) return "order price not above 0";
  return nullptr;
}

// The price `o` fills at on the bar, or NaN when it does not fill.
double FillPrice(const KarvelOrder& o, double open, double high, double low, double slippage) {
  const bool buy = o.size > 0;
  const double slip = buy ? slippage : -slippage;
  switch (o.type) {
    case KARVEL_ORDER_MARKET: return open + slip;
    case KARVEL_ORDER_STOP:
      // Tests the stop against the bar's range, then takes the worse of stop and open: a buy stop
      // at 101 on a bar opening at 103 fills at 103, plus slippage.
      if (buy ? high >= o.price : low <= o.price)
        return (buy ? std::max(o.price, open) : std::min(o.price, open)) + slip;
      break;
    case KARVEL_ORDER_LIMIT:
      // Takes the better of limit and open: a buy limit at 99 on a bar opening at 98 fills at 98.
      if (buy ? low <= o.price : high >= o.price) return buy ? std::min(o.price, open) : std::max(o.price, open);
      break;
    default: break;
  }
  return std::numeric_limits<double>::quiet_NaN();
}

KarvelBar BarOf(const CBarSet& bars, std::size_t i) {
  return KarvelBar{bars.Time(i).GetDT(),
                   bars.Value(BarField::Open, i),
                   bars.Value(BarField::High, i),
                   bars.Value(BarField::Low, i),
                   bars.Value(BarField::Close, i),
                   bars.Value(BarField::Volume, i),
                   bars.Value(BarField::OpenInterest, i),
                   static_cast<int>(i)};
}

int Stop(HarnessResult& result, int status, std::string message) {
  result.status = status;
  result.message = std::move(message);
  return status;
}

}  // namespace

HarnessSummary Summarize(const std::vector<HarnessTrade>& trades, const std::vector<HarnessPoint>& equity) {
  HarnessSummary s;
  s.trades = static_cast<int>(trades.size());
  double wins = 0, losses = 0;
  int won = 0;
  for (const HarnessTrade& t : trades) {
    s.net += t.result;
    if (t.result > 0) {
      wins += t.result;
      ++won;
    } else {
      // A result of exactly 0 lands here too: it adds nothing to the losses but is not counted as
      // won.
      losses -= t.result;
    }
  }
  s.wonShare = trades.empty() ? 0 : static_cast<double>(won) / static_cast<double>(trades.size());
  s.profitFactor = losses > 0 ? wins / losses : wins > 0 ? std::numeric_limits<double>::infinity() : 0;
  double peak = 0;
  for (const HarnessPoint& p : equity) {
    peak = std::max(peak, p.equity);
    s.maxDrawdown = std::max(s.maxDrawdown, peak - p.equity);
  }
  return s;
}

int RunStrategy(const CBarSet& bars, const KarvelStrategyCalls& calls, const HarnessOptions& options,
                HarnessResult& result) {
  result = HarnessResult();
  if (bars.Empty()) return Stop(result, kHarnessNoBars, "no bars");
  if (calls.version != KARVEL_STRATEGY_VERSION) {
    return Stop(result, kHarnessBadVersion,
                "strategy version " + std::to_string(calls.version) + ", the harness runs version " +
                    std::to_string(KARVEL_STRATEGY_VERSION));
  }
  if (!calls.create || !calls.onBar || !calls.onEnd || !calls.destroy) {
    return Stop(result, kHarnessNoStrategy, "the strategy's table of calls has a null entry");
  }
  const auto destroy = [&calls](void* self) { calls.destroy(self); };
  // Owns the strategy's state, so destroy runs on every way out; unique_ptr skips its deleter when
  // create gave null.
  const std::unique_ptr<void, decltype(destroy)> self(calls.create(options.params.c_str()), destroy);
  if (!self) return Stop(result, kHarnessRefused, "the strategy refused to start (create gave null)");

  Book book(options, result.trades);
  std::array<KarvelOrder, kOrderCapacity> orders{};
  int pending = 0;
  std::size_t last = 0;  // the last bar run over
  for (std::size_t i = 0; i < bars.Count(); ++i) {
    last = i;
    const KarvelBar bar = BarOf(bars, i);
    // Orders fill in the sequence they were returned, each on the position the one before left;
    // those that do not fill are dropped when the array is cleared below.
    for (int k = 0; k < pending; ++k) {
      const double price = FillPrice(orders[static_cast<std::size_t>(k)], DecimalOf(bar.open), DecimalOf(bar.high),
                                     DecimalOf(bar.low), options.slippage);
      if (!std::isnan(price)) book.Fill(orders[static_cast<std::size_t>(k)].size, price, bars.Time(i));
    }
    const KarvelPosition position = book.Position(DecimalOf(bar.close));
    result.equity.push_back(HarnessPoint{bars.Time(i), position.equity, position.size});
    // An entry counted but left unwritten then has size 0 and is rejected, instead of repeating an
    // old order.
    orders = {};
    pending = calls.onBar(self.get(), &bar, &position, orders.data(), kOrderCapacity);
    const std::string where = " at bar " + std::to_string(i);
    if (pending < 0) {
      Stop(result, kHarnessFailed, "the strategy failed (" + std::to_string(pending) + ")" + where);
      break;
    }
    // Must precede the search below, whose end is begin() + pending.
    if (pending > kOrderCapacity) {
      Stop(result, kHarnessNonsense, "the strategy returned " + std::to_string(pending) + " orders" + where);
      break;
    }
    const auto bad = std::find_if(orders.begin(), orders.begin() + pending,
                                  [](const KarvelOrder& o) { return Nonsense(o) != nullptr; });
    if (bad != orders.begin() + pending) {
      Stop(result, kHarnessNonsense, std::string(Nonsense(*bad)) + where);
      break;
    }
  }
  const double lastClose = DecimalOf(bars.Value(BarField::Close, last));
  // onEnd sees the position still open, before the close-out, and is left out after a failure.
  if (result.status == kHarnessOk) {
    const KarvelPosition position = book.Position(lastClose);
    calls.onEnd(self.get(), &position);
  }
  // At least one bar was run over and put its point in the list before any break, so back()
  // exists.
  if (book.Size() != 0) {
    book.CloseAll(lastClose, bars.Time(last));
    // The last point holds the equity with the cost of that close.
    result.equity.back().equity = book.Position(lastClose).equity;
    result.equity.back().position = 0;
  }
  // Comes last so that it counts the closing trade and the adjusted final point.
  result.summary = Summarize(result.trades, result.equity);
  return result.status;
}

int HarnessResult::EquityTable(CDataValueTable& table) const {
  table.ReleaseSet();
  table.ReleaseFld();
  table.AddFld("Date", DVT_DATE, 19, 9);
  table.AddFld("Equity", DVT_DOUBLE, 16, 4);
  table.AddFld("Position", DVT_DOUBLE, 12, 4);
  for (const HarnessPoint& p : equity) {
    CDataValueSet* row = table.AddSet(nullptr);
    row->AddDTVal(&p.time);
    row->AddDoubleVal(p.equity);
    row->AddDoubleVal(p.position);
  }
  return static_cast<int>(equity.size());
}

}  // namespace karvel
