/*
 * Computes the calculations asked for over the bars and adds them to the chart's price pane as
 * lines and marks. AddChartStudies calls a helper for each study switched on; the helpers feed
 * whole series, from the first bar, into CalcPack, CalcPackLineOp or CPatRec, so index i in a line
 * or mark is bar i of the set, not of the part shown. The envelope and the triangles are searched
 * in the shown range, so that range must be set beforehand. Line values without a result hold
 * kCalcNoValue.
 */
#include "apps/karvel-chart/ChartStudies.h"

#include <array>
#include <cstdio>

#include "karvel/calc/CPatRec.h"
#include "karvel/calc/CalcNoValue.h"
#include "karvel/calc/CalcPack.h"
#include "karvel/calc/CalcPackLineOp.h"

namespace karvel {

namespace {

constexpr std::array<const char*, 4> kAveragePens = {"NeutralThin", "PriceUpOff", "PriceDownOff", "NegativeThin"};

// Both arguments go through as doubles, so the format needs floating conversions even for a bar
// count: 'MA %.0f' with 20 gives 'MA 20' and leaves b unused.
std::string Named(const char* format, double a, double b = 0) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// The n-bar moving average of `series` and, with `width` > 0, the bands
// `width` standard deviations away: no value until n bars are in.
void Average(const std::vector<float>& series, int n, float width, std::vector<float>& mid, std::vector<float>* upper,
             std::vector<float>* lower) {
  mid.assign(series.size(), kCalcNoValue);
  if (upper) upper->assign(series.size(), kCalcNoValue);
  if (lower) lower->assign(series.size(), kCalcNoValue);
  CalcPack pack;
  if (pack.Init(n) != 1) return;
  for (std::size_t i = 0; i < series.size(); ++i) {
    pack.AddMa(series[i]);
    // The average needs n values: with n = 3, bars 0 and 1 stay empty and bar 2 is the first to
    // get one.
    if (pack.m_nCnt < static_cast<std::uint32_t>(n)) continue;
    mid[i] = pack.m_fVal;
    if (!upper || !lower) continue;
    const float deviation = pack.CalcStdDev(0, 1);
    (*upper)[i] = mid[i] + width * deviation;
    (*lower)[i] = mid[i] - width * deviation;
  }
}

// A line operation of `definition` fed with `series`.
bool FeedLineOp(CalcPackLineOp& op, const char* definition, float left, float right, const std::vector<float>& series) {
  float par[5] = {left, right, 0, 0, 0};
  CString err;
  if (op.InitLineOp(definition, par, definition, 1, 0, definition, err) != 0) return false;
  float out = 0;
  // One value goes in per bar, in order, so the positions the operation counts match the bar
  // numbers.
  for (const float v : series) op.AddEnvVal(v, &out);
  return true;
}

std::vector<float> EnvelopeLine(const CalcPackLineOp& op, std::size_t count) {
  std::vector<float> line(count, kCalcNoValue);
  for (std::size_t i = 0; i < count; ++i) {
    float v = 0;
    if (op.GetEnvVal(static_cast<int>(i), &v) == 1) line[i] = v;
  }
  return line;
}

// Finds the swings on the closes, then sets the mark at the bar's high for a maximum and at its
// low for a minimum. An operation that cannot be set up adds no marks and reports no error.
void AddPivots(const ChartStudies& s, const CBarSet& bars, ChartPane& pane) {
  CalcPackLineOp op;
  if (!FeedLineOp(op, "Pivot", static_cast<float>(s.pivotLeft), static_cast<float>(s.pivotRight),
                  bars.Series(BarField::Close))) {
    return;
  }
  for (int k = 0; k < op.GetNumEnvPt(); ++k) {
    const CalcPackIdxPt* p = op.GetEnvPt(k);
    // The first point is the operation's starting anchor, not a swing.
    if (!p || p->m_nPtIdx < s.pivotLeft || static_cast<std::size_t>(p->m_nPtIdx) >= bars.Count()) continue;
    const auto i = static_cast<std::size_t>(p->m_nPtIdx);
    if (p->m_nPtFlg & CalcPackIdxPt::kPivMax) {
      pane.marks.push_back({i, bars.Value(BarField::High, i), ChartMarkShape::Down, "Negative"});
    } else if (p->m_nPtFlg & CalcPackIdxPt::kPivMin) {
      pane.marks.push_back({i, bars.Value(BarField::Low, i), ChartMarkShape::Up, "Positive"});
    }
  }
}

void AddEnvelope(const ChartStudies& s, const CBarSet& bars, int first, int last, ChartPane& pane) {
  struct Side {
    const char* definition;
    BarField field;
    const char* name;
    const char* pen;
  } sides[] = {{"Line/High", BarField::High, "Envelope", "PositiveThin"},
               {"Line/Low", BarField::Low, "", "NegativeThin"}};
  for (const Side& side : sides) {
    CalcPackLineOp op;
    if (!FeedLineOp(op, side.definition, 0, 0, bars.Series(side.field))) continue;
    op.m_fEnvPct = s.envelopePercent;
    // A side that cannot be found is left out without an error, and the other side is still tried.
    if (op.FindEnvelope(first, last) != 0) continue;
    pane.lines.push_back({side.name, EnvelopeLine(op, bars.Count()), side.pen});
  }
}

void AddTriangles(const CBarSet& bars, int first, int last, ChartPane& pane) {
  struct Side {
    const char* definition;
    BarField field;
    const char* pen;
  } sides[] = {{"Line/High", BarField::High, "Positive"}, {"Line/Low", BarField::Low, "Negative"}};
  for (const Side& side : sides) {
    CalcPackLineOp op;
    if (!FeedLineOp(op, side.definition, 0, 0, bars.Series(side.field))) continue;
    op.m_nTriMin = 5;
    if (op.FindTriangles(first, last) != 0) continue;
    ChartLine line{"", std::vector<float>(bars.Count(), kCalcNoValue), side.pen};
    for (std::size_t i = 0; i < bars.Count(); ++i) {
      float v = 0;
      if (op.GetTriVal(static_cast<int>(i), &v) == 1) line.values[i] = v;
    }
    // The corners: where each stretch of the triangle line begins and ends.
    for (std::size_t i = 0; i < line.values.size(); ++i) {
      if (IsCalcNoValue(line.values[i])) continue;
      const bool begins = i == 0 || IsCalcNoValue(line.values[i - 1]);
      const bool ends = i + 1 == line.values.size() || IsCalcNoValue(line.values[i + 1]);
      // With values on bars 3 to 7 the dots go on 3 and 7; a stretch of one bar both begins and
      // ends there and gets one dot.
      if (begins || ends) pane.marks.push_back({i, line.values[i], ChartMarkShape::Dot, "Neutral"});
    }
    pane.lines.push_back(std::move(line));
  }
}

int AddPatterns(const ChartStudies& s, const CBarSet& bars, ChartPane& pane, std::string& error) {
  CPatRec pattern;
  pattern.SetFnDef(s.patternFile.c_str());
  CTxt err;
  if (pattern.Init(err, 1, 0) != 0) {
    error = static_cast<const char*>(err);
    return -1;
  }
  int lastLine = 0;
  bool setsOutput = false;
  // Notes the greatest line number among the steps and whether one of them sets the output; the
  // two decide below how the result of CalcPat is read.
  for (int k = 0; k < pattern.GetNumStep(); ++k) {
    const CPatRecStep* step = pattern.GetPatRecStep(k);
    lastLine = std::max(lastLine, step->m_nLine);
    setsOutput = setsOutput || step->m_nOp == PatRecOpSetOutput;
  }
  const std::vector<float>& close = bars.Series(BarField::Close);
  const std::vector<float>& volume = bars.Series(BarField::Volume);
  bool hitBefore = false;
  for (std::size_t i = 0; i < bars.Count(); ++i) {
    CNVXDateTime t = bars.Time(i);
    float out = 0;
    pattern.CalcPat(static_cast<float>(i), close[i], volume[i], &t, &out);
    const bool hit = setsOutput ? out > 0 : static_cast<int>(out) >= lastLine && lastLine > 0;
    // Marks the first bar of a run of hits: hits on bars 10, 11 and 12 give one mark, on bar 10.
    if (hit && !hitBefore) pane.marks.push_back({i, bars.Value(BarField::High, i), ChartMarkShape::Down, "Neutral"});
    hitBefore = hit;
  }
  return 0;
}

}  // namespace

int AddChartStudies(const ChartStudies& s, const CBarSet& bars, CChart& chart, std::string& error) {
  ChartPane& price = chart.Pane(0);
  const std::vector<float>& close = bars.Series(BarField::Close);
  for (std::size_t k = 0; k < s.movingAverages.size(); ++k) {
    // The pens repeat after four averages, the fifth taking the first pen again.
    ChartLine line{Named("MA %.0f", s.movingAverages[k]), {}, kAveragePens[k % kAveragePens.size()]};
    Average(close, s.movingAverages[k], 0, line.values, nullptr, nullptr);
    price.lines.push_back(std::move(line));
  }
  if (s.bandBars > 0) {
    ChartLine mid{Named("BB %.0f,%g", s.bandBars, s.bandWidth), {}, "GridLine"};
    ChartLine upper{"", {}, "HLCHighLow"};
    ChartLine lower{"", {}, "HLCHighLow"};
    Average(close, s.bandBars, s.bandWidth, mid.values, &upper.values, &lower.values);
    price.lines.push_back(std::move(upper));
    price.lines.push_back(std::move(mid));
    price.lines.push_back(std::move(lower));
  }
  if (s.pivotLeft > 0) AddPivots(s, bars, price);
  if (chart.Shown() > 0) {
    const int first = static_cast<int>(chart.First());
    const int last = static_cast<int>(chart.Last());
    if (s.envelopePercent >= 0) AddEnvelope(s, bars, first, last, price);
    if (s.triangles) AddTriangles(bars, first, last, price);
  }
  // The pattern file is the one study that can fail the call; lines and marks added before it stay
  // in the chart.
  if (!s.patternFile.empty()) return AddPatterns(s, bars, price, error);
  return 0;
}

}  // namespace karvel
