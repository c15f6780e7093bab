/*
 * Keeps a fixed-length ring of floats and derives moving averages, deviations, extremes and text
 * from the values held. Appended, in the header, writes each new value and carries the sums and
 * the two extreme tracks along; averages are then read from those sums or, with a weight table,
 * summed afresh by age. Code here that alters slots or counts in another way calls Changed, and
 * the next statistic starts the sums or tracks again from the slots. Storage must exist, through
 * Init or Copy, before a value can be added.
 */
#include "karvel/calc/CalcPack.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "karvel/base/Log.h"

namespace karvel {

namespace {

constexpr const char* kCategory = "CalcPack";

// Allocates without throwing; on null the message and the clean-up are left to the caller. n must
// be above 0, which the callers have checked.
float* NewZeroed(int n) {
  float* p = new (std::nothrow) float[static_cast<std::size_t>(n)];
  if (p) std::fill_n(p, n, 0.0f);
  return p;
}

// NaN sorts above every number, so the order stays strict and weak.
bool SortsBefore(float a, float b) { return a < b || (!std::isnan(a) && std::isnan(b)); }

}  // namespace

CalcPack::~CalcPack() { Release(); }

// Nothing is recomputed here: Sums, Lowest and Highest start again at the next read, so several
// changes in a row cost one restart. A new function that writes slots without Appended has to call
// this, or statistics would still count the old values.
void CalcPack::Changed() {
  m_sums.Invalidate();
  m_lowest.Stop();
  m_highest.Stop();
}

// --- Sizing and copying -----------------------------------------------------

void CalcPack::DropValues() {
  delete[] m_pVal;
  m_pVal = nullptr;
  m_nPos = m_nCnt = m_nWrap = 0;
  m_nMax = 0;
  Changed();
}

int CalcPack::Init(int n) {
  Changed();
  if (!(m_pVal && n == m_nMax)) {
    // DropValues sets m_nMax to 0, so the old length is saved for the weight table test below.
    const int oldMax = m_nMax;
    DropValues();
    if (n <= 0) {
      delete[] m_pWgt;
      m_pWgt = nullptr;
      return 1;
    }
    // The old values are already dropped here, so a refused length leaves no storage and later
    // adds return 0 instead of running on at the old length.
    if (n > kMaxLength) {
      LogTrace(kCategory, 0, "Excessive Stack Length: %d", n);
      return 0;
    }
    m_pVal = NewZeroed(n);
    if (!m_pVal) {
      LogTrace(kCategory, 0, "Out of Memory (Max=%d)", n);
      return 0;
    }
    // Going from 10 to 20 slots, a kept table of 10 weights would be overrun by the fill of n
    // entries below.
    if (m_pWgt && oldMax != n) {
      delete[] m_pWgt;
      m_pWgt = nullptr;
      if (!(m_pWgt = NewZeroed(n))) {
        LogTrace(kCategory, 0, "Out of Memory (MaxWgt=%d)", n);
        DropValues();
        return 0;
      }
    }
  }
  // Also reached when the arrays were kept, so a pack whose flag was set after sizing gets its
  // table here.
  if (m_nWgt == 1 && !m_pWgt && !(m_pWgt = NewZeroed(n))) {
    LogTrace(kCategory, 0, "Out of Memory (MaxWgt=%d)", n);
    DropValues();
    return 0;
  }
  std::fill_n(m_pVal, n, 0.0f);
  if (m_pWgt) std::fill_n(m_pWgt, n, 0.0f);
  m_nMax = n;
  m_nWrap = static_cast<std::uint32_t>(n);
  m_nCnt = m_nPos = 0;
  m_sums.Invalidate();
  return 1;
}

int CalcPack::InitExpWgt(int n, float x) {
  // Tested before the flag is set, so a refused x changes nothing. A negative x passes: x = -1
  // gives root 1 / age, so the weight of age k is k + 1.
  if (x == 0 || !std::isfinite(x)) return 0;
  // Has to precede Init, which makes a missing table only when the flag is 1.
  m_nWgt = 1;
  if (!Init(n)) return 0;
  const double power = 1.0 / static_cast<double>(x);
  for (int k = 0; k < n; ++k) {
    const double age = k + 1;
    // The two common powers without the library's pow, which builds differ in.
    const double root = x == 1 ? age : x == 2 ? std::sqrt(age) : std::pow(age, power);
    // For k = 0 the root is 1 whatever x is, so the newest value weighs 1; x = 2 and k = 3 give
    // root 2 and weight 0.5.
    SetWgtVal(static_cast<float>(1.0 / root), k);
  }
  return 1;
}

void CalcPack::Release() {
  DropValues();
  delete[] m_pWgt;
  m_pWgt = nullptr;
  m_nWgt = 0;
  m_fVal = m_fMax = m_fMin = 0;
  m_fStoch = m_fStochLo = m_fStochHi = 0;
}

void CalcPack::RefuseLength(const char* op, long long n) {
  LogTrace(kCategory, 0, "%s: Length out of range: %lld", op, n);
}

void CalcPack::Reset(unsigned short n) {
  if (!m_pVal || n != m_nMax) Init(n);
  // Init leaves the running results alone and is skipped for an unchanged length, so emptying is a
  // separate step in both cases.
  Empty();
}

void CalcPack::Empty() {
  m_nPos = m_nCnt = 0;
  m_fVal = m_fMax = m_fMin = 0;
  Changed();
}

void CalcPack::SetWrap(unsigned short n) {
  if (!m_pVal || n != m_nMax) Init(n);
  const std::uint32_t want = std::max<std::uint32_t>(n, 1);
  // The cap brings count and ring length to 0 when n is 0 or Init failed, so no slot is counted
  // that was not allocated.
  m_nCnt = std::min(want, static_cast<std::uint32_t>(std::max(m_nMax, 0)));
  m_nWrap = m_nCnt;
  Changed();
}

void CalcPack::Copy(CalcPack* src) {
  if (!src || src == this) return;
  // After this, any array still here has the source's length, so the code below allocates only
  // what is missing.
  if (m_nMax != src->m_nMax || m_nWgt != src->m_nWgt) Release();
  m_nWgt = src->m_nWgt;
  m_fVal = src->m_fVal;
  m_fMax = src->m_fMax;
  m_fMin = src->m_fMin;
  m_fStoch = src->m_fStoch;
  m_fStochLo = src->m_fStochLo;
  m_fStochHi = src->m_fStochHi;
  Changed();
  if (!src->m_pVal || src->m_nMax <= 0) {
    // Nothing to copy from: no storage here either, whatever the counts say.
    DropValues();
  } else {
    if (!m_pVal && !(m_pVal = NewZeroed(src->m_nMax))) {
      LogTrace(kCategory, 0, "Out of Memory (Max=%d)", src->m_nMax);
      DropValues();
      return;
    }
    const auto max = static_cast<std::uint32_t>(src->m_nMax);
    m_nMax = src->m_nMax;
    // The ring length is capped first, then count and position by it, so the copy stays within
    // m_nMax slots even if the public members were set from outside.
    m_nWrap = std::min(src->m_nWrap, max);
    m_nCnt = std::min(src->m_nCnt, m_nWrap);
    m_nPos = std::min(src->m_nPos, m_nWrap);
    std::copy_n(src->m_pVal, m_nCnt, m_pVal);
    m_sums.Invalidate();
  }
  if (m_nWgt == 1) {
    if (!src->m_pWgt || m_nMax <= 0) {
      delete[] m_pWgt;
      m_pWgt = nullptr;
    } else {
      if (!m_pWgt && !(m_pWgt = NewZeroed(m_nMax))) {
        LogTrace(kCategory, 0, "Out of Memory (MaxWgt=%d)", m_nMax);
        return;
      }
      // The whole table is copied, not just m_nCnt entries, because greater ages come into use as
      // the ring fills.
      std::copy_n(src->m_pWgt, m_nMax, m_pWgt);
    }
  }
}

// --- Ring -------------------------------------------------------------------

std::uint32_t CalcPack::SlotOfAge(std::uint32_t k) const {
  // The test comes first because the subtraction is unsigned. With 5 values and m_nPos 2, ages 0
  // and 1 are in slots 1 and 0, and age 2 is in slot 2 + 5 - 2 - 1 = 4.
  return k < m_nPos ? m_nPos - k - 1 : m_nPos + m_nCnt - k - 1;
}

std::uint32_t CalcPack::OldestSlot() const {
  if (m_nCnt < m_nWrap) return 0;
  // In a full ring the next slot to be overwritten holds the oldest value; m_nPos at m_nWrap means
  // that slot is 0.
  return m_nPos >= m_nWrap ? 0 : m_nPos;
}

// Each Out function must stay a bare call of its Here form: the header picks between them call by
// call, so an extra step here would make results depend on the path taken.
int CalcPack::AddOut(float v) { return AddHere(v); }

int CalcPack::AddMaOut(float v) { return AddMaHere(v); }

int CalcPack::AddEmaOut(float v) { return AddEmaHere(v); }

int CalcPack::AddWAvgOut(float v) { return AddWAvgHere(v); }

float CalcPack::CalcStdDevOut(int sample, int recalc) const { return CalcStdDevHere(sample, recalc); }

int CalcPack::FindMinOut(float* out) const { return FindMinHere(out); }

int CalcPack::FindMaxOut(float* out) const { return FindMaxHere(out); }

int CalcPack::CalcStochOut(CalcPack* other) { return CalcStochHere(other); }

bool CalcPack::Refuse(const char* op) {
  LogTrace(kCategory, 0, "%s: Stack not initialized", op);
  return false;
}

void CalcPack::StartSums(unsigned kinds) const {
  // Kinds already carried are requested again with the new ones, so a pack read for both a
  // weighted mean and a deviation carries both.
  m_sums.Start(m_pVal, m_pVal, m_nCnt, m_nPos, m_nWrap, m_sums.Kinds() | kinds);
}

// --- Adding a value -----------------------------------------------------------

int CalcPack::AddWgtAvg(float v) {
  if (!Appended(v, "AddWgtAvg")) return 0;
  double sum = 0;
  double weights = 0;
  for (std::uint32_t k = 0; k < m_nCnt; ++k) {
    // A NaN weight also fails the test and counts as 1. Every w is above 0, so the divisor is too.
    // Weights 1 and 0.5 on values 10 (newest) and 4 give 12 / 1.5 = 8.
    const double w = m_pWgt && m_pWgt[k] > 0 ? m_pWgt[k] : 1.0;
    sum += w * m_pVal[SlotOfAge(k)];
    weights += w;
  }
  m_fVal = static_cast<float>(sum / weights);
  return 1;
}

int CalcPack::AddWgtSum(float v, int mode) {
  // Checked before the append so that a refusal leaves the ring unchanged; a pack without storage
  // goes on to Appended for its message.
  if (m_pVal && !m_pWgt) {
    LogTrace(kCategory, 0, "AddWgtSum: No weight table");
    return 0;
  }
  if (!Appended(v, "AddWAvg")) return 0;
  double sum = 0;
  const std::uint32_t n = m_nCnt;
  // k is the age in both modes. With 3 values held the newest is multiplied by m_pWgt[0] in mode 1
  // and by m_pWgt[2] otherwise, an index that moves while the ring fills.
  for (std::uint32_t k = 0; k < n; ++k)
    sum += static_cast<double>(m_pWgt[mode == 1 ? k : n - 1 - k]) * m_pVal[SlotOfAge(k)];
  m_fVal = static_cast<float>(sum);
  return 1;
}

// --- Weights --------------------------------------------------------------------

int CalcPack::SetWgtVal(float w, int k) {
  if (k < 0 || k >= m_nMax) return 0;
  // Ages never set stay 0, which AddWgtAvg counts as 1 but AddWgtSum as 0. The flag is not set
  // here, so Copy does not take such a table along. Init clears the weights, so set them after it.
  if (!m_pWgt && !(m_pWgt = NewZeroed(m_nMax))) {
    LogTrace(kCategory, 0, "Out of Memory (MaxWgt=%d)", m_nMax);
    return 0;
  }
  m_pWgt[k] = w;
  return 1;
}

// --- Access by age and by slot ------------------------------------------------------

int CalcPack::GetStackVal(float* out, unsigned long k, int clamp) const {
  if (!m_pVal) {
    LogTrace(kCategory, 0, "GetStackVal: Stack not initialized");
    return 0;
  }
  if (m_nCnt == 0) {
    *out = 0;
    LogTrace(kCategory, 0, "GetStackVal: No Values yet");
    return 0;
  }
  // Compared at full width before the cast to 32 bits, so a huge k cannot wrap round to a valid
  // age.
  if (k >= m_nCnt) {
    if (clamp == 0) {
      *out = 0;
      return 0;
    }
    k = m_nCnt - 1;
  }
  *out = m_pVal[SlotOfAge(static_cast<std::uint32_t>(k))];
  return 1;
}

int CalcPack::SetStackVal(float v, unsigned long k) {
  if (!m_pVal) {
    LogTrace(kCategory, 0, "SetStackVal: Stack not initialized");
    return 0;
  }
  if (m_nCnt == 0) {
    LogTrace(kCategory, 0, "SetStackVal: No Values yet");
    return 0;
  }
  if (k >= m_nCnt) k = m_nCnt - 1;
  m_pVal[SlotOfAge(static_cast<std::uint32_t>(k))] = v;
  // The carried sums and tracks still include the value just overwritten.
  Changed();
  return 1;
}

float CalcPack::GetVal(int i) const {
  if (i < 0 || static_cast<std::uint32_t>(i) >= m_nCnt || !m_pVal) return kCalcNoValue;
  return m_pVal[i];
}

int CalcPack::RemoveLastVal(int n) {
  if (!m_pVal) return -1;
  if (m_nCnt == 0) return -2;
  const int take = static_cast<int>(std::min<long long>(std::max(n, 0), m_nCnt));
  for (int i = 0; i < take; ++i) {
    // In a full ring of 5 with m_nPos 5, the position goes to 0 and then back to slot 4, the
    // newest. The next add then writes into the slot cleared last.
    if (m_nPos >= m_nWrap) m_nPos = 0;
    m_nPos = (m_nPos == 0 ? m_nCnt : m_nPos) - 1;
    m_pVal[m_nPos] = 0;
    if (m_nCnt < m_nWrap) --m_nCnt;
  }
  Changed();
  return 0;
}

int CalcPack::Fill(float v, int reserve) {
  // Signed 64-bit, so the result can go below 0: length 10 with 4 held and reserve 2 adds 4, while
  // reserve 8 adds none and returns -2.
  const long long free = static_cast<long long>(m_nMax) - m_nCnt;
  if (!m_pVal || free < 1) return 0;
  const long long added = free - std::max(reserve, 0);
  for (long long i = 0; i < added; ++i) Add(v);
  return static_cast<int>(added);
}

// --- Statistics -------------------------------------------------------------------

float CalcPack::GetSum() const {
  if (!m_pVal) {
    NotInitialized();
    return 0;
  }
  return static_cast<float>(HeldSum());
}

void CalcPack::NotInitialized() const { LogTrace(kCategory, 0, "Stoch: Stack not initialized"); }

float CalcPack::GetSumPos() const {
  return static_cast<float>(HeldWhere([](float v) { return v > 0; }).first);
}

float CalcPack::GetSumNeg() const {
  return static_cast<float>(HeldWhere([](float v) { return v < 0; }).first);
}

float CalcPack::GetAvgPos() const {
  // NaN fails this test and the three like it, so it enters neither sum nor count. Values 4, 0 and
  // -2 average 2 here.
  const auto [sum, n] = HeldWhere([](float v) { return v >= 0; });
  return n ? static_cast<float>(sum / n) : 0.0f;
}

float CalcPack::GetAvgNeg() const {
  const auto [sum, n] = HeldWhere([](float v) { return v < 0; });
  return n ? static_cast<float>(sum / n) : 0.0f;
}

double CalcPack::DevSQAround(float centre) const {
  return Sums(CalcRunSums::kPlain | CalcRunSums::kDeviation).DevAround(centre, m_nCnt);
}

float CalcPack::CalcDevSQ() const {
  if (m_nCnt < 2 || !m_pVal) return 0;
  return static_cast<float>(DevSQAround(Mean()));
}

float CalcPack::CalcStdErr() const {
  if (m_nCnt < 2 || !m_pVal) return 0;
  const double n = m_nCnt;
  // The check for 2 values keeps n - 1 above 0. Values 1, 2, 3 give squared deviations of 2, sd 1
  // and a result of 1 / sqrt(3).
  const double sd = std::sqrt(DevSQAround(Mean()) / (n - 1));
  return static_cast<float>(sd / std::sqrt(n));
}

float CalcPack::CalcMedian() const {
  if (m_nCnt == 0 || !m_pVal) return 0;
  std::vector<float> sorted(m_pVal, m_pVal + m_nCnt);
  const std::size_t mid = sorted.size() / 2;
  // Only the middle element is put in its sorted place, with nothing greater before it; a full
  // sort is not needed.
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(mid), sorted.end(), SortsBefore);
  const double upper = sorted[mid];
  if (sorted.size() % 2) return static_cast<float>(upper);
  // The lower middle value is therefore the largest of the first half: for 7, 1, 3, 9 the two are
  // 3 and 7, and the median is 5.
  const double lower =
      *std::max_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(mid), SortsBefore);
  return static_cast<float>((lower + upper) * 0.5);
}

int CalcPack::AvgChg(float* out) const {
  if (!m_pVal) {
    LogTrace(kCategory, 0, "AvgChg: Stack not initialized");
    return 0;
  }
  if (m_nCnt < 2) {
    *out = 0;
    return 1;
  }
  double sum = 0;
  std::uint32_t slot = OldestSlot();
  double prev = m_pVal[slot];
  for (std::uint32_t i = 1; i < m_nCnt; ++i) {
    // Wrapping at m_nCnt suits both cases: a full ring has m_nCnt equal to m_nWrap, and a partly
    // filled one starts at slot 0 and never wraps.
    if (++slot >= m_nCnt) slot = 0;
    const double v = m_pVal[slot];
    sum += v - prev;
    prev = v;
  }
  *out = static_cast<float>(sum / (m_nCnt - 1.0));
  return 1;
}

template <class Better>
float CalcPack::Scan(Better better) const {
  // From the oldest slot to the end, then from slot 0 up to it.
  const std::uint32_t oldest = OldestSlot();
  // Needs at least one value held. A NaN in the oldest slot stays the result, since no comparison
  // with it is true; a later NaN is passed over.
  float best = m_pVal[oldest];
  for (std::uint32_t i = oldest + 1; i < m_nCnt; ++i)
    if (better(m_pVal[i], best)) best = m_pVal[i];
  for (std::uint32_t i = 0; i < oldest; ++i)
    if (better(m_pVal[i], best)) best = m_pVal[i];
  return best;
}

float CalcPack::StartLowest() const {
  // Once started, the track answers later calls directly. While a NaN is held, Start fails and
  // each call scans.
  if (m_lowest.Start(m_pVal, m_nCnt, OldestSlot(), m_nWrap)) return m_lowest.Value();
  return Scan([](float a, float b) { return a < b; });
}

float CalcPack::StartHighest() const {
  if (m_highest.Start(m_pVal, m_nCnt, OldestSlot(), m_nWrap)) return m_highest.Value();
  return Scan([](float a, float b) { return a > b; });
}

bool CalcPack::RefuseMinMax() const {
  LogTrace(kCategory, 0, "MinMax: Stack not initialized");
  return false;
}

int CalcPack::FindValue(float v, int dir) const {
  if (!m_pVal) {
    LogTrace(kCategory, 0, "MinMax: Stack not initialized");
    return -1;
  }
  if (m_nCnt == 0) return -2;
  for (std::uint32_t i = 0; i < m_nCnt; ++i) {
    // dir 1 from the oldest (age m_nCnt-1) on, else from the newest (age 0).
    const std::uint32_t slot = SlotOfAge(dir == 1 ? m_nCnt - 1 - i : i);
    // Exact comparison: 0 matches -0, and a NaN v matches nothing and gives -3.
    if (m_pVal[slot] == v) return static_cast<int>(slot);
  }
  return -3;
}

int CalcPack::GetStraightRun(int mode, float* first, float* last) const {
  if (!m_pVal) {
    LogTrace(kCategory, 0, "MinMax: Stack not initialized");
    return 0;
  }
  if (m_nCnt < 2) return 0;
  std::uint32_t slot = OldestSlot();
  bool inRun = false;
  for (std::uint32_t i = 0; i + 1 < m_nCnt; ++i, slot = slot + 1 >= m_nCnt ? 0 : slot + 1) {
    const float v = m_pVal[slot];
    if (mode != 0) {
      if (v > 0) {
        *first = *last = v;
        break;
      }
    } else if (inRun ? v <= 0 : v < 0) {
      // A value above 0 is skipped without ending the run. From the oldest, 3, -1, 0, 2, -4, 5
      // leaves both outputs at -4; the 5, being newest, is not read.
      inRun = true;
      *first = *last = v;
    }
  }
  return 1;
}

// --- Text ---------------------------------------------------------------------------

int CalcPack::GetValList(CTxt& out, int mode) const {
  out.Empty();
  CTxt number;
  CTxt item;
  for (std::uint32_t k = 0; k < m_nCnt && m_pVal; ++k) {
    number.MakeValueTxt(m_pVal[SlotOfAge(k)], 4);
    if (k) out.AddTxt("+");
    if (mode == 1) {
      item.Format("[%d]=%s", static_cast<int>(k), static_cast<const char*>(number));
      out.AddTxt(item);
    } else {
      out.AddTxt(number);
    }
  }
  return out.GetLength();
}

}  // namespace karvel
