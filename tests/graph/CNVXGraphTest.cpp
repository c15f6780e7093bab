/*
 * Checks the shared registry of named colours, pens and fonts: how settings entries become records
 * with drawing handles, how lookups find or create them, and how the handles are freed. A fixture
 * test writes definitions into its own settings file, has the registry read them through
 * InitObjects or a creating lookup, then inspects the records or reads the file back. The registry
 * is a single instance, so a test that calls Release(1) must fetch the pointer again. Teardown
 * compares the count of live drawing objects with the one taken at the start. Tests of drawing and
 * menus use subclasses that log calls.
 */
#include "karvel/graph/CNVXGraph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "karvel/base/Log.h"
#include "karvel/base/Settings.h"
#include "karvel/graph/CNVX_MouseTracker.h"
#include "karvel/platform/Graphics.h"
#include "karvel/platform/Seams.h"
#include "support/TempDir.h"

namespace karvel {
namespace {

// A fresh registry over a settings file of the test's own; message boxes
// are recorded and answered from `answer`.
class GraphTest : public ::testing::Test {
 protected:
  // The count is taken before the registry is fetched, so anything the registry creates from then
  // on has to be gone again by TearDown.
  void SetUp() override {
    LogReset();
    liveBefore = platform::LiveGraphicObjects();
    graph = CNVXGraph::Instance();
    ASSERT_NE(graph, nullptr);
  }
  // Release(1) gives up the instance itself and must come before the count, since a live registry
  // still holds its handles. It goes through Instance(), so it acts on whichever registry is
  // current, even after a test has released one and fetched another.
  void TearDown() override {
    CNVXGraph::Instance()->Release(1);
    EXPECT_EQ(platform::LiveGraphicObjects(), liveBefore) << "drawing objects left behind";
    LogReset();
  }
  // The ASSERT only leaves this helper: a failed write marks the test as failed, but its remaining
  // lines still run.
  void Define(const char* section, const char* key, const char* value) {
    ASSERT_EQ(WriteIniString(section, key, value), kIniOk);
  }
  // The fallback passed is "", so a missing key and a key with an empty value look the same to a
  // test.
  std::string Setting(const char* section, const char* key) {
    char out[1000];
    ReadIniText(section, key, "", out, sizeof out);
    return out;
  }

  // Member order matters from here on: the folder exists before the path is built from it, and the
  // path before the environment variable names it. All of this is done before SetUp asks for the
  // registry.
  test::TempDir dir;
  std::string ini = dir.Sub("graph.ini");
  platform::ScopedEnv settings{"KARVEL_SETTINGS", ini.c_str()};
  platform::ScopedEnv appFolder{"KARVEL_APPDIR", dir.Sub("app").c_str()};
  std::vector<std::string> boxes;
  int answer = platform::kIdYes;
  // The lambda holds `this` and reads `answer` when a box opens, so a test may change the answer
  // at any time before the call. `boxes` and `answer` are declared above it and therefore outlive
  // it.
  platform::ScopedMessageBox box{[this](const char* text, const char* caption, unsigned type) {
    boxes.push_back(std::string(caption) + "|" + text + "|" + std::to_string(type));
    return answer;
  }};
  long liveBefore = 0;
  CNVXGraph* graph = nullptr;
};

// Hex text is the raw colour value with red in the low byte, so 0x0000FF is red, not blue. In a
// decimal triple a component outside 0 to 255 becomes 0 rather than the nearest limit: 300,5,5
// gives 0,5,5. Names ignore case, and unknown or empty text gives black.
TEST(GraphColorRef, ColourTexts) {
  struct Case {
    const char* text;
    COLORREF colour;
  } cases[] = {
      {"0x0000FF", MakeRgb(255, 0, 0)},
      {"0,0,255", MakeRgb(0, 0, 255)},
      {"300,5,5", MakeRgb(0, 5, 5)},
      {"30,100,0", MakeRgb(30, 100, 0)},
      {"5,-1,7", MakeRgb(5, 0, 7)},
      {"grey", MakeRgb(192, 192, 192)},
      {"GRAY", MakeRgb(192, 192, 192)},
      {"LightCyan", MakeRgb(192, 255, 255)},
      {"DarkGray", MakeRgb(92, 92, 92)},
      {"pink", MakeRgb(188, 143, 143)},
      {"Nothing", 0},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CNVXGraph::GetColorRef(c.text), c.colour) << c.text;
  EXPECT_EQ(CNVXGraph::GetColorRef(nullptr), 0u);
  // Without the fixture there is no TearDown to drop the shared instance, so the test does it here
  // and the next one starts with a new registry.
  CNVXGraph::Instance()->Release(1);
}

TEST(GraphColor, ShiftAndInvert) {
  // Shifting clamps each channel, unlike the parsing of texts: 250+10 stops at 255, 10-20 stops at
  // 0, and 100+5 is 105.
  EXPECT_EQ(CNVX_Color::ShiftColor(MakeRgb(250, 10, 100), 10, -20, 5), MakeRgb(255, 0, 105));
  // Each channel becomes 255 minus itself, so 55 turns into 200. The bits above the three channels
  // are dropped, not inverted.
  EXPECT_EQ(CNVX_Color::InvertColor(MakeRgb(0, 55, 255) | 0xFF000000u), MakeRgb(255, 200, 0));
}

TEST_F(GraphTest, DefinitionsBecomeResources) {
  Define("COLOR", "1", "Grid|White");
  Define("COLOR", "7", "AreaGain|30,100,0");
  Define("COLOR", "2", "Tiny");  // fewer than five characters: skipped
  // The pen names its colour by a registered name, so colours have to be read before pens: Grid
  // resolves to White through COLOR/1.
  Define("PEN", "3", "GridLine|Grid|1");
  Define("PEN", "4", "Frame|Blue|2|dashdot");
  Define("PEN", "5", "Thin|Red|0");
  Define("PEN", "6", "Bare|Red");
  Define("FONT", "2", "EditBold|Arial|16|Bold|1");
  Define("FONT", "9", "X|Arial|12|Strong");
  graph->InitObjects(0);
  EXPECT_EQ(graph->IsInitialized(), 1);

  ASSERT_NE(graph->GetColorObject("grid", 0), nullptr);
  EXPECT_EQ(graph->GetColorObject("grid", 0)->m_nColor, MakeRgb(255, 255, 255));
  EXPECT_EQ(graph->GetColorObject("AreaGain", 0)->m_nColor, MakeRgb(30, 100, 0));
  EXPECT_EQ(graph->GetColorObject("Tiny", 0), nullptr);
  // The built-in Default takes the first place although key 1 defines Grid.
  EXPECT_STREQ(graph->Colors().GetAt(0)->m_txtName, "Default");

  // Thin has width 0 and Bare has none; both end up 1 wide. The Default pen has no definition here
  // and is the built-in one: black, solid and 2 wide.
  struct PenCase {
    const char* name;
    COLORREF colour;
    int width;
    int style;
  } pens[] = {{"GridLine", MakeRgb(255, 255, 255), 1, kPenSolid},
              {"Frame", MakeRgb(0, 0, 255), 2, kPenDashDot},
              {"Thin", MakeRgb(255, 0, 0), 1, kPenSolid},
              {"Bare", MakeRgb(255, 0, 0), 1, kPenSolid},
              {"Default", 0, 2, kPenSolid}};
  for (const PenCase& p : pens) {
    const CNVX_Pen* pen = graph->GetPenObject(p.name, 0);
    ASSERT_NE(pen, nullptr) << p.name;
    EXPECT_EQ(pen->m_nColor, p.colour) << p.name;
    EXPECT_EQ(pen->m_nWidth, p.width) << p.name;
    EXPECT_EQ(pen->m_nStyle, p.style) << p.name;
    EXPECT_NE(pen->m_hPen, nullptr) << p.name;
  }

  const CNVX_Font* bold = graph->GetFontObject("EditBold", 0);
  ASSERT_NE(bold, nullptr);
  EXPECT_EQ(bold->m_lfFont.lfWeight, 700);
  EXPECT_EQ(bold->m_lfFont.lfItalic, 1);
  EXPECT_EQ(bold->m_lfFont.lfUnderline, 0);
  // A negative height asks for the character height without internal leading, so the size 16 is
  // stored as -16.
  EXPECT_EQ(bold->m_lfFont.lfHeight, -16);
  EXPECT_EQ(bold->m_lfFont.lfCharSet, 1);
  EXPECT_EQ(graph->GetFontObject("x", 0)->m_lfFont.lfWeight, 400);
  EXPECT_STREQ(graph->GetFontObject("Default", 0)->m_lfFont.lfFaceName, "Arial");
  // Measured, not the fallback of 9 and 20: a 16-pixel font is taller than
  // 16 pixels with its descent, and a character is narrower than the font.
  EXPECT_GT(bold->m_nLineHeight, 16);
  EXPECT_LT(bold->m_nLineHeight, 30);
  EXPECT_GT(bold->m_nCharWidth, 4);
  EXPECT_LT(bold->m_nCharWidth, 16);
}

// A field that is there but cannot be read: one line naming the section,
// the key and the definition, then the default.
TEST_F(GraphTest, DefinitionsThatCannotBeReadAreSaidThenDefaulted) {
  // Each row is written under key 3, which is why the expected lines say "/3". Only unreadable
  // text is reported: the width -3 is a number and silently becomes 1, and the empty weight in
  // "12||y" silently becomes 400, leaving the italic flag as the one complaint.
  struct Row {
    const char* section;
    const char* definition;
    const char* line;  // "" for none
    const char* made;  // colour; pen width/style; font height/weight/italic
  } rows[] = {
      {"COLOR", "Grid|Whyte", "COLOR/3: the colour 'Whyte' of 'Grid|Whyte' cannot be read, black used", "0"},
      {"COLOR", "Grid|0xFF0000", "", "16711680"},
      {"PEN", "Line|Red|x", "PEN/3: the width 'x' of 'Line|Red|x' cannot be read, 1 used", "1/0"},
      {"PEN", "Line|Red|2|wavy", "PEN/3: the style 'wavy' of 'Line|Red|2|wavy' cannot be read, SOLID used", "2/0"},
      {"PEN", "Line|Red|-3|dot", "", "1/2"},
      {"FONT", "Text|Arial|big", "FONT/3: the size 'big' of 'Text|Arial|big' cannot be read, 0 used", "0/400/0"},
      {"FONT", "Text|Arial|12|Strong",
       "FONT/3: the weight 'Strong' of 'Text|Arial|12|Strong' cannot be read, NORMAL used", "-12/400/0"},
      {"FONT", "Text|Arial|12||y", "FONT/3: the italic flag 'y' of 'Text|Arial|12||y' cannot be read, 0 used",
       "-12/400/0"},
  };
  // Looks the record up by a fixed name and uses it without a null check, so a new row has to name
  // its object Grid, Line or Text according to its section.
  auto made = [this](const std::string& section) {
    if (section == "COLOR") return std::to_string(graph->GetColorObject("Grid", 0)->m_nColor);
    if (section == "PEN") {
      const CNVX_Pen* p = graph->GetPenObject("Line", 0);
      return std::to_string(p->m_nWidth) + "/" + std::to_string(p->m_nStyle);
    }
    const CNVX_Font* f = graph->GetFontObject("Text", 0);
    return std::to_string(f->m_lfFont.lfHeight) + "/" + std::to_string(f->m_lfFont.lfWeight) + "/" +
           std::to_string(f->m_lfFont.lfItalic);
  };
  for (const Row& row : rows) {
    Define(row.section, "3", row.definition);
    testing::internal::CaptureStdout();
    // The argument 1 makes an already initialised registry read the settings again; without it the
    // later rows would be checked against the first row's records.
    graph->InitObjects(1);
    const std::string echo = testing::internal::GetCapturedStdout();
    // Only the first printed line is compared. With no output find_first_of returns npos, and
    // substr then yields the empty text that quiet rows expect.
    EXPECT_EQ(echo.substr(0, echo.find_first_of("\r\n")), row.line) << row.definition;
    EXPECT_EQ(made(row.section), row.made) << row.definition;
    // A null value removes the key. If it stayed, a bad colour would be reported again ahead of
    // the next section's line.
    ASSERT_EQ(WriteIniString(row.section, "3", nullptr), kIniOk);
  }
  // Grid came from the earlier COLOR rows, so its absence shows that reading again discards old
  // records instead of adding to them.
  EXPECT_EQ(graph->GetColorObject("Grid", 0), nullptr);
  ASSERT_NE(graph->GetPenObject("Default", 0), nullptr);
}

// The size of 1 is the point: the defined Default stands in place of the built-in black one, not
// beside it.
TEST_F(GraphTest, ADefinitionNamedDefaultReplacesTheBuiltInOne) {
  Define("COLOR", "1", "Default|White");
  graph->InitObjects(0);
  EXPECT_EQ(graph->Colors().GetSize(), 1);
  EXPECT_EQ(graph->GetColorObject("Default", 0)->m_nColor, MakeRgb(255, 255, 255));
}

// Names match without regard to case, and a new value changes the record in place, so a pointer
// obtained earlier stays usable. The object count stays level in both cases: the same colour needs
// no new brush, and a different one swaps the old brush for a new one.
TEST_F(GraphTest, AddColorKeepsOneRecordAndOneBrushPerName) {
  CNVX_Color* first = graph->AddColor("Up", MakeRgb(0, 255, 0));
  ASSERT_NE(first, nullptr);
  const long live = platform::LiveGraphicObjects();
  EXPECT_EQ(graph->AddColor("UP", MakeRgb(0, 255, 0)), first);
  EXPECT_EQ(platform::LiveGraphicObjects(), live) << "a second brush";
  EXPECT_EQ(graph->AddColor("up", MakeRgb(1, 2, 3)), first);
  EXPECT_EQ(first->m_nColor, MakeRgb(1, 2, 3));
  EXPECT_EQ(graph->Colors().GetSize(), 1);
  EXPECT_EQ(platform::LiveGraphicObjects(), live) << "the old brush was not deleted";
}

// Names are stored cut to 100 characters, so a lookup has to cut its argument the same way.
// Comparing all 150 would never match, and each creating lookup in the loop would then add another
// record or brush.
TEST_F(GraphTest, LongNamesAreFoundTheWayTheyAreStored) {
  const std::string name(150, 'n');
  CNVX_Color* record = graph->AddColor(name.c_str(), MakeRgb(9, 9, 9));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(std::string(record->m_txtName), name.substr(0, 100));
  const long live = platform::LiveGraphicObjects();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(graph->GetColorObject(name.c_str(), 1), record);
  EXPECT_EQ(graph->GetColorObject(name.substr(0, 100).c_str(), 0), record);
  EXPECT_EQ(graph->Colors().GetSize(), 1);
  EXPECT_EQ(platform::LiveGraphicObjects(), live);
}

TEST_F(GraphTest, CreationFailuresLeaveTheRegistryAsItWas) {
  CNVX_Pen* pen = graph->AddPen("Axis", MakeRgb(0, 0, 255), 2, kPenSolid);
  CNVX_Font* font = graph->AddFont("Text", "Arial", 12, 400, 0, 0);
  ASSERT_NE(pen, nullptr);
  ASSERT_NE(font, nullptr);
  // The handles are kept to prove that a failed change leaves the old ones in use, which requires
  // the new handle to be obtained before the old one is given up.
  const HPEN penHandle = pen->m_hPen;
  const HFONT fontHandle = font->m_hFont;
  std::string console;
  {
    // Creation fails only inside this block. Axis and Text exist already and test a failed change;
    // New does not and tests a failed addition.
    const platform::ScopedGraphicFailure failing(true);
    testing::internal::CaptureStdout();
    EXPECT_EQ(graph->AddPen("Axis", MakeRgb(255, 0, 0), 3, kPenDot), nullptr);
    EXPECT_EQ(graph->AddPen("New", MakeRgb(255, 0, 0), 3, kPenDot), nullptr);
    EXPECT_EQ(graph->AddFont("Text", "Courier New", 10, 700, 0, 0), nullptr);
    console = testing::internal::GetCapturedStdout();
  }
  EXPECT_NE(console.find("Cannot create Pen"), std::string::npos) << console;
  EXPECT_NE(console.find("Cannot create Font"), std::string::npos) << console;
  EXPECT_EQ(pen->m_hPen, penHandle);
  EXPECT_EQ(pen->m_nColor, MakeRgb(0, 0, 255));
  EXPECT_EQ(pen->m_nWidth, 2);
  EXPECT_EQ(font->m_hFont, fontHandle);
  EXPECT_EQ(font->m_nSize, 12);
  // Only Axis remains: the failed New left no half-made record behind.
  EXPECT_EQ(graph->Pens().GetSize(), 1);
}

TEST_F(GraphTest, LookupsWithCreation) {
  graph->AddColor("Base", MakeRgb(1, 1, 1));
  // An unknown name with creation asked for gets a plain pen, black, solid and 1 wide. The width
  // tells it from the built-in Default, which is 2 wide.
  const CNVX_Pen* nothing = graph->GetPenObject("Nothing", 1);
  ASSERT_NE(nothing, nullptr);
  EXPECT_EQ(nothing->m_nColor, 0u);
  EXPECT_EQ(nothing->m_nWidth, 1);
  EXPECT_EQ(nothing->m_nStyle, kPenSolid);

  const HBRUSH brush = graph->GetColorRGB(MakeRgb(30, 100, 0), 1);
  ASSERT_NE(brush, nullptr);
  // A colour made from a value is registered under its decimal text, "30,100,0". That name lets
  // the second request find the same brush instead of making another.
  EXPECT_EQ(graph->GetColorObject("30,100,0", 0)->m_hBrush, brush);
  EXPECT_EQ(graph->GetColorRGB(MakeRgb(30, 100, 0), 1), brush);
  EXPECT_EQ(graph->GetColorRGB(MakeRgb(7, 7, 7), 0), nullptr);
  EXPECT_EQ(graph->GetColorObject("Missing", 0), nullptr);
  EXPECT_EQ(graph->GetPen("Missing", 0), nullptr);
  EXPECT_EQ(graph->GetFont("Missing", 0), nullptr);
}

TEST_F(GraphTest, LookupsOnAnEmptyRegistryInitialiseItAndFindWhatTheyAskFor) {
  Define("COLOR", "1", "Grid|White");
  Define("PEN", "1", "GridLine|Grid|1");
  Define("FONT", "1", "Chart Text|Arial|12|Bold");
  EXPECT_EQ(graph->GetColorObject("Grid", 1)->m_nColor, MakeRgb(255, 255, 255));
  // Release(1) invalidates `graph`, so the pointer is fetched again at once. The new registry is
  // uninitialised, which the next lookup needs in order to show that it reads the settings itself.
  CNVXGraph::Instance()->Release(1);
  graph = CNVXGraph::Instance();
  EXPECT_EQ(graph->IsInitialized(), 0);
  const HBRUSH white = graph->GetColorRGB(MakeRgb(255, 255, 255), 1);
  EXPECT_NE(white, nullptr);
  EXPECT_EQ(white, graph->GetColor("Grid", 0));
  // The two are Default and Grid. White was found as Grid; had the search come before the settings
  // were read, a third record for the value would be here.
  EXPECT_EQ(graph->Colors().GetSize(), 2);
  CNVXGraph::Instance()->Release(1);
  graph = CNVXGraph::Instance();
  const CNVX_Font* font = graph->GetFontObject("Chart Text", 1);
  ASSERT_NE(font, nullptr);
  EXPECT_STREQ(font->m_txtName, "Chart Text");
  // An unknown font falls back to Default even when creation is asked for, whereas an unknown pen
  // or colour value gets an object of its own.
  EXPECT_STREQ(graph->GetFontObject("Unknown", 1)->m_txtName, "Default");
  EXPECT_EQ(graph->GetPen("GridLine", 1), graph->GetPenObject("gridline", 0)->m_hPen);
}

TEST_F(GraphTest, FontsNotDefinedWhenNoneCanBeMade) {
  // With creation failing not even the Default font can be made, so the usual fallback is missing
  // and the lookup has to return null.
  const platform::ScopedGraphicFailure failing(true);
  testing::internal::CaptureStdout();
  EXPECT_EQ(graph->GetFont("Chart Text", 1), nullptr);
  const std::string console = testing::internal::GetCapturedStdout();
  EXPECT_NE(console.find("Fonts not defined"), std::string::npos) << console;
}

TEST_F(GraphTest, FontFromSingleText) {
  // The fields are face, height, weight, italic and underline. The blank weight means 400, and -14
  // is kept as size 14 with height -14.
  const CNVX_Font* font = graph->AddFontFromSingleText("Label", "Courier New,-14, ,1,0");
  ASSERT_NE(font, nullptr);
  EXPECT_STREQ(font->m_lfFont.lfFaceName, "Courier New");
  EXPECT_EQ(font->m_nSize, 14);
  EXPECT_EQ(font->m_lfFont.lfHeight, -14);
  EXPECT_EQ(font->m_lfFont.lfWeight, 400);
  EXPECT_EQ(font->m_lfFont.lfItalic, 1);
  EXPECT_EQ(font->m_lfFont.lfUnderline, 0);
  const std::string face(40, 'F');
  // A face name holds 32 characters including the terminator, so 31 of the 40 remain.
  EXPECT_EQ(std::string(graph->AddFont("Wide", face.c_str(), 8, 700, 0, 1)->m_lfFont.lfFaceName), face.substr(0, 31));
  const long live = platform::LiveGraphicObjects();
  EXPECT_EQ(graph->AddFont("LABEL", "courier new", 14, 400, 1, 0), font) << "same font, other case";
  EXPECT_EQ(platform::LiveGraphicObjects(), live);
}

TEST_F(GraphTest, CopiedRecordsOwnTheirHandles) {
  CNVX_Color* colour = graph->AddColor("C", MakeRgb(1, 2, 3));
  CNVX_Pen* pen = graph->AddPen("P", MakeRgb(1, 2, 3), 2, kPenDash);
  CNVX_Font* font = graph->AddFont("F", "Arial", 10, 400, 0, 0);
  const long live = platform::LiveGraphicObjects();
  {
    CNVX_Color colourCopy(*colour);
    CNVX_Pen penCopy(*pen);
    CNVX_Font fontCopy(*font);
    EXPECT_NE(colourCopy.m_hBrush, colour->m_hBrush);
    EXPECT_NE(penCopy.m_hPen, pen->m_hPen);
    EXPECT_NE(fontCopy.m_hFont, font->m_hFont);
    EXPECT_EQ(penCopy.IsSame(*pen), 1);
    EXPECT_EQ(fontCopy.IsSame(*font), 1);
    EXPECT_EQ(colourCopy.IsSame(*colour), 1);
    // Assignment over a record that already owns handles must free them first. Three copies
    // account for four objects, so one kind of record owns two; a handle lost here would keep the
    // count above `live` after the block.
    colourCopy = *colour;
    EXPECT_EQ(platform::LiveGraphicObjects(), live + 4);
  }
  EXPECT_EQ(platform::LiveGraphicObjects(), live);
  EXPECT_NE(graph->GetColor("C", 0), nullptr);
}

TEST_F(GraphTest, ChartDefaultsAskForTheBackgroundWhenThereIsNone) {
  Define("COLOR", "4", "ChartBackground|Pink");
  // The answer beats the argument: No selects the black set although the white one is passed, so
  // the Default colour, used for lines, becomes White.
  answer = platform::kIdNo;
  graph->InitIniCharts(kGraphColorsWhite, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0],
            "Chart Background Color|Do you prefer Charts with White background?\r\n\r\n"
            "Yes=White Background, No=Black Background|" +
                std::to_string(platform::kMbYesNo | platform::kMbIconQuestion));
  EXPECT_EQ(Setting("COLOR", "1"), "Default|White");
  EXPECT_EQ(Setting("COLOR", "4"), "ChartBackground|Black") << "an existing key is replaced";
  EXPECT_EQ(Setting("COLOR", "7"), "AreaGain|30,100,0");
  EXPECT_EQ(Setting("PEN", "1"), "Default|White|2");
  EXPECT_EQ(Setting("PEN", "7"), "GridDot|Grid|1|Dot");
  EXPECT_EQ(Setting("FONT", "2"), "Chart Header|Arial|12|Bold");

  // With "COLOR"/"1" present the set decides and nothing is asked.
  Define("FONT", "1", "Default|Courier|9");
  // COLOR/1 exists from the first call, so no second box opens and the argument counts: the white
  // set turns Default to Black. The font written just above has to survive.
  graph->InitIniCharts(kGraphColorsWhite, 1);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(Setting("COLOR", "1"), "Default|Black");
  EXPECT_EQ(Setting("COLOR", "8"), "AreaLoss|255,192,210");
  EXPECT_EQ(Setting("FONT", "1"), "Default|Courier|9") << "fonts are never overwritten";

  graph->InitObjects(1);
  const CNVX_Pen* line = graph->GetPenObject("Axis Line", 0);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->m_nColor, MakeRgb(0, 0, 255)) << "pens name the colours registered before them";
  EXPECT_EQ(line->m_nWidth, 2);
}

TEST_F(GraphTest, ChartDefaultsAreWrittenInTheirOrder) {
  // COLOR/1 is missing, so the box is asked and the fixture's standing answer Yes picks the white
  // background. That is why Default is Black below despite the black set being passed.
  graph->InitIniCharts(kGraphColorsBlack, 0);
  const std::string file = test::ReadAll(ini);
  const std::vector<std::string> inOrder = {"[COLOR]",       "1=Default|Black", "8=AreaLoss", "16=AreaNeutral",
                                            "9=Volume|Blue", "19=PriceDownOff", "[PEN]",      "1=Default|Black|2",
                                            "2=PriceUp",     "19=PriceDownOff", "[FONT]",     "4=Chart Text"};
  // Each search starts after the previous match, so this checks order as well as presence. It also
  // tells apart entries that occur in two sections, such as 19=PriceDownOff. Keys are not in
  // numeric order: 16 is expected before 9.
  std::size_t at = 0;
  for (const std::string& part : inOrder) {
    const std::size_t found = file.find(part, at);
    ASSERT_NE(found, std::string::npos) << part << " after offset " << at << " in\n" << file;
    at = found + part.size();
  }
}

TEST_F(GraphTest, ScreenDefaults) {
  Define("COLOR", "1", "Default|Green");
  Define("COLOR", "2", "Background|Pink");
  // With 0 only missing keys are filled in: key 1 keeps its Green, and key 3 is added. With 1, as
  // in the matrix call below, existing colours are replaced too.
  graph->InitIniForm(0);
  EXPECT_EQ(Setting("COLOR", "1"), "Default|Green");
  EXPECT_EQ(Setting("COLOR", "3"), "HighLight|Red");
  EXPECT_EQ(Setting("FONT", "7"), "EditBold|Arial|16|Bold|1");
  graph->InitIniMatrix(1);
  EXPECT_EQ(Setting("COLOR", "1"), "Default|Blue");
  EXPECT_EQ(Setting("PEN", "2"), "Frame|Blue|2");
  EXPECT_EQ(Setting("FONT", "2"), "Menu|Arial|16|Bold") << "fonts keep their keys";
  EXPECT_EQ(boxes.size(), 0u);

  // A null key removes the whole section. The next call passes 0 and would otherwise leave the
  // Blue from the matrix defaults in place.
  WriteIniString("COLOR", nullptr, nullptr);
  graph->InitIniTAT(0);
  EXPECT_EQ(Setting("COLOR", "1"), "Default|Black");
  EXPECT_EQ(Setting("PEN", "1"), "Default|Black|2");
  EXPECT_EQ(Setting("FONT", "6"), "Edit|Arial|12") << "fonts keep their keys";
}

// A device that records what is drawn on it.
class RecordingDC : public CDC {
 public:
  // Logs the call and passes it on, so the base class still does its own work and supplies the
  // return value.
  CPoint MoveTo(int x, int y) override {
    calls.push_back("M" + std::to_string(x) + "," + std::to_string(y));
    return CDC::MoveTo(x, y);
  }
  int LineTo(int x, int y) override {
    calls.push_back("L" + std::to_string(x) + "," + std::to_string(y));
    return CDC::LineTo(x, y);
  }
  std::vector<std::string> calls;
};

// The path is shifted inward so that a thick pen stays inside the rectangle. For width w the left
// and top lie at w/2, rounded down, and the right and bottom at 10 minus w/2, rounded up: width 3
// gives 1 and 8. The start keeps x at 0, and the last line ends at the top minus w, 1-3 = -2,
// because LineTo leaves out its end point.
TEST(GraphDrawRect, LineSequence) {
  struct Case {
    int width;
    std::vector<std::string> calls;
  } cases[] = {
      {1, {"M0,0", "L9,0", "L9,9", "L0,9", "L0,-1"}},
      {2, {"M0,1", "L9,1", "L9,9", "L1,9", "L1,-1"}},
      {3, {"M0,1", "L8,1", "L8,8", "L1,8", "L1,-2"}},
      {0, {"M0,0", "L10,0", "L10,10", "L0,10", "L0,0"}},
  };
  for (const Case& c : cases) {
    RecordingDC dc;
    CRect rect{0, 0, 10, 10};
    EXPECT_EQ(CNVXGraph::DrawRect(&dc, &rect, c.width), 0);
    EXPECT_EQ(dc.calls, c.calls) << "width " << c.width;
  }
}

class RecordingMenu : public CMenu {
 public:
  // The log is held by reference because the menu bar takes ownership of the menu; the list must
  // outlive the bar.
  explicit RecordingMenu(std::vector<std::string>& log) : calls(log) {}
  int TrackPopupMenu(unsigned flags, int x, int y, void* owner) override {
    calls.push_back(std::to_string(flags) + "@" + std::to_string(x) + "," + std::to_string(y) +
                    (owner ? " owned" : " unowned"));
    return 1;
  }
  std::vector<std::string>& calls;
};

TEST_F(GraphTest, ContextMenuShowsTheFirstSubmenu) {
  std::vector<std::string> calls;
  CMenu bar;
  bar.AddSubMenu(std::make_unique<RecordingMenu>(calls));
  // Both submenus write to the same list, so the single entry expected at the end shows that just
  // one was opened.
  bar.AddSubMenu(std::make_unique<RecordingMenu>(calls));
  int owner = 0;
  graph->m_pOwnerWnd = &owner;
  graph->OnContextMenu(&bar, CPoint{12, 34});
  // A null menu and, below, a menu without submenus are both ignored: neither adds an entry.
  graph->OnContextMenu(nullptr, CPoint{1, 1});
  CMenu empty;
  graph->OnContextMenu(&empty, CPoint{1, 1});
  EXPECT_EQ(calls, std::vector<std::string>{"0@12,34 owned"});
}

TEST_F(GraphTest, ReleaseAndChartItems) {
  graph->AddColor("A", 1);
  graph->m_parFrame.m_nFirstFrameIdx = 3;
  graph->SetChartHeader("Prices");
  EXPECT_STREQ(graph->m_txtHeader, "Prices");
  // Release(0) empties the records and resets the frame to -1 but keeps the instance, so `graph`
  // remains valid here, unlike after Release(1).
  graph->Release(0);
  EXPECT_EQ(graph->Colors().GetSize(), 0);
  EXPECT_EQ(graph->m_parFrame.m_nFirstFrameIdx, -1);
  EXPECT_EQ(CNVXGraph::Instance(), graph);
  EXPECT_EQ(graph->GetNumWindow(), 0);
  EXPECT_EQ(graph->IsBusyRecalc(), 0);
}

TEST_F(GraphTest, ChartDataParCompareAndTimes) {
  CNVXChartDataPar a;
  EXPECT_EQ(a.m_nFirstFrameIdx, -1);
  EXPECT_EQ(a.m_nDataFileTime, -1);
  // The file has to exist on disk, since RefreshTimes below takes its time from it. The second
  // file is left unnamed, and its time stays -1.
  a.m_strDataFile = dir.Write("Data.csv", "1\n").c_str();
  a.m_rcFrame = {1, 2, 3, 4};
  a.m_nParB = 5;
  CNVXChartDataPar b = a;
  // Paths are compared without regard to case, so the upper-case copy still equals the original
  // until m_nParA differs.
  b.m_strDataFile.MakeUpper();
  EXPECT_EQ(a == b, 1);
  b.m_nParA = 1;
  EXPECT_EQ(a == b, 0);
  a.RefreshTimes();
  EXPECT_GT(a.m_nDataFileTime, 0);
  EXPECT_EQ(a.m_nSecondFileTime, -1);
  a.ResetFrame();
  EXPECT_EQ(a.m_nLastFrameIdx, -1);
}

TEST_F(GraphTest, MouseTrackerReadsItsCursorWidth) {
  // Constructing a tracker with no setting present uses 2 and also writes it to the file. The
  // width is read in the constructor, so the changed value needs a new tracker to show.
  EXPECT_EQ(CNVX_MouseTracker().m_nCursorWidth, 2);
  EXPECT_EQ(Setting("CHART", "CursorWidth"), "2");
  Define("CHART", "CursorWidth", "5");
  const CNVX_MouseTracker tracker;
  EXPECT_EQ(tracker.m_nCursorWidth, 5);
  EXPECT_EQ(tracker.m_locDown.m_nX, 0);
}

}  // namespace
}  // namespace karvel
