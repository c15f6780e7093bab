// The calculations karvel-chart draws over the bars, each run with the
// library's series calculations and added to a chart as tracks:
//   moving averages    CalcPack::AddMa over the closes, one line each
//                      (pens NeutralThin, PriceUpOff, PriceDownOff,
//                      NegativeThin in turn);
//   Bollinger bands    the N-bar average of the closes and K population
//                      standard deviations (CalcStdDev) above and below it
//                      (pen HLCHighLow, the middle GridLine);
//   pivots             a Pivot line operation over the closes with left and
//                      right windows L and R: swing highs marked above the
//                      bar's high (colour Negative), swing lows below its low
//                      (colour Positive);
//   envelope           the upper envelope of the highs and the lower one of
//                      the lows (FindEnvelope) with breakouts of PCT percent
//                      (pens PositiveThin, NegativeThin);
//   triangles          the triangle search over the highs and over the lows
//                      (FindTriangles): its lines (pens Positive, Negative)
//                      with the ends of each stretch of them marked as its
//                      corners (colour Neutral);
//   patterns           a pattern definition file run bar by bar (CPatRec,
//                      points: bar number, close, volume); each bar whose run
//                      passes every step (its output the line of the last
//                      step, or a positive value of a SetOutput step) is a
//                      hit; the first bar of each run of hits is marked
//                      above the bar (colour Neutral).
#pragma once

#include <string>
#include <vector>

#include "karvel/bars/CBarSet.h"
#include "karvel/chart/CChart.h"

namespace karvel {

struct ChartStudies {
  std::vector<int> movingAverages;
  int bandBars = 0;  // 0: no bands
  float bandWidth = 2;
  int pivotLeft = 0;  // 0: no pivots
  int pivotRight = 0;
  float envelopePercent = -1;  // below 0: no envelope
  bool triangles = false;
  std::string patternFile;  // "": none
};

// Adds the asked calculations to `chart`: the averages, bands, pivots and
// patterns over all of `bars` (so the first bars shown have their values),
// the envelope and triangle searches over the bars the chart shows. 0; -1
// when a calculation cannot be made (the pattern file cannot be read),
// `error` saying why.
int AddChartStudies(const ChartStudies& studies, const CBarSet& bars, CChart& chart, std::string& error);

}  // namespace karvel
