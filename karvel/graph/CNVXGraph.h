// CNVXGraph: the process-wide registry of named drawing resources, colours
// (each with a solid brush), pens and fonts, for the charts and forms of
// programs built on the library, and a few chart-wide items.
//
// The definitions live in the settings file, sections "COLOR", "PEN" and
// "FONT", keys "1" to "50":
//   COLOR  name|colour                         colour: see GetColorRef
//   PEN    name|colour|width|style             style: SOLID, DASH, DOT, DASHDOT,
//                                              DASHDOTDOT, NULL, INSIDEFRAME
//   FONT   name|face|size|weight|italic|underline
//                                              weight: THIN, LIGHT, NORMAL, MEDIUM,
//                                              SEMIBOLD, BOLD, EXTRABOLD, HEAVY
// InitObjects builds the resources from them; InitIniCharts, InitIniForm,
// InitIniMatrix and InitIniTAT write default definitions.
//
// Names are at most 100 characters (longer ones are cut, also when looked
// up) and compared without regard to case; a lookup costs one hash probe.
// Records, and the handles they hold, belong to the registry: they stay valid
// until released, and a handle until a later Add of the same name with other
// values replaces it. A lookup on an empty list of its kind builds the
// resources from the settings first, then looks again.
//
// The registry is used from one thread (the user interface's); nothing is
// locked. Failures are logged with category "Graph", level 0.
#pragma once

#include <memory>
#include <vector>

#include "karvel/Export.h"
#include "karvel/compat/CDC.h"
#include "karvel/compat/CMenu.h"
#include "karvel/graph/CNVXChartDataPar.h"
#include "karvel/graph/CNVX_Color.h"
#include "karvel/graph/CNVX_Font.h"
#include "karvel/graph/CNVX_Pen.h"
#include "karvel/graph/NamedRecords.h"
#include "karvel/text/CTxt.h"
#include "karvel/text/SPtrArray.h"

namespace karvel {

// The background of the default chart colours.
enum GraphColorSet : int { kGraphColorsBlack = 0, kGraphColorsWhite = 1 };

class KARVEL_API CNVXGraph {
 public:
  CNVXGraph(const CNVXGraph&) = delete;
  CNVXGraph& operator=(const CNVXGraph&) = delete;

  // The one registry, made on the first call; null when it cannot be made.
  static CNVXGraph* Instance();
  // Releases colours, pens, fonts, windows and data sets and resets the
  // frame indices; with `destroy` 1 also destroys the registry, so the next
  // Instance() makes a new, uninitialised one.
  void Release(int destroy);

  int IsInitialized() const { return m_nInitialized; }
  int GetNumWindow() const { return static_cast<int>(m_arrWindows.size()); }
  // No effect: the windows are not owned.
  void ReleaseWindows() {}
  int IsBusyRecalc() const { return m_nBusyRecalc; }
  void SetChartHeader(const char* text) { m_txtHeader = text; }
  // Deletes every data set and empties the list.
  void ReleaseData();
  // Delete every record of the kind with its system objects.
  void ReleaseColor() { m_arrColors.Clear(); }
  void ReleasePen() { m_arrPens.Clear(); }
  void ReleaseFont() { m_arrFonts.Clear(); }

  // Registering; each returns the record, or null when its system object
  // cannot be made ("Cannot create Brush", "Cannot create Pen", "Cannot
  // create Font" logged; an existing record of the name stays as it was).
  // A record of the name with the same values is returned unchanged; one
  // with other values takes the new values and a new object in place.
  CNVX_Color* AddColor(const char* name, COLORREF colour);
  CNVX_Pen* AddPen(const char* name, COLORREF colour, int width, int style);
  // Height -|size|, the face cut to 31 characters; the font is measured on
  // the screen (line height 9 and character width 20 where it cannot be).
  CNVX_Font* AddFont(const char* name, const char* face, int size, int weight, int italic, int underline);
  // `text` is face,size,weight,italic,underline: weight 400 when empty
  // (after trimming blanks); italic and underline 1 when above 0.
  CNVX_Font* AddFontFromSingleText(const char* name, const char* text);

  // Looking up; with `create` (or `fallback`) 0 only looks. Not found with
  // `create`: a colour of GetColorRef(name), or a solid pen of width 1 and
  // that colour, is registered under the name. Not found with `fallback`:
  // the first font ("Default" after InitObjects); null and "Fonts not
  // defined" logged when no font can be had.
  CNVX_Color* GetColorObject(const char* name, int create);
  CNVX_Pen* GetPenObject(const char* name, int create);
  CNVX_Font* GetFontObject(const char* name, int fallback);
  // The handles of those lookups, or null.
  HBRUSH GetColor(const char* name, int create = 1);
  HPEN GetPen(const char* name, int create = 1);
  HFONT GetFont(const char* name, int fallback = 1);
  // The brush of the first colour equal to `colour`; not found with `create`,
  // a colour named "r,g,b" (decimal) is registered and its brush returned.
  HBRUSH GetColorRGB(COLORREF colour, int create);

  // The colour a colour text names: "0x" and hexadecimal digits; a leading
  // digit: "red,green,blue" in decimal (a channel outside 0..255 counts as
  // 0); a colour word (BLACK, RED, GREEN, OLIVE, BLUE, YELLOW, CYAN,
  // LIGHTCYAN, DARKCYAN, MAGENTA, DARKMAGENTA, WHITE, LIGHTGRAY, GRAY/GREY,
  // DARKGREY/DARKGRAY, BLACKGREY/BLACKGRAY, ORANGE, BROWN, GOLD, PINK, and
  // the system colours MENU, BORDER, TITLE), any case; else the colour
  // registered under that name; else black.
  static COLORREF GetColorRef(const char* name);
  // GetColorRef's rules into `out`; false (and black) when the text is in
  // none of its forms and names no registered colour (InitObjects says so).
  static bool ReadColorRef(const char* name, COLORREF* out);

  // Rebuilds each kind from the settings when its list is empty or `force`
  // is 1 (colours, then pens, then fonts; each starts with its "Default").
  // A field that is there but cannot be read (a colour in none of the
  // forms, a width, size or flag that is no number, an unknown style or
  // weight) is logged under "Graph" as "<section>/<key>: the <what> '<field>'
  // of '<definition>' cannot be read, <default> used", and the default
  // (black, 0 before the pen's minimum width of 1, SOLID, NORMAL) is used.
  void InitObjects(int force);
  // Write default definitions with InitIniString (`overwrite` 0 keeps
  // existing keys; fonts are always written so). Without a "COLOR"/"1"
  // definition the chart colours ask which background to use (Yes white,
  // No black) and then overwrite; `set` chooses otherwise.
  void InitIniCharts(GraphColorSet set, int overwrite);
  void InitIniForm(int overwrite);
  void InitIniMatrix(int overwrite);
  void InitIniTAT(int overwrite);

  // Draws the outline of `rect` with the pen selected in `dc`, `width` wide,
  // inside the rectangle; the last line ends past the top edge so the top
  // left corner is closed. Returns 0.
  static int DrawRect(CDC* dc, CRect* rect, int width);
  // No effect on the registry; returns 0.
  int AdjustFonts(CDC* dc);
  // Shows the first submenu of `menu` at `point`, owned by the owner window.
  void OnContextMenu(CMenu* menu, CPoint point);

  // The records of each kind, in order of registration.
  const NamedRecords<CNVX_Color>& Colors() const { return m_arrColors; }
  const NamedRecords<CNVX_Pen>& Pens() const { return m_arrPens; }
  const NamedRecords<CNVX_Font>& Fonts() const { return m_arrFonts; }

  // Chart-wide items for the chart windows.
  std::vector<void*> m_arrWindows;  // registered chart windows, not owned
  CNVXChartDataPar m_parFrame;
  SPtrArray m_arrData;  // owned CDataValueSet objects
  int m_nBusyRecalc = 0;
  CTxt m_txtHeader;
  void* m_pOwnerWnd = nullptr;  // owns the context menus

 private:
  CNVXGraph() = default;
  ~CNVXGraph();

  int m_nInitialized = 0;
  NamedRecords<CNVX_Color> m_arrColors;
  NamedRecords<CNVX_Pen> m_arrPens;
  NamedRecords<CNVX_Font> m_arrFonts;
};

}  // namespace karvel
