/*
 * Keeps an array of values that grows on demand, and reads, searches, sorts and scans it. Setters
 * reach their slot through Slot or SetRam, which call Grow when the index lies beyond the
 * allocation; Grow replaces the array, so addresses from GetVal or a search go stale. Sorting
 * leaves the values in place and orders their addresses in m_arrSort. CopyFromSortArray then gives
 * the array itself that order, and must run before a growth or release empties m_arrSort.
 */
#include "karvel/values/CDataValueSet.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "karvel/datetime/CNVXDateTime.h"

namespace karvel {
namespace {

constexpr float kNoValue = CDataValue::kNoValue;

// Unsigned keys whose order is the total order of the numbers: -inf ... +inf,
// then every NaN (all NaNs one key).
std::uint32_t FloatKey(float f) {
  // NaN is tested first, as its bits would otherwise sort by sign and payload. A negative number
  // has all bits inverted, so that larger magnitudes come earlier; the others get the top bit set.
  // So -1.0f (0xBF800000) becomes 0x407FFFFF and 1.0f (0x3F800000) becomes 0xBF800000.
  if (std::isnan(f)) return UINT32_MAX;
  const auto b = std::bit_cast<std::uint32_t>(f);
  return (b & 0x80000000u) ? ~b : (b | 0x80000000u);
}

std::uint64_t DoubleKey(double d) {
  if (std::isnan(d)) return UINT64_MAX;
  const auto b = std::bit_cast<std::uint64_t>(d);
  return (b & 0x8000000000000000ull) ? ~b : (b | 0x8000000000000000ull);
}

std::uint32_t IntKey(int v) { return static_cast<std::uint32_t>(v) ^ 0x80000000u; }

}  // namespace

CDataValueSet::CDataValueSet() { ReleaseData(0); }

CDataValueSet::~CDataValueSet() { ReleaseData(0); }

void CDataValueSet::ReleaseData(int /*mode*/) {
  delete[] m_pValues;
  m_pValues = nullptr;
  m_nCount = 0;
  m_nAlloc = 0;
  m_nGrow = kDefaultGrow;
  m_nTxtMode = 1;
  m_fValMax = kNoValue;
  m_fValMin = kNoValue;
  m_arrSort.RemoveAll();
}

// No member changes until the new array exists, so a failed allocation leaves the old state
// intact. With a step of 1000 and 4000 slots held, index 4000 gives a target of 6000 and a size of
// 7000.
void CDataValueSet::Grow(int index) {
  if (index < 0) return;
  const long long step = m_nGrow < 1 ? kDefaultGrow : m_nGrow;
  const long long have = m_pValues ? m_nAlloc : 0;
  if (index < have) return;
  // A multiple of the step past `index`, and at least half again what is held.
  const long long target = std::max<long long>(index, have + have / 2);
  const long long size = step * (target / step + 1);
  if (size > INT_MAX) throw std::bad_alloc();
  auto* fresh = new CDataValue[static_cast<std::size_t>(size)];
  if (m_pValues) {
    // Covers all allocated slots, not just the first m_nCount, and must come before the old array
    // is deleted.
    CDataValue::Relocate(fresh, m_pValues, static_cast<std::size_t>(have));
    delete[] m_pValues;
  }
  m_pValues = fresh;
  m_nAlloc = static_cast<int>(size);
  m_arrSort.RemoveAll();  // its pointers were into the old array
}

// std::less orders even pointers into unrelated objects, which the built-in comparison does not
// promise. Slots past m_nCount count as storage too.
bool CDataValueSet::InStorage(const void* p) const {
  const std::less<const void*> before;
  return m_pValues && !before(p, m_pValues) && before(p, m_pValues + m_nAlloc);
}

void CDataValueSet::SetVal(const CDataValue* v, int index) {
  // A value of this set moves (and its slot is zeroed) when the array grows.
  std::optional<CDataValue> own;
  if (v && index >= 0 && InStorage(v)) v = &own.emplace(*v);
  if (CDataValue* d = Slot(index)) d->SetVal(v, m_nTxtMode);
}

void CDataValueSet::SetDTVal(const CNVXDateTime* dt, int index) {
  // Copied first: the date may be this set's own value bytes.
  std::optional<CNVXDateTime> copy;
  if (dt) copy.emplace(*dt);
  if (CDataValue* d = Slot(index)) d->SetDT(copy ? &*copy : nullptr);
}

int CDataValueSet::SetTxtVal(const char* text, int index) {
  if (index < 0) return -1;
  // A short text's characters lie in the array itself.
  std::optional<std::string> own;
  if (text && InStorage(text)) text = own.emplace(text).c_str();
  SetRam(index);
  // Unlike the setters that use Slot, this one raises the count only after SetText has succeeded,
  // so a refused text adds no value, though the allocation may have grown.
  if (m_pValues[index].SetText(text, 0) != 0) return -1;
  if (m_nCount <= index) m_nCount = index + 1;
  return 0;
}

float CDataValueSet::GetValFloat(unsigned long index) const {
  const CDataValue* v = GetVal(index);
  return v ? v->GetFloatVal() : kNoValue;
}

double CDataValueSet::GetValDouble(unsigned long index) const {
  const CDataValue* v = GetVal(index);
  return v ? v->GetDoubleVal() : kNoValue;
}

int CDataValueSet::GetValInt(unsigned long index, int* out) const {
  const CDataValue* v = GetVal(index);
  if (out) {
    *out = 0;
    return v ? v->GetIntVal(out) : 0;
  }
  int i = 0;
  if (v) v->GetIntVal(&i);
  return i;
}

std::int64_t CDataValueSet::GetValInt64(unsigned long index, std::int64_t* out) const {
  const CDataValue* v = GetVal(index);
  if (out) {
    *out = 0;
    return v ? v->GetInt64Val(out) : 0;
  }
  std::int64_t i = 0;
  if (v) v->GetInt64Val(&i);
  return i;
}

int CDataValueSet::GetValTxt(int index, CTxt& text) const {
  text.Empty();
  if (index < 0) return -1;
  const CDataValue* v = GetVal(static_cast<unsigned long>(index));
  if (!v) return -1;
  v->GetValTxt(text);
  return text.GetLength();
}

CNVXDateTime* CDataValueSet::GetValDT(unsigned long index) const {
  CDataValue* v = GetVal(index);
  return v ? v->GetDT() : nullptr;
}

void* CDataValueSet::GetValPtr(unsigned long index) const {
  const CDataValue* v = GetVal(index);
  return v ? v->GetValPtr() : nullptr;
}

float CDataValueSet::IncValFlt(int index, float add) {
  if (index < 0) return -1.0f;
  const float old = GetValFloat(static_cast<unsigned long>(index));
  // An index out of use also reads as 1e9, so an increment never extends the set.
  if (old == kNoValue) return -1.0f;
  const auto sum = static_cast<float>(static_cast<double>(old) + add);
  SetFloatVal(sum, index);
  return sum;
}

int CDataValueSet::IncValInt(int index, int add) {
  int v = 0;
  if (index < 0 || GetValInt(static_cast<unsigned long>(index), &v) != 1) return -1;
  // Wraps around as 32-bit arithmetic does, without signed overflow.
  const auto sum = static_cast<int>(static_cast<std::uint32_t>(v) + static_cast<std::uint32_t>(add));
  SetIntVal(sum, index);
  return sum;
}

namespace {

template <class Pred>
CDataValue* FindFirst(CDataValue* values, int count, Pred pred) {
  CDataValue* end = values ? values + count : nullptr;
  CDataValue* hit = std::find_if(values, end, pred);
  return hit == end ? nullptr : hit;
}

}  // namespace

// The type of `x` takes part in choosing the IsEqual overload, here and in the searches below, so
// changing it can change what counts as equal.
CDataValue* CDataValueSet::FindValueByInt(unsigned long x) const {
  return FindFirst(m_pValues, m_nCount, [x](const CDataValue& v) { return v.IsEqual(x); });
}

CDataValue* CDataValueSet::FindValueByFloat(float x) const {
  return FindFirst(m_pValues, m_nCount, [x](const CDataValue& v) { return v.IsEqual(x); });
}

CDataValue* CDataValueSet::FindValueByDouble(double x) const {
  return FindFirst(m_pValues, m_nCount, [x](const CDataValue& v) { return v.IsEqual(x); });
}

CDataValue* CDataValueSet::FindValueByText(const char* text) const {
  return FindFirst(m_pValues, m_nCount, [text](const CDataValue& v) { return v.IsEqual(text); });
}

CDataValue* CDataValueSet::FindValueByTextSegment(const char* text, int n) const {
  if (n <= 0) return m_nCount > 0 ? m_pValues : nullptr;
  if (!text) return nullptr;
  return FindFirst(m_pValues, m_nCount, [text, n](const CDataValue& v) {
    const char* p = v.GetValTxtPtr();
    if (!p) return false;
    // As strncmp over the value's own characters: an end counts as a zero.
    for (int k = 0; k < n; ++k) {
      // Positions from m_wLen on read as zero, so the value is not read past its length. For the
      // value AB and `n` 5, the text AB matches at k = 2, where both have ended, while ABC fails
      // there.
      const char a = k < v.m_wLen ? p[k] : '\0';
      if (a != text[k]) return false;
      if (!a) return true;
    }
    return true;
  });
}

CDataValue* CDataValueSet::FindValueByDate(const CNVXDateTime* dt, int level) const {
  if (level > 0)
    return FindFirst(m_pValues, m_nCount, [dt, level](const CDataValue& v) { return v.IsEqual(dt, level); });
  for (int i = m_nCount - 1; i >= 0; --i)
    if (m_pValues[i].IsEqual(dt, 6)) return m_pValues + i;
  return nullptr;
}

int CDataValueSet::FindValueByPtr(const CDataValue* v) const {
  for (int i = 0; i < m_nCount; ++i)
    if (m_pValues + i == v) return i;
  return -1;
}

int CDataValueSet::FindSortValueByFloat(float x) const {
  // The scan is linear because m_arrSort may be ordered by something other than the float.
  for (int i = 0; i < m_arrSort.GetSize(); ++i) {
    const auto* v = static_cast<const CDataValue*>(m_arrSort.GetAt(i));
    if (v && v->IsEqual(x)) return i;
  }
  return -1;
}

void CDataValueSet::CopyToSortArray() {
  m_arrSort.RemoveAll();
  if (m_nCount > 0 && m_arrSort.SetSize(m_nCount) != 0) throw std::bad_alloc();
  for (int i = 0; i < m_nCount; ++i) m_arrSort.Add(m_pValues + i);
}

template <class KeyFn>
void CDataValueSet::SortBy(KeyFn key) {
  // The pointers are entered in array order first, which is already the answer for fewer than two
  // values. std::sort may reorder equal elements, so the position takes part in the comparison:
  // keys 7, 5, 7 give the positions 1, 0, 2.
  CopyToSortArray();
  if (m_nCount < 2) return;
  using Key = decltype(key(*m_pValues));
  const auto n = static_cast<std::size_t>(m_nCount);
  if constexpr (sizeof(Key) <= 4) {
    // Key and position packed in one word: one plain integer sort.
    std::vector<std::uint64_t> order(n);
    // The key in the upper 32 bits decides first; the position in the lower half breaks ties and
    // is masked out afterwards to find the value.
    for (std::size_t i = 0; i < n; ++i) order[i] = (std::uint64_t{key(m_pValues[i])} << 32) | i;
    std::sort(order.begin(), order.end());
    for (std::size_t i = 0; i < n; ++i) m_arrSort.SetAt(static_cast<int>(i), m_pValues + (order[i] & 0xFFFFFFFFu));
  } else {
    std::vector<std::pair<Key, std::uint32_t>> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = {key(m_pValues[i]), static_cast<std::uint32_t>(i)};
    std::sort(order.begin(), order.end());
    for (std::size_t i = 0; i < n; ++i) m_arrSort.SetAt(static_cast<int>(i), m_pValues + order[i].second);
  }
}

void CDataValueSet::SortFlt() {
  SortBy([](const CDataValue& v) { return FloatKey(v.GetFloatVal()); });
}

void CDataValueSet::SortDbl() {
  SortBy([](const CDataValue& v) { return DoubleKey(v.GetDoubleVal()); });
}

void CDataValueSet::SortInt() {
  SortBy([](const CDataValue& v) {
    int i = 0;
    v.GetIntVal(&i);
    return IntKey(i);
  });
}

void CDataValueSet::SortDate() {
  SortBy([](const CDataValue& v) -> std::uint64_t {
    const CNVXDateTime* d = v.GetDT();
    if (!d) return UINT64_MAX;  // 48 bits hold every date: this is after all of them
    std::uint64_t k = 0;
    // The year ends up in the highest of the six bytes, the seconds in the lowest. Month 2, day 1
    // gives 0x0201 in its two bytes and so follows month 1, day 31 with 0x011F.
    for (std::uint8_t b : {d->m_nYear, d->m_nMonth, d->m_nDay, d->m_nHour, d->m_nMin, d->m_nSec}) k = (k << 8) | b;
    return k;
  });
}

void CDataValueSet::SortRngY() {
  SortBy([](const CDataValue& v) -> std::uint64_t {
    const void* p = v.GetValPtr();
    // The 64-bit key puts a null pointer after even a NaN, whose FloatKey is 0xFFFFFFFF.
    if (!p) return UINT64_MAX;
    float y;
    // The fourth float starts at byte 12, so each pointer must lead to 16 readable bytes while the
    // sort runs.
    std::memcpy(&y, static_cast<const unsigned char*>(p) + 3 * sizeof(float), sizeof y);
    return FloatKey(y);
  });
}

int CDataValueSet::CopyFromSortArray() {
  // Growth and release empty m_arrSort, so for a set with values this test also refuses an order
  // that has been dropped, or a second call without a new sort.
  if (m_arrSort.GetSize() != m_nCount) return -1;
  const int n = m_nCount;
  const int step = n > 0 ? n : kDefaultGrow;
  // Exact copies (kinds, bits, texts as stored) into a new array; the old
  // one, which the sort array points into, goes only afterwards.
  std::unique_ptr<CDataValue[]> fresh(n > 0 ? new CDataValue[static_cast<std::size_t>(n)] : nullptr);
  for (int i = 0; i < n; ++i)
    if (const auto* v = static_cast<const CDataValue*>(m_arrSort.GetAt(i))) fresh[i] = *v;
  const int mode = m_nTxtMode;
  // This frees the values just copied and resets the text mode, so it must follow both the copying
  // and the saving of `mode`. Minimum and maximum stay at 1e9 afterwards.
  ReleaseData(0);
  m_pValues = fresh.release();
  m_nCount = n;
  m_nAlloc = n;
  m_nGrow = step;
  m_nTxtMode = mode;
  return m_nCount;
}

// With 10 values, 3 and -1 become 3 and 9, while 12 and 4 become 9 and 4 and are then swapped. An
// empty set yields 0 and 0 although it has no value 0, so callers must still check the index.
void CDataValueSet::CheckRange(int* from, int* to) const {
  if (*to < 0) *to = m_nCount - 1;
  if (*from >= m_nCount) *from = m_nCount - 1;
  if (*to >= m_nCount) *to = m_nCount - 1;
  if (*from < 0) *from = 0;
  if (*to < 0) *to = 0;
  if (*to < *from) std::swap(*from, *to);
}

int CDataValueSet::GetMinMax(int from, int to) {
  CheckRange(&from, &to);
  m_fValMax = m_fValMin = kNoValue;
  // The first usable value has to replace 1e9 outright; as a starting maximum, 1e9 would beat
  // every smaller value.
  bool first = true;
  for (int i = from; i <= to; ++i) {
    const float v = GetValFloat(static_cast<unsigned long>(i));
    if (v == kNoValue || std::isnan(v)) continue;
    if (first) {
      m_fValMax = m_fValMin = v;
      first = false;
    } else {
      m_fValMax = std::max(m_fValMax, v);
      m_fValMin = std::min(m_fValMin, v);
    }
  }
  return 0;
}

int CDataValueSet::GetMinMaxTime(CDataValueSet* out, CDataValue* minVal, CDataValue* maxVal, int from, int to) const {
  CheckRange(&from, &to);
  const bool collect = out && out->GetNumVal() == 0;
  int count = 0;
  // The second condition stops the loop for an empty set, where CheckRange gives 0 and 0.
  for (int i = from; i <= to && i < m_nCount; ++i) {
    const CDataValue* v = m_pValues + i;
    if (!v->IsFilled()) continue;
    // The first filled value overwrites whatever the caller passed in; after that the strict
    // comparisons keep the earlier of two equal values.
    if (minVal && (count == 0 || minVal->Compare(v) > 0)) minVal->SetVal(v, 1);
    if (maxVal && (count == 0 || maxVal->Compare(v) < 0)) maxVal->SetVal(v, 1);
    if (collect) out->AddVal(v);
    ++count;
  }
  return count;
}

namespace {
// Hands `take` every value of `set` that differs from the value before it,
// missing values passed over. The first present value is never a repeat,
// whatever it is. Only the values held at the call are scanned, so `take`
// may append to `set` itself.
template <class Take>
void EachChange(const CDataValueSet& set, Take take) {
  std::optional<float> prev;
  for (int i = 0, n = set.GetNumVal(); i < n; ++i) {
    const float v = set.GetValFloat(static_cast<unsigned long>(i));
    // `prev` lasts across missing values, so 5, missing, 5 gives a single 5. A NaN equals nothing
    // and is handed on each time.
    if (v == kNoValue || (prev && v == *prev)) continue;
    prev = v;
    take(v);
  }
}
}  // namespace

int CDataValueSet::CalcValueVariationsFltSort(CDataValueSet* out) const {
  if (!out) return -1;
  EachChange(*this, [out](float v) { out->AddFloatVal(v); });
  return out->GetNumVal();
}

int CDataValueSet::CalcValueVariationsFltNoSort(CDataValueSet* out) const {
  if (!out) return -1;
  EachChange(*this, [out](float v) {
    // The search also covers what `out` held before the call. Into an empty `out`, 1, 1, 2, 1 puts
    // 1 and 2, where CalcValueVariationsFltSort would put 1, 2, 1.
    if (!out->FindValueByFloat(v)) out->AddFloatVal(v);
  });
  return out->GetNumVal();
}

}  // namespace karvel
