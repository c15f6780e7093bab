// CChart: a chart of a bar set: a time axis over the bars, the price pane
// and optional panes below it (the bars' volume, an oscillator), each with
// its tracks, drawn into a picture (PNG or SVG file).
//
// Tracks: the bars themselves (candles, open-high-low-close bars or a line
// of the closes) in the price pane; float series as lines (a moving
// average, an envelope side, a regression line; the no-value marker 1e9
// leaves a gap); the volume as columns; marks at a bar and a value (dots,
// triangles pointing up or down: pivots, pattern hits, entries and exits);
// straight segments from one bar and value to another (a trade from entry
// to exit, a triangle's side). Lines and segments name a pen, marks a
// colour, of the graphic registry. Bars that share a pixel column are
// drawn as one bar with the first open, highest high, lowest low and last
// close (ChartColumns).
//
// Everything is styled from the graphic registry (CNVXGraph) by name, as
// the chart defaults of InitIniCharts write them:
//   colours  ChartBackground (the picture), Default (the header), Axis (the
//            labels), PriceUp and PriceDown (candle bodies), Volume (volume
//            columns); a mark's colour by its name;
//   pens     GridDot (grid lines), Axis Line (the panes' frames), Axis Marks
//            (the ticks of the labels), PriceHighLow (the candles' wicks and
//            the close line), PriceUp and PriceDown (bars of open-high-low-
//            close charts); a line's and a segment's pen by its name, whose
//            colour also sets the line's name in the legend;
//   fonts    Chart Header (the header), Chart Axis (the labels), Chart Text
//            (the legend).
// The settings "CHART"/"AxisMarkX" and "CHART"/"AxisMarkY" (default 4)
// are the lengths of the ticks of the time and price labels.
//
// Layout: the header and the legend on one line at the top; the panes below,
// their heights in proportion to their weights (the price pane 3 unless
// set), 4 pixels apart; the price labels right of the panes, the time
// labels below the last pane (their steps: ChartScale.h). A price scale
// spans the values shown in its pane, 5 percent added above and below (a
// volume pane starts at 0); price labels are at least a line of their font
// and 4 pixels apart, time labels 8 pixels apart, so no two labels overlap.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "karvel/Export.h"
#include "karvel/bars/CBarSet.h"
#include "karvel/chart/ChartColumns.h"
#include "karvel/chart/ChartScale.h"
#include "karvel/graph/CNVXGraph.h"

namespace karvel::platform {
class Canvas;
}

namespace karvel {

enum class ChartBarStyle { Candles, OhlcBars, Line };
enum class ChartMarkShape { Dot, Up, Down };

struct ChartLine {
  std::string name;           // shown in the legend; "" for none
  std::vector<float> values;  // one per bar; 1e9 for none
  std::string pen;
};

struct ChartMark {
  std::size_t index = 0;
  float value = 0;
  ChartMarkShape shape = ChartMarkShape::Dot;  // a triangle's tip lies at the value
  std::string colour;
};

struct ChartSegment {
  std::size_t from = 0;
  float fromValue = 0;
  std::size_t to = 0;
  float toValue = 0;
  std::string pen;
};

struct ChartPane {
  int weight = 1;
  bool volume = false;  // the bars' volume as columns
  std::vector<ChartLine> lines;
  std::vector<ChartMark> marks;
  std::vector<ChartSegment> segments;
};

// A rectangle of the picture (right and bottom excluded) with its text.
struct ChartBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  std::string text;
  bool Overlaps(const ChartBox& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
};

struct KARVEL_API ChartPaneLayout {
  ChartBox box;  // the pane's plot area
  double low = 0, high = 1;
  PriceTicks ticks;
  std::vector<ChartBox> labels;
  // The pixel row of `value`.
  int YOf(double value) const;
};

// Where a drawing put things.
struct ChartLayout {
  ChartBox header;
  std::vector<ChartPaneLayout> panes;  // the price pane first
  ChartColumns columns;                // the bars' pixel columns
  TimeStep timeStep;
  std::vector<ChartBox> timeLabels;
};

class KARVEL_API CChart {
 public:
  // The chart keeps a reference to `bars`, which must outlive it. All bars
  // are shown; a price pane (weight 3) with the bars as candles is there.
  explicit CChart(const CBarSet& bars);

  const CBarSet& Bars() const { return m_rBars; }
  // Shows bars `first` to `last`, cut to the bars there are.
  void SetRange(std::size_t first, std::size_t last);
  // The first and last bar shown, when Shown() is not 0.
  std::size_t First() const { return m_nFirst; }
  std::size_t Last() const;
  // How many bars are shown: 0 without bars, or with a range past the last bar.
  std::size_t Shown() const;

  ChartPane& Pane(std::size_t i) { return m_arrPanes[i]; }
  const ChartPane& Pane(std::size_t i) const { return m_arrPanes[i]; }
  std::size_t PaneCount() const { return m_arrPanes.size(); }
  // A new pane below the others.
  ChartPane& AddPane(int weight = 1);

  // Draws the chart over the whole of `canvas`; `layout` (when given)
  // receives where things went. 0; -1 when the graphic registry cannot be had.
  int Draw(platform::Canvas& canvas, ChartLayout* layout = nullptr) const;
  // Draws the chart in a picture of `width` by `height` pixels and saves it
  // to `path`: SVG when the name ends in ".svg" (any case), else PNG. 0; -1
  // when the file cannot be written, -2 when this system cannot make SVG
  // files, -3 when the graphic registry cannot be had; `error` says why.
  int Save(const char* path, int width, int height, std::string& error) const;

  // Makes the graphic registry ready for charts without asking anything:
  // when the settings hold no chart colours yet ("COLOR"/"1" empty), the
  // chart defaults for `set`'s background are written; definitions already
  // there are kept. Then the registry is built anew from the settings.
  static void InitStyle(GraphColorSet set);

  ChartBarStyle m_nStyle = ChartBarStyle::Candles;
  std::string m_txtHeader;

 private:
  const CBarSet& m_rBars;
  std::size_t m_nFirst = 0;
  std::size_t m_nLast = static_cast<std::size_t>(-1);
  std::vector<ChartPane> m_arrPanes;
};

}  // namespace karvel
