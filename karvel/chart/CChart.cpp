/*
 * Draws a bar set with its added tracks onto a canvas, working from the whole picture down to
 * single marks. Draw looks up the registry's pens, colours and fonts once in a Style and hands
 * them to a Painter, whose Run fills a ChartLayout step by step: pane boxes, columns and scales
 * first, then frames, axes and tracks that read them. Pixel rows come from ChartPaneLayout::YOf
 * and pixel columns from ChartColumns, so tracks, grid and labels agree only because they share
 * one layout. Nothing is kept between drawings except the chart's own settings and panes. Save is
 * Draw on a new canvas followed by writing the file.
 */
#include "karvel/chart/CChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "karvel/base/Settings.h"
#include "karvel/base/TextHelpers.h"
#include "karvel/calc/CalcNoValue.h"
#include "karvel/platform/Canvas.h"

namespace karvel {

// Maps `low` to the last row inside the box and `high` to the first, as `bottom` is excluded. With
// a box from 10 to 110 and a scale of 0 to 50 there are 99 steps: 0 gives row 109, 50 gives row 10
// and 25 gives 59. Values outside the scale give rows outside the box, so callers must clip or
// skip them. An empty scale counts as a span of 1, which avoids a division by zero.
int ChartPaneLayout::YOf(double value) const {
  const double span = high > low ? high - low : 1.0;
  const double rows = std::max(box.bottom - box.top - 1, 0);
  return box.bottom - 1 - static_cast<int>(std::lround((value - low) / span * rows));
}

CChart::CChart(const CBarSet& bars) : m_rBars(bars) {
  m_arrPanes.emplace_back();
  m_arrPanes.back().weight = 3;
}

// Stored as given; Last and Shown cut the range when asked, so bars added to the set later are
// taken into account.
void CChart::SetRange(std::size_t first, std::size_t last) {
  m_nFirst = first;
  m_nLast = last;
}

std::size_t CChart::Last() const {
  const std::size_t count = m_rBars.Count();
  // The default `m_nLast` is the largest size_t, so this minimum turns it into the newest bar.
  return count == 0 ? 0 : std::min(m_nLast, count - 1);
}

std::size_t CChart::Shown() const {
  // The test must come before the subtraction: the type is unsigned, and a first bar past the last
  // would wrap to a huge count.
  if (m_rBars.Count() == 0 || m_nFirst > Last()) return 0;
  return Last() - m_nFirst + 1;
}

// The reference points into a vector, so the next AddPane may invalidate it; fill a pane before
// adding another, or fetch it again with Pane.
ChartPane& CChart::AddPane(int weight) {
  m_arrPanes.emplace_back();
  m_arrPanes.back().weight = weight;
  return m_arrPanes.back();
}

namespace {

constexpr int kPaneGap = 4;
constexpr int kLabelGap = 4;
constexpr int kTimeLabelGap = 8;
constexpr int kMarkSize = 4;

// Besides the no-value marker this drops NaN and infinities, which would spoil a pane's minimum
// and maximum.
bool HasValue(float v) { return !IsCalcNoValue(v) && std::isfinite(v); }

// A volume in at most four digits and a letter: 950, 12.5K, 3.2M.
std::string VolumeLabel(double v) {
  char text[32];
  const double size = std::fabs(v);
  if (size >= 1e9) {
    std::snprintf(text, sizeof text, "%.3gG", v / 1e9);
  } else if (size >= 1e6) {
    std::snprintf(text, sizeof text, "%.3gM", v / 1e6);
  } else if (size >= 1e3) {
    std::snprintf(text, sizeof text, "%.3gK", v / 1e3);
  } else {
    std::snprintf(text, sizeof text, "%.3g", v);
  }
  return text;
}

// The resources of the registry that a drawing uses, looked up once.
struct Style {
  CNVXGraph& graph;
  void* background = nullptr;
  void* upBody = nullptr;
  void* downBody = nullptr;
  void* volume = nullptr;
  void* grid = nullptr;
  void* axisLine = nullptr;
  void* axisMarks = nullptr;
  void* wick = nullptr;
  void* upBar = nullptr;
  void* downBar = nullptr;
  COLORREF headerColour = 0;
  COLORREF labelColour = 0;
  const CNVX_Font* header = nullptr;
  const CNVX_Font* axis = nullptr;
  const CNVX_Font* text = nullptr;
  int markX = 4;
  int markY = 4;

  explicit Style(CNVXGraph& g) : graph(g) {
    // Fills and lines take handles, while text takes a colour number; hence the handles here and
    // the ColourOf lookups below.
    background = g.GetColor("ChartBackground");
    upBody = g.GetColor("PriceUp");
    downBody = g.GetColor("PriceDown");
    volume = g.GetColor("Volume");
    grid = g.GetPen("GridDot");
    axisLine = g.GetPen("Axis Line");
    axisMarks = g.GetPen("Axis Marks");
    wick = g.GetPen("PriceHighLow");
    upBar = g.GetPen("PriceUp");
    downBar = g.GetPen("PriceDown");
    headerColour = ColourOf("Default");
    labelColour = ColourOf("Axis");
    header = g.GetFontObject("Chart Header", 1);
    axis = g.GetFontObject("Chart Axis", 1);
    text = g.GetFontObject("Chart Text", 1);
    // The limits keep a setting from turning the ticks negative or letting them eat up the plot
    // area, since both lengths are subtracted from it in Run.
    markX = std::clamp(ReadIniInt("CHART", "AxisMarkX", 4), 0, 50);
    markY = std::clamp(ReadIniInt("CHART", "AxisMarkY", 4), 0, 50);
  }
  COLORREF ColourOf(const char* name) const {
    const CNVX_Color* c = graph.GetColorObject(name, 1);
    return c ? c->m_nColor : 0;
  }
  COLORREF PenColourOf(const std::string& name) const {
    const CNVX_Pen* p = graph.GetPenObject(name.c_str(), 1);
    return p ? p->m_nColor : 0;
  }
  static void* FontOf(const CNVX_Font* f) { return f ? f->m_hFont : nullptr; }
  // Without a font a line still counts 9 pixels, so the layout keeps room for labels.
  static int LineOf(const CNVX_Font* f) { return f ? f->m_nLineHeight : 9; }
};

// The range of the values a pane shows over bars first..last.
void PaneRange(const ChartPane& pane, bool price, std::size_t first, std::size_t last,
               const std::vector<ChartColumns::Bar>& columns, double& low, double& high) {
  // Starting with low above high lets the first value taken set both ends, and lets the check
  // further down recognise that nothing was taken.
  low = std::numeric_limits<double>::infinity();
  high = -low;
  const auto take = [&](double v) {
    low = std::min(low, v);
    high = std::max(high, v);
  };
  if (price) {
    for (const ChartColumns::Bar& c : columns) {
      take(c.low);
      take(c.high);
    }
  }
  // Uses the columns' volumes rather than the single bars', because bars sharing a pixel column
  // are drawn as one sum, which the scale must hold. Zero is taken so that the columns have their
  // base in view.
  if (pane.volume) {
    take(0);
    for (const ChartColumns::Bar& c : columns) take(c.volume);
  }
  for (const ChartLine& line : pane.lines) {
    for (std::size_t i = first; i <= last && i < line.values.size(); ++i) {
      if (HasValue(line.values[i])) take(line.values[i]);
    }
  }
  for (const ChartMark& m : pane.marks) {
    if (m.index >= first && m.index <= last && HasValue(m.value)) take(m.value);
  }
  for (const ChartSegment& s : pane.segments) {
    // Keeps a segment that touches the shown bars, even if it starts or ends outside them; this
    // relies on `from` not lying after `to`. Both end values then count.
    if (s.from <= last && s.to >= first) {
      take(s.fromValue);
      take(s.toValue);
    }
  }
  if (!(low <= high)) {
    low = 0;
    high = 1;
  }
  // A flat range is widened so that its value lies in the middle: a constant 50 becomes 49.5 to
  // 50.5, and after the 5 percent below 49.45 to 50.55. At 0 one percent would still be 0, so 1 is
  // used.
  if (high == low) {
    const double pad = low == 0 ? 1 : std::fabs(low) * 0.01;
    low -= pad;
    high += pad;
  }
  const double pad = (high - low) * 0.05;
  high += pad;
  // Volume columns stand on the pane's lower edge, so no margin goes below 0. The price pane, or a
  // pane with values below 0, keeps its margin.
  low = (pane.volume && low >= 0 && !price) ? 0 : low - pad;
}

// Carries one drawing. It holds references only, so chart, canvas and style must outlive it, and
// Run must fill the layout before the other methods read it.
class Painter {
 public:
  // Without bars shown the range is empty (first > last).
  Painter(const CChart& chart, platform::Canvas& canvas, const Style& style)
      : m_chart(chart),
        m_canvas(canvas),
        m_style(style),
        m_first(chart.Shown() > 0 ? chart.First() : 1),
        m_last(chart.Shown() > 0 ? chart.Last() : 0) {}

  void Run(ChartLayout& layout);

 private:
  // The volume flag decides for the whole pane: an oscillator line sharing a pane with the volume
  // gets labels in K, M or G too.
  std::string LabelOf(const ChartPane& pane, const PriceTicks& ticks, double v) const {
    return pane.volume ? VolumeLabel(v) : PriceLabel(v, ticks.decimals);
  }
  int TextWidth(const CNVX_Font* font, const std::string& text) const {
    return m_canvas.MeasureText(Style::FontOf(font), text).x;
  }
  void DrawHeader(ChartLayout& layout, int left);
  void DrawPaneFrame(const ChartPane& pane, ChartPaneLayout& pl, int right);
  void DrawBars(const ChartPaneLayout& pl, const std::vector<ChartColumns::Bar>& columns, double slot);
  void DrawVolume(const ChartPaneLayout& pl, const std::vector<ChartColumns::Bar>& columns, double slot);
  void DrawLine(const ChartPaneLayout& pl, const ChartColumns& columns, const std::vector<float>& values, void* pen);
  void DrawMarks(const ChartPane& pane, const ChartPaneLayout& pl, const ChartColumns& columns);
  void DrawTimeAxis(ChartLayout& layout, int bottom);

  const CChart& m_chart;
  platform::Canvas& m_canvas;
  const Style& m_style;
  std::size_t m_first;
  std::size_t m_last;
};

// `x` moves right past each text, so the legend follows the header on the same line. Only the
// price pane's lines are named; a line without a name takes no room.
void Painter::DrawHeader(ChartLayout& layout, int left) {
  int x = left;
  const int y = 2;
  if (!m_chart.m_txtHeader.empty()) {
    m_canvas.Text(Style::FontOf(m_style.header), m_style.headerColour, x, y, m_chart.m_txtHeader);
    const int w = TextWidth(m_style.header, m_chart.m_txtHeader);
    layout.header = {x, y, x + w, y + Style::LineOf(m_style.header), m_chart.m_txtHeader};
    x += w + 12;
  }
  for (const ChartLine& line : m_chart.Pane(0).lines) {
    if (line.name.empty()) continue;
    m_canvas.Text(Style::FontOf(m_style.text), m_style.PenColourOf(line.pen), x, y, line.name);
    x += TextWidth(m_style.text, line.name) + 10;
  }
}

// Draws the price grid, ticks and labels; the border itself comes later, in Run. Grid line and
// tick are drawn before the label is tested, so a label left out for lack of room still leaves its
// line.
void Painter::DrawPaneFrame(const ChartPane& pane, ChartPaneLayout& pl, int right) {
  const ChartBox& b = pl.box;
  const int line = Style::LineOf(m_style.axis);
  for (const double v : pl.ticks.values) {
    const int y = pl.YOf(v);
    if (y < b.top || y >= b.bottom) continue;
    m_canvas.Line(m_style.grid, b.left, y, b.right - 1, y);
    m_canvas.Line(m_style.axisMarks, b.right, y, b.right + m_style.markY, y);
    ChartBox label;
    label.text = LabelOf(pane, pl.ticks, v);
    label.left = b.right + m_style.markY + 3;
    label.right = std::min(label.left + TextWidth(m_style.axis, label.text), right);
    label.top = std::clamp(y - line / 2, b.top, b.bottom - line);
    label.bottom = label.top + line;
    // Clamped at the pane's edges, a label may come close to its neighbour.
    if (!pl.labels.empty() && label.Overlaps(pl.labels.back())) continue;
    m_canvas.Text(Style::FontOf(m_style.axis), m_style.labelColour, label.left, label.top, label.text);
    pl.labels.push_back(std::move(label));
  }
}

void Painter::DrawBars(const ChartPaneLayout& pl, const std::vector<ChartColumns::Bar>& columns, double slot) {
  // Slots narrower than about 2.9 pixels give 0 here, and bars then become plain vertical lines. A
  // slot of 10 gives 3, a body 7 pixels wide.
  const int half = static_cast<int>(slot * 0.35);
  for (const ChartColumns::Bar& c : columns) {
    const bool up = c.close >= c.open;
    const int yHigh = pl.YOf(c.high);
    const int yLow = pl.YOf(c.low);
    const int yOpen = pl.YOf(c.open);
    const int yClose = pl.YOf(c.close);
    switch (m_chart.m_nStyle) {
      case ChartBarStyle::Candles:
        // Without a body to show the direction, the line itself takes the up or down pen instead
        // of the wick's.
        m_canvas.Line(half >= 1 ? m_style.wick : (up ? m_style.upBar : m_style.downBar), c.x, yHigh, c.x, yLow);
        if (half >= 1) {
          // The added 1 keeps a body one pixel high when open and close fall on the same row.
          m_canvas.FillRect(up ? m_style.upBody : m_style.downBody, c.x - half, std::min(yOpen, yClose), c.x + half + 1,
                            std::max(yOpen, yClose) + 1);
        }
        break;
      case ChartBarStyle::OhlcBars: {
        void* pen = up ? m_style.upBar : m_style.downBar;
        m_canvas.Line(pen, c.x, yHigh, c.x, yLow);
        if (half >= 1) {
          m_canvas.Line(pen, c.x - half, yOpen, c.x, yOpen);
          m_canvas.Line(pen, c.x, yClose, c.x + half, yClose);
        }
        break;
      }
      case ChartBarStyle::Line: break;
    }
  }
}

void Painter::DrawVolume(const ChartPaneLayout& pl, const std::vector<ChartColumns::Bar>& columns, double slot) {
  const int half = static_cast<int>(slot * 0.35);
  // The scale can reach below 0, as when all volumes are 0 and the flat range is widened; the
  // columns still stand on the row of 0.
  const int base = pl.YOf(std::max(pl.low, 0.0));
  for (const ChartColumns::Bar& c : columns) {
    m_canvas.FillRect(m_style.volume, c.x - half, pl.YOf(c.volume), c.x + half + 1, base + 1);
  }
}

// Each column adds its first and last value at the same x, with its low and high between them when
// they differ, so that merged bars show their full spread as a vertical stroke. Values 10, 8, 12,
// 11 in one column give four points.
void Painter::DrawLine(const ChartPaneLayout& pl, const ChartColumns& columns, const std::vector<float>& values,
                       void* pen) {
  std::vector<platform::CanvasPoint> points;
  const auto flush = [&] {
    if (points.size() == 1) points.push_back(points.back());
    m_canvas.Polyline(pen, points);
    points.clear();
  };
  std::size_t lastBar = 0;
  for (const ChartColumns::Value& c : columns.Values(values)) {
    // A bar without a value between two columns leaves a gap.
    if (!points.empty() && c.firstBar > lastBar + 1) flush();
    points.push_back({c.x, pl.YOf(c.first)});
    if (c.low != c.high) {
      points.push_back({c.x, pl.YOf(c.low)});
      points.push_back({c.x, pl.YOf(c.high)});
    }
    points.push_back({c.x, pl.YOf(c.last)});
    lastBar = c.lastBar;
  }
  if (!points.empty()) flush();
}

// Segments go first so that marks lie on top of them. Pens and colours are looked up by name here,
// as each track chooses its own.
void Painter::DrawMarks(const ChartPane& pane, const ChartPaneLayout& pl, const ChartColumns& columns) {
  const std::size_t first = m_first;
  const std::size_t last = m_last;
  for (const ChartSegment& s : pane.segments) {
    if (s.to < first || s.from > last) continue;
    m_canvas.Line(m_style.graph.GetPen(s.pen.c_str()), columns.XOf(s.from), pl.YOf(s.fromValue), columns.XOf(s.to),
                  pl.YOf(s.toValue));
  }
  for (const ChartMark& m : pane.marks) {
    if (m.index < first || m.index > last || !HasValue(m.value)) continue;
    void* brush = m_style.graph.GetColor(m.colour.c_str());
    const int x = columns.XOf(m.index);
    const int y = pl.YOf(m.value);
    const int half = kMarkSize / 2;
    const int side = 2 * kMarkSize;  // a triangle's height
    switch (m.shape) {
      case ChartMarkShape::Dot: m_canvas.FillRect(brush, x - half, y - half, x + half + 1, y + half + 1); break;
      case ChartMarkShape::Up:
        // The tip is the value's point and the body hangs below it: at (100, 50) the other corners
        // are (96, 58) and (104, 58). Down mirrors this upwards.
        m_canvas.FillPolygon(brush, {{x, y}, {x - kMarkSize, y + side}, {x + kMarkSize, y + side}});
        break;
      case ChartMarkShape::Down:
        m_canvas.FillPolygon(brush, {{x, y}, {x - kMarkSize, y - side}, {x + kMarkSize, y - side}});
        break;
    }
  }
}

void Painter::DrawTimeAxis(ChartLayout& layout, int bottom) {
  const CBarSet& bars = m_chart.Bars();
  const std::size_t first = m_first;
  const std::size_t last = m_last;
  if (first > last || layout.panes.empty()) return;
  // Indexed by bar number, so it reaches from 0 although only the shown bars and the one before
  // them are filled. For bars 100 to 199 it has 200 entries, of which 99 to 199 are set.
  std::vector<std::int64_t> times(last + 1, 0);
  for (std::size_t i = first > 0 ? first - 1 : 0; i <= last; ++i) times[i] = bars.Time(i).GetDT();
  const ChartBox& plot = layout.panes.back().box;
  const TimeTicks ticks = ChooseTimeTicks(
      times, first, last, [&](std::size_t i) { return layout.columns.XOf(i); },
      [&](const std::string& text) { return TextWidth(m_style.axis, text); }, plot.right, kTimeLabelGap);
  layout.timeStep = ticks.step;
  const int line = Style::LineOf(m_style.axis);
  for (const TimeTick& t : ticks.ticks) {
    for (const ChartPaneLayout& pl : layout.panes) m_canvas.Line(m_style.grid, t.x, pl.box.top, t.x, pl.box.bottom - 1);
    m_canvas.Line(m_style.axisMarks, t.x, plot.bottom, t.x, plot.bottom + m_style.markX);
    // Moved up if needed so that the text ends within the picture.
    const int top = std::min(plot.bottom + m_style.markX + 1, bottom - line);
    m_canvas.Text(Style::FontOf(m_style.axis), m_style.labelColour, t.x, top, t.text);
    layout.timeLabels.push_back({t.x, top, t.x + t.width, top + line, t.text});
  }
}

// The order matters: heights, then columns and scales, then the right edge, then drawing. Grid and
// labels go before the tracks, so the bars and lines cover the grid.
void Painter::Run(ChartLayout& layout) {
  const int width = m_canvas.Width();
  const int height = m_canvas.Height();
  const CBarSet& bars = m_chart.Bars();
  const std::size_t first = m_first;
  const std::size_t last = m_last;
  m_canvas.FillRect(m_style.background, 0, 0, width, height);

  const int axisLine = Style::LineOf(m_style.axis);
  const int top = Style::LineOf(m_style.header) + 6;
  const int bottom = height - (axisLine + m_style.markX + 3);
  const int left = 6;
  // Pane heights by weight.
  const std::size_t paneCount = m_chart.PaneCount();
  int weights = 0;
  for (std::size_t p = 0; p < paneCount; ++p) weights += std::max(m_chart.Pane(p).weight, 1);
  const int room = std::max(bottom - top - kPaneGap * static_cast<int>(paneCount - 1), static_cast<int>(paneCount));
  layout.panes.assign(paneCount, {});
  int y = top;
  for (std::size_t p = 0; p < paneCount; ++p) {
    // The last pane takes what is left, so rounding leaves no empty rows at the bottom. With 404
    // rows for weights 3 and 1, `room` is 400, the first pane gets 300 and, after the gap of 4,
    // the last gets 100.
    const int h = p + 1 == paneCount ? bottom - y : room * std::max(m_chart.Pane(p).weight, 1) / weights;
    layout.panes[p].box = {left, y, 0, y + std::max(h, 1), {}};
    y += h + kPaneGap;
  }
  // The right margin holds the widest label of any pane; a first guess of
  // the columns gives the volume sums that the volume scale needs.
  const std::vector<float>& open = bars.Series(BarField::Open);
  const std::vector<float>& high = bars.Series(BarField::High);
  const std::vector<float>& low = bars.Series(BarField::Low);
  const std::vector<float>& close = bars.Series(BarField::Close);
  const std::vector<float>& volume = bars.Series(BarField::Volume);
  int right = width - 6;
  std::vector<ChartColumns::Bar> columns;
  // The label width depends on the scales, the scales on the volume sums, and those on how many
  // bars share a column, which depends on the label width. The second pass lays out the columns
  // again in the room the first pass's labels leave.
  for (int pass = 0; pass < 2; ++pass) {
    layout.columns = ChartColumns(first, last, left, std::max(right - left, 1));
    columns = layout.columns.Bars(open, high, low, close, volume);
    int widest = 0;
    for (std::size_t p = 0; p < paneCount; ++p) {
      ChartPaneLayout& pl = layout.panes[p];
      PaneRange(m_chart.Pane(p), p == 0, first, last, columns, pl.low, pl.high);
      pl.ticks = ChoosePriceTicks(pl.low, pl.high, pl.box.bottom - pl.box.top, axisLine + kLabelGap);
      for (const double v : pl.ticks.values) {
        widest = std::max(widest, TextWidth(m_style.axis, LabelOf(m_chart.Pane(p), pl.ticks, v)));
      }
    }
    // For a picture 800 wide, labels of 40 and ticks of 4, the plot ends at 748; labels start at
    // 755 and end at 795.
    right = width - (widest + m_style.markY + 8);
  }
  // One right edge for all panes keeps a bar at the same x in each of them.
  for (ChartPaneLayout& pl : layout.panes) pl.box.right = std::max(right, left + 1);

  DrawHeader(layout, left);
  for (std::size_t p = 0; p < paneCount; ++p) {
    const ChartPane& pane = m_chart.Pane(p);
    ChartPaneLayout& pl = layout.panes[p];
    DrawPaneFrame(pane, pl, width);
  }
  DrawTimeAxis(layout, height);
  for (std::size_t p = 0; p < paneCount; ++p) {
    const ChartPane& pane = m_chart.Pane(p);
    const ChartPaneLayout& pl = layout.panes[p];
    // The clip cuts off segments and marks that reach past the pane. It is cleared before the
    // border, whose right and bottom edges lie just outside the plot area.
    m_canvas.SetClip(pl.box.left, pl.box.top, pl.box.right, pl.box.bottom);
    if (p == 0) {
      if (m_chart.m_nStyle == ChartBarStyle::Line) {
        DrawLine(pl, layout.columns, close, m_style.wick);
      } else {
        DrawBars(pl, columns, layout.columns.Slot());
      }
    }
    if (pane.volume) DrawVolume(pl, columns, layout.columns.Slot());
    for (const ChartLine& line : pane.lines) {
      DrawLine(pl, layout.columns, line.values, m_style.graph.GetPen(line.pen.c_str()));
    }
    DrawMarks(pane, pl, layout.columns);
    m_canvas.ClearClip();
    const ChartBox& b = pl.box;
    m_canvas.Polyline(m_style.axisLine,
                      {{b.left, b.top}, {b.right, b.top}, {b.right, b.bottom}, {b.left, b.bottom}, {b.left, b.top}});
  }
}

}  // namespace

// Definitions are written before InitObjects builds the registry from them. Without a registry
// nothing is done and nothing is reported.
void CChart::InitStyle(GraphColorSet set) {
  CNVXGraph* graph = CNVXGraph::Instance();
  if (!graph) return;
  char first[1000];
  if (ReadIniText("COLOR", "1", "", first, sizeof first) == 0) {
    // The first definition written by hand: InitIniCharts asks no question then.
    InitIniString("COLOR", "1", set == kGraphColorsWhite ? "Default|Black" : "Default|White", 1);
  }
  graph->InitIniCharts(set, 0);
  graph->InitObjects(1);
}

int CChart::Draw(platform::Canvas& canvas, ChartLayout* layout) const {
  CNVXGraph* graph = CNVXGraph::Instance();
  if (!graph) return -1;
  // Looked up anew for each drawing, so changes in the registry show in the next one.
  const Style style(*graph);
  ChartLayout local;
  Painter(*this, canvas, style).Run(layout ? *layout : local);
  return 0;
}

int CChart::Save(const char* path, int width, int height, std::string& error) const {
  platform::Canvas canvas(width, height);
  if (Draw(canvas) != 0) {
    // Draw's -1 becomes -3, because -1 from Save means that the file cannot be written.
    error = "the graphic registry cannot be had";
    return -3;
  }
  const std::string name = path ? path : "";
  const bool svg = name.size() >= 4 && CompareText(name.c_str() + name.size() - 4, ".svg", 1) == 0;
  return canvas.Save(path, svg ? platform::PictureFormat::kSvg : platform::PictureFormat::kPng, error);
}

}  // namespace karvel
