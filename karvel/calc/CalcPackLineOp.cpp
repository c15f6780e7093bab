/*
 * Turns a slash-separated definition into flags and one operation type, stores incoming values,
 * and reads values off the straight segments between its points. InitLineOp comes first, since
 * AddEnvVal picks its path by the type and flags set there: it stores the value and hands over to
 * CalcResult, or goes to CalcResultLink when m_pLink names a source. The point list owns its
 * points, and the segment lookups rely on their indexes rising through the list. A link is
 * recorded on both sides, so destroying either operation detaches the other.
 */
#include "karvel/calc/CalcPackLineOp.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "karvel/base/Fields.h"
#include "karvel/base/Log.h"
#include "karvel/base/TextHelpers.h"
#include "karvel/calc/detail/GrowingList.h"

namespace karvel {

namespace {

// Several words may share a flag, as "+", "Max" and "High" do. Verbose has flag 0 because it sets
// a level and leaves the operation's flags alone.
struct Keyword {
  const char* word;
  std::uint32_t flag;
};

// In the order they are tried; the first match decides.
constexpr std::array<Keyword, 30> kKeywords{{
    {"Accu", CalcPackLineOp::kAccu},
    {"Age", CalcPackLineOp::kAge},
    {"Avg", CalcPackLineOp::kAvg},
    {"Cnt", CalcPackLineOp::kCnt},
    {"Cross", CalcPackLineOp::kCross},
    {"Diff", CalcPackLineOp::kDiff},
    {"+", CalcPackLineOp::kHigh},
    {"Max", CalcPackLineOp::kHigh},
    {"High", CalcPackLineOp::kHigh},
    {"Fixed", CalcPackLineOp::kFixed},
    {"Index", CalcPackLineOp::kIndex},
    {"Last", CalcPackLineOp::kLast},
    {"LastPivot", CalcPackLineOp::kLastPivot},
    {"Line", CalcPackLineOp::kLine},
    {"-", CalcPackLineOp::kLow},
    {"Min", CalcPackLineOp::kLow},
    {"Low", CalcPackLineOp::kLow},
    {"IncludeZero", CalcPackLineOp::kIncludeZero},
    {"Empty0", CalcPackLineOp::kEmpty0},
    {"Negative", CalcPackLineOp::kNegative},
    {"Pivot", CalcPackLineOp::kPivot},
    {"Angle", CalcPackLineOp::kAngle},
    {"Pattern@", CalcPackLineOp::kPattern},
    {"Positive", CalcPackLineOp::kPositive},
    {"Regression", CalcPackLineOp::kRegression},
    {"SkipEmpty", CalcPackLineOp::kSkipEmpty},
    {"Sync", CalcPackLineOp::kSync},
    {"Trigger", CalcPackLineOp::kTrigger},
    {"Verbose", 0},
    {"ZeroCross", CalcPackLineOp::kZeroCross},
}};

bool StartsWithNoCase(const char* text, const char* prefix) { return CompareText(prefix, text, 2) == 0; }

// A pattern file named in a definition: a plain name, no folder part and
// no name of a folder itself ("a..b" is a plain name; "..", "." are not).
bool IsBareName(const std::string& name) {
  return !name.empty() && name.find_first_of("/\\:") == std::string::npos && name != "." && name != "..";
}

// A zero parameter leaves its place empty but keeps its comma, so the position still tells which
// parameter a number belongs to: five zeros give ",,,,".
std::string ParameterText(const float* par) {
  std::string text;
  for (int k = 0; k < 5; ++k) {
    if (k) text += ',';
    if (par[k] == 0) continue;
    char number[64];
    std::snprintf(number, sizeof number, "%.4f", static_cast<double>(par[k]));
    StripZeros(number, 1);
    text += number;
  }
  return text;
}

}  // namespace

// --- Link -------------------------------------------------------------------

LineOpLink::~LineOpLink() { *this = nullptr; }

LineOpLink& LineOpLink::operator=(CalcPackLineOp* source) {
  // The owner counts the source's points anew (nothing to do when a link
  // without a source, as one being destroyed, stays without one).
  if (source || m_pSource) m_pOwner->m_LastPivotCount = {};
  // The old entry goes before the new one is added, so assigning the same source again still
  // leaves this link listed once.
  if (m_pSource) {
    auto& links = m_pSource->m_arrLinked;
    links.erase(std::remove(links.begin(), links.end(), this), links.end());
  }
  m_pSource = source;
  if (m_pSource) m_pSource->m_arrLinked.push_back(this);
  return *this;
}

// --- Construction -----------------------------------------------------------

CalcPackLineOp::CalcPackLineOp() = default;

// The loop runs over a copy of m_arrLinked because clearing a link erases it from that very list.
// Clearing m_pLink then takes this operation out of its own source's list while the owner is still
// intact.
CalcPackLineOp::~CalcPackLineOp() {
  // Operations linked to this one lose their source with it.
  for (LineOpLink* link : std::vector<LineOpLink*>(m_arrLinked)) *link = nullptr;
  m_pLink = nullptr;
  ReleaseEnvPt(0, 0);
  delete m_pPack;
}

// The order of the tests is the precedence when a definition names several operations:
// "Line/Pivot" becomes a pivot operation, "Line/Accu" an accumulation. Modifier flags alone give
// LineOpNone, which InitLineOp rejects.
LineOpType CalcPackLineOp::TypeOfFlags(std::uint32_t flags) {
  if (flags & (kPivot | kLastPivot)) return LineOpPivot;
  if (flags & kAccu) return LineOpAccu;
  if (flags & kLine) return LineOpLine;
  if (flags & kCross) return LineOpCross;
  if (flags & kZeroCross) return LineOpZeroCross;
  if (flags & kRegression) return LineOpRegression;
  if (flags & kPattern) return LineOpPattern;
  return LineOpNone;
}

LineOpType CalcPackLineOp::GetLineOpType() const { return TypeOfFlags(m_nFlags); }

int CalcPackLineOp::IsSameClass(const CalcPackLineOp* other) const {
  return other && other->m_nType == m_nType ? 1 : 0;
}

int CalcPackLineOp::Bars(int p) const { return ResolveCount(p, m_nBarLen, m_nBarRef, 0); }

// Returns 0 on success, -1 for an unknown word, -2 when no main operation is named and -10 for a
// pattern that can't be used. The first two return before flags, type and lists are replaced; -10
// comes after that. A non-null par must hold five floats; null means five zeros.
int CalcPackLineOp::InitLineOp(const char* def, float* par, const char* name, int barLen, int barRef, const char* title,
                               CString& err) {
  err = "";
  m_strDef = def ? def : "";
  const char* text = m_strDef;
  // The flags are added to those of an earlier definition; they take
  // effect only when this one succeeds.
  std::uint32_t flags = m_nFlags;
  std::string patternFile;
  const int count = FieldCount(text, '/');
  for (int n = 1; n <= count; ++n) {
    char field[100];
    strfld(text, '/', n, n, field, sizeof field);
    TrimBlanks(field);
    // Blank fields are allowed, so "Pivot//High" reads like "Pivot/High".
    if (!*field) continue;
    const Keyword* match = nullptr;
    for (const Keyword& k : kKeywords) {
      // These three words may carry a suffix in the same field, as in "Verbose3". Verbose may also
      // be shortened, but as the table is tried in order, an earlier word that matches wins.
      const bool prefixed = std::strcmp(k.word, "Angle") == 0 || std::strcmp(k.word, "Pattern@") == 0 ||
                            std::strcmp(k.word, "Verbose") == 0;
      if (CompareText(field, k.word, 1) == 0 || (prefixed && StartsWithNoCase(field, k.word)) ||
          (std::strcmp(k.word, "Verbose") == 0 && StartsWithNoCase("Verbose", field))) {
        match = &k;
        break;
      }
    }
    if (!match) {
      err.Format("LineOp: Unknown command '%s' in %s", field, text);
      return -1;
    }
    flags |= match->flag;
    if (match->flag == kPattern) {
      // The file name runs up to the next '@' or the end of the field: "Pattern@abc@x" gives
      // "abc". The prefix match ensures that the field is long enough for this offset.
      std::string after(field + std::strlen("Pattern@"));
      patternFile = after.substr(0, after.find('@'));
    } else if (std::strcmp(match->word, "Verbose") == 0) {
      // "Verbose3" gives level 3. The plain or shortened word gives 1, and so does a suffix that
      // is zero, negative or not a number.
      const int level = std::strlen(field) > 7 ? std::atoi(field + 7) : 1;
      m_nVerbose = level < 1 ? 1 : level;
    }
  }
  const LineOpType type = TypeOfFlags(flags);
  if (type == LineOpNone) {
    err.Format("LineOp: Missing Main Operation in %s", text);
    return -2;
  }
  m_nFlags = flags;
  m_nType = type;
  // A new definition starts without points or values; pointers to earlier points are invalid from
  // here on.
  ReleaseEnvPt(100, 100);
  m_arrEnvVal.SetSizeInit(1000, 1000);
  m_arrEnvVal2.SetSizeInit(1000, 1000);
  m_arrEma.SetSizeInit(1000, 100);
  for (int k = 0; k < 5; ++k) m_fPar[k] = par ? par[k] : 0.0f;
  const std::string parameters = ParameterText(m_fPar);
  m_strName = name ? name : "";
  if (title && *title)
    m_strTitle.Format("%s, Par=%s", title, parameters.c_str());
  else
    m_strTitle.Format("%s,\"%s\", Par=%s", static_cast<const char*>(m_strName), text, parameters.c_str());
  m_nBarLen = barLen;
  m_nBarRef = barRef;
  if (type == LineOpPattern) {
    if (!IsBareName(patternFile)) {
      err.Format("LineOp: the pattern file '%s' is not a bare name in %s", patternFile.c_str(), text);
      return -10;
    }
    // The name as given: Init looks for it as it stands, then in the
    // definition folder.
    m_PatRec.SetFnDef(patternFile.c_str());
    CTxt message;
    if (m_PatRec.Init(message, barLen, barRef) < 0) {
      err = static_cast<const char*>(message);
      return -10;
    }
    m_PatRec.m_nVerbose = m_nVerbose;
  }
  return 0;
}

// --- Values -----------------------------------------------------------------

float CalcPackLineOp::FloatAt(const SPtrArray& list, int i) {
  // An index out of range reads as 1e9f, the same number that AddEnvVal takes as an empty value.
  if (i < 0 || i >= list.GetSize()) return 1e9f;
  void* slot = list.GetAt(i);
  float v;
  std::memcpy(&v, &slot, sizeof v);
  return v;
}

// The float's bits are copied into the pointer slot without conversion, and FloatAt copies them
// back from the same bytes, so the value survives exactly. Returns the new size, or -1 when the
// list refuses the entry.
int CalcPackLineOp::AddFloat(SPtrArray& list, float v) {
  detail::MakeRoomToDouble(list);
  void* slot = nullptr;
  std::memcpy(&slot, &v, sizeof v);
  return list.Add(slot) < 0 ? -1 : list.GetSize();
}

// A linked operation ignores v and works from its source. An empty value (1e9f) is dropped under
// SkipEmpty, which wins over Empty0; with Empty0 alone it is stored as 0, and with neither it is
// stored as it is. Storing comes before CalcResult, so the calculation finds the new value in the
// list.
int CalcPackLineOp::AddEnvVal(float v, float* out) {
  if (m_pLink) return CalcResultLink(out);
  if (m_nType == LineOpPattern) return 0;
  if (v == 1e9f) {
    if (m_nFlags & kSkipEmpty) return 0;
    if (m_nFlags & kEmpty0) v = 0;
  }
  if (AddFloat(m_arrEnvVal, v) < 0) return 0;
  if (m_nVerbose > 2)
    LogTrace("LineOp", 0, "LineOpVal[%5d] Val=%10.4f -------- (%s)", GetNumEnvVal() - 1, static_cast<double>(v),
             static_cast<const char*>(m_strTitle));
  return CalcResult(out);
}

float CalcPackLineOp::GetEnvValDirect(int i) const { return FloatAt(m_arrEnvVal, i); }
float CalcPackLineOp::GetEnvVal2Direct(int i) const { return FloatAt(m_arrEnvVal2, i); }

// Unlike the direct getters, this reports a bad index by returning 0 and leaves out untouched.
int CalcPackLineOp::GetEmaVal(int i, float* out) const {
  if (i < 0 || i >= m_arrEma.GetSize()) return 0;
  if (out) *out = FloatAt(m_arrEma, i);
  return 1;
}

void CalcPackLineOp::ReleaseEnvVal(int, int) {
  m_arrEnvVal.RemoveAll();
  m_arrEnvVal2.RemoveAll();
}

// --- Points -----------------------------------------------------------------

CalcPackIdxPt* CalcPackLineOp::AddEnvPt(int idx, float v) {
  auto* point = new CalcPackIdxPt;
  point->m_nPtIdx = idx;
  point->m_fPtVal = v;
  detail::MakeRoomToDouble(m_arrEnvPt);
  // Ownership passes to the list only when Add succeeds; otherwise the point is freed here and the
  // caller gets null.
  if (m_arrEnvPt.Add(point) < 0) {
    delete point;
    return nullptr;
  }
  return point;
}

void CalcPackLineOp::ReleaseEnvPt(int reserve, int grow) {
  for (int i = 0; i < m_arrEnvPt.GetSize(); ++i) delete static_cast<CalcPackIdxPt*>(m_arrEnvPt.GetAt(i));
  m_arrEnvPt.RemoveAll();
  PointsChanged();
  if (reserve > 0) m_arrEnvPt.SetSizeInit(reserve, grow);
}

void CalcPackLineOp::DeleteGone() { DeleteGoneFrom(0); }

// Compacts the list in place: survivors slide down to kept, which never passes i, so no unread
// entry is overwritten. With A, B (gone), C and from 0, C moves to slot 1 and one slot is cut off
// the end. Order is preserved, but positions after a removed point shift.
void CalcPackLineOp::DeleteGoneFrom(int from) {
  int kept = std::max(0, from);
  for (int i = kept; i < m_arrEnvPt.GetSize(); ++i) {
    auto* point = static_cast<CalcPackIdxPt*>(m_arrEnvPt.GetAt(i));
    if (point->IsGone())
      delete point;
    else
      m_arrEnvPt.SetAt(kept++, point);
  }
  const int removed = m_arrEnvPt.GetSize() - kept;
  m_arrEnvPt.RemoveAt(kept, removed);
  if (removed > 0) PointsChanged();
}

CalcPackIdxPt* CalcPackLineOp::GetEnvPt(int i) const {
  return i >= 0 && i < m_arrEnvPt.GetSize() ? static_cast<CalcPackIdxPt*>(m_arrEnvPt.GetAt(i)) : nullptr;
}

CalcPackIdxPt* CalcPackLineOp::GetLastEnvPt() const { return GetEnvPt(GetNumEnvPt() - 1); }

int CalcPackLineOp::FindEnvPtIdx(const CalcPackIdxPt* p) const {
  for (int i = GetNumEnvPt() - 1; i >= 0; --i)
    if (GetEnvPt(i) == p) return i;
  return -1;
}

// Searching from the end means that the latest added point wins when several share an index.
CalcPackIdxPt* CalcPackLineOp::FindEnvPtByIdx(int idx) const {
  for (int i = GetNumEnvPt() - 1; i >= 0; --i)
    if (GetEnvPt(i)->m_nPtIdx == idx) return GetEnvPt(i);
  return nullptr;
}

// One common bit is enough: asking for 0x30 finds a point flagged 0x10. A flg of 0 finds nothing.
CalcPackIdxPt* CalcPackLineOp::FindEnvPtByFlg(unsigned short flg, const CalcPackIdxPt* skip) const {
  for (int i = GetNumEnvPt() - 1; i >= 0; --i) {
    CalcPackIdxPt* point = GetEnvPt(i);
    if (point != skip && (point->m_nPtFlg & flg)) return point;
  }
  return nullptr;
}

// All bits of flg must be set, though others may be too: 0x30 finds a point flagged 0x31 but not
// 0x10. A flg of 0 matches the last point other than skip.
CalcPackIdxPt* CalcPackLineOp::FindEnvPtByFlgExact(unsigned short flg, const CalcPackIdxPt* skip) const {
  for (int i = GetNumEnvPt() - 1; i >= 0; --i) {
    CalcPackIdxPt* point = GetEnvPt(i);
    if (point != skip && (point->m_nPtFlg & flg) == flg) return point;
  }
  return nullptr;
}

// A negative i logs all points; one past the end logs the last.
void CalcPackLineOp::ShowEnvPt(int i) const {
  if (m_nVerbose < 1 || GetNumEnvPt() == 0) return;
  auto show = [this](int at) {
    CString text;
    GetEnvPt(at)->GetTxtPackIdxPt(text);
    LogTrace("LineOp", 0, "Pt[%3d] %s (%s)", at, static_cast<const char*>(text), static_cast<const char*>(m_strTitle));
  };
  if (i < 0) {
    for (int at = 0; at < GetNumEnvPt(); ++at) show(at);
  } else {
    show(std::min(i, GetNumEnvPt() - 1));
  }
}

// --- The line through the points --------------------------------------------

namespace {

// value(a) + (i - idx(a)) * slope, the slope from a to b; 0 when the
// indexes do not increase from a to b.
float Along(const CalcPackIdxPt& a, const CalcPackIdxPt& b, int i) {
  // Subtracting as doubles keeps distant indexes from overflowing int. From (10, 2.0) to (14, 4.0)
  // the slope is 0.5, so bar 11 gives 2.5.
  const double span = static_cast<double>(b.m_nPtIdx) - a.m_nPtIdx;
  const double slope = span > 0 ? (static_cast<double>(b.m_fPtVal) - a.m_fPtVal) / span : 0.0;
  return static_cast<float>(a.m_fPtVal + (static_cast<double>(i) - a.m_nPtIdx) * slope);
}

}  // namespace

int CalcPackLineOp::GetEnvVal(int i, float* out) const { return GetEnvValFrom(0, i, out); }

// Segments include their start but not their end, so with points at 10, 14 and 20, bar 14 is read
// from the second segment and gives that point's own value. The last point answers for its own
// index only; bars outside the line return 0 and leave out unchanged.
int CalcPackLineOp::GetEnvValFrom(int from, int i, float* out) const {
  const int count = GetNumEnvPt();
  for (int j = std::max(0, from); j < count; ++j) {
    const CalcPackIdxPt& a = *GetEnvPt(j);
    if (j == count - 1) {
      if (a.m_nPtIdx != i) return 0;
      if (out) *out = a.m_fPtVal;
      return 1;
    }
    const CalcPackIdxPt& b = *GetEnvPt(j + 1);
    if (i >= a.m_nPtIdx && i < b.m_nPtIdx) {
      if (out) *out = Along(a, b, i);
      return 1;
    }
  }
  return 0;
}

// Runs the line through the last two points on to bar i, without a range check: (10, 2.0) and (14,
// 4.0) give 6.0 at bar 18. Points marked gone still count here.
int CalcPackLineOp::GetEnvValContinued(int i, float* out) const {
  if (GetNumEnvPt() < 2) return 0;
  const CalcPackIdxPt& last = *GetLastEnvPt();
  const CalcPackIdxPt& before = *GetEnvPt(GetNumEnvPt() - 2);
  const double span = static_cast<double>(last.m_nPtIdx) - before.m_nPtIdx;
  const double slope = span > 0 ? (static_cast<double>(last.m_fPtVal) - before.m_fPtVal) / span : 0.0;
  if (out) *out = static_cast<float>(last.m_fPtVal + (static_cast<double>(i) - last.m_nPtIdx) * slope);
  return 1;
}

int CalcPackLineOp::GetExtendedLine(const CalcPackIdxPt* a, const CalcPackIdxPt* b, int i, float* out) const {
  if (!a || !b) return 0;
  // The two points may come in either index order, since only a zero span is excluded; equal
  // indexes give a flat line at b's value.
  const double span = static_cast<double>(b->m_nPtIdx) - a->m_nPtIdx;
  const double slope = span != 0 ? (static_cast<double>(b->m_fPtVal) - a->m_fPtVal) / span : 0.0;
  if (out) *out = static_cast<float>(b->m_fPtVal + (static_cast<double>(i) - b->m_nPtIdx) * slope);
  return 1;
}

// Extends the line through the two latest points not marked gone, passing over any at bar i until
// the newer one is chosen. With (10, 2.0), (14, 4.0) and a point at 16, asking for bar 16 gives
// 5.0 and outIdx 14. When only one point qualifies the result is 0, yet outIdx already holds its
// index.
int CalcPackLineOp::GetExtendedLine(int i, float* out, int* outIdx) const {
  if (outIdx) *outIdx = -1;
  const CalcPackIdxPt* a = nullptr;
  for (int j = GetNumEnvPt() - 1; j >= 0; --j) {
    const CalcPackIdxPt* point = GetEnvPt(j);
    if (point->IsGone()) continue;
    if (!a) {
      if (point->m_nPtIdx == i) continue;
      a = point;
      if (outIdx) *outIdx = a->m_nPtIdx;
      continue;
    }
    return GetExtendedLine(point, a, i, out);
  }
  return 0;
}

int CalcPackLineOp::GetLastBegin(int i) const {
  const int count = GetNumEnvPt();
  for (int j = 0; j + 1 < count; ++j) {
    const CalcPackIdxPt& a = *GetEnvPt(j);
    const CalcPackIdxPt& b = *GetEnvPt(j + 1);
    // The last segment also includes its end, as no later one could claim it. With points at 10,
    // 14 and 20, bar 14 returns 14 and bar 20 returns 14 as well; -1 means that the bar is off the
    // line.
    const bool lastSegment = j + 2 == count;
    if (i >= a.m_nPtIdx && (i < b.m_nPtIdx || (lastSegment && i == b.m_nPtIdx))) return a.m_nPtIdx;
  }
  if (count == 1 && GetEnvPt(0)->m_nPtIdx == i) return i;
  return -1;
}

int CalcPackLineOp::GetShadowCnt(int i) const {
  ShowEnvPt(-1);
  const int count = GetNumEnvPt();
  if (count == 0) return 0;
  const CalcPackIdxPt* last = GetLastEnvPt();
  // Counts the bars since the last point, or since the one before when the last sits on bar i
  // itself. With points at 10 and 14, bar 17 gives 3 and bar 14 gives 4.
  if (last->m_nPtIdx != i) return i - last->m_nPtIdx;
  if (count == 1) return 0;
  return i - GetEnvPt(count - 2)->m_nPtIdx;
}

}  // namespace karvel
