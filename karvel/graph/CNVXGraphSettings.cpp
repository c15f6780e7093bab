// The registry's side of the settings file: building the resources from the
// definitions of "COLOR", "PEN" and "FONT", and writing default definitions.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "karvel/base/FieldReader.h"
#include "karvel/base/Log.h"
#include "karvel/base/Settings.h"
#include "karvel/base/TextHelpers.h"
#include "karvel/graph/CNVXGraph.h"
#include "karvel/platform/MessageBox.h"

namespace karvel {

namespace {

// Definitions under a key above this number are not read; the chart defaults below go up to key
// 19.
constexpr int kDefinitionKeys = 50;
constexpr int kDefinitionSize = 1000;

struct Word {
  const char* word;
  int value;
};

// The first entry is the style InitObjects uses for an empty or unknown word, so SOLID has to stay
// in front. The count in the type must match the entries: a larger one would leave an entry whose
// word is null, and ValueOfWord hands each word it reaches to CompareText.
constexpr std::array<Word, 7> kPenStyles{{{"SOLID", kPenSolid},
                                          {"DASH", kPenDash},
                                          {"DOT", kPenDot},
                                          {"DASHDOT", kPenDashDot},
                                          {"DASHDOTDOT", kPenDashDotDot},
                                          {"NULL", kPenNull},
                                          {"INSIDEFRAME", kPenInsideFrame}}};

// InitObjects takes its default from index 2, so NORMAL (400) must stay third; a word inserted
// before it would change the weight of every font defined without one.
constexpr std::array<Word, 8> kFontWeights{{{"THIN", 100},
                                            {"LIGHT", 300},
                                            {"NORMAL", 400},
                                            {"MEDIUM", 500},
                                            {"SEMIBOLD", 600},
                                            {"BOLD", 700},
                                            {"EXTRABOLD", 800},
                                            {"HEAVY", 900}}};

// The value of the word `text` in `words`; `otherwise` for an empty text;
// null when the text is no word of the table.
template <std::size_t N>
const int* ValueOfWord(const std::array<Word, N>& words, const char* text, const int& otherwise) {
  // The result is an address rather than a number, so that null can mean an unknown word while
  // every int stays usable as a value. It points into the table or at the caller's default, so
  // `otherwise` must outlive the use of the result; Keyword passes a table entry and reads it at
  // once.
  if (!*text) return &otherwise;
  for (const Word& w : words)
    if (CompareText(text, w.word, 1) == 0) return &w.value;
  return nullptr;
}

// An integer field: blanks, an optional sign, a digit.
bool IsNumber(std::string_view f) {
  // Only the start of the field is checked: " -5" loses the blank, then the sign, and passes on
  // the digit 5, and "12px" passes as well, while "-" and "+-3" do not.
  const std::size_t b = f.find_first_not_of(" \t");
  if (b == std::string_view::npos) return false;
  f.remove_prefix(b);
  if (f.front() == '+' || f.front() == '-') f.remove_prefix(1);
  return !f.empty() && f.front() >= '0' && f.front() <= '9';
}

// The '|'-separated fields of one definition, cut in one pass (the text is
// shorter than kDefinitionSize, and so is every field). A field that is
// there but cannot be read is said in one line naming the section, the key
// and the definition, and its default is used.
class Definition {
 public:
  void Read(const char* section, int key, const char* text) {
    m_section = section;
    m_key = key;
    m_text = text;
    m_fields.Read(text);
  }
  std::string_view Field(int n) const { return m_fields.Field(n); }
  // The field as a zero-terminated text (valid until the next call).
  const char* Text(int n) {
    // One place of the buffer is kept free for the terminator written below; Field() returns a
    // view, which has none.
    const std::string_view f = Field(n).substr(0, sizeof m_field - 1);
    std::copy(f.begin(), f.end(), m_field);
    m_field[f.size()] = '\0';
    return m_field;
  }
  // Field n as an integer; 0 for an empty field; `what` names it in the
  // line for a field that holds no number (0 then too, which the caller
  // turns into `used`).
  int Int(int n, const char* what, const char* used = "0") {
    // An empty field is a legal way to ask for the default and is not reported; a text such as
    // "wide" is. `used` only goes into the log line, so it must name what the caller really makes
    // of the 0.
    if (!Field(n).empty() && !IsNumber(Field(n))) CannotRead(what, n, used);
    return m_fields.Int(n);
  }
  COLORREF Colour(int n) {
    COLORREF colour = 0;
    if (!CNVXGraph::ReadColorRef(Text(n), &colour)) CannotRead("colour", n, "black");
    return colour;
  }
  template <std::size_t N>
  int Keyword(const std::array<Word, N>& words, int n, const char* what, const Word& otherwise) {
    // The pen definition "GridDot|Grid|1|Dot" has "Dot" in field 4, which matches DOT without
    // regard to case and yields kPenDot. With only three fields the text is empty and `otherwise`
    // is taken without a log line.
    if (const int* v = ValueOfWord(words, Text(n), otherwise.value)) return *v;
    CannotRead(what, n, otherwise.word);
    return otherwise.value;
  }
  void CannotRead(const char* what, int n, const char* used) {
    const std::string field(Field(n));
    LogTrace("Graph", 0, "%s/%d: the %s '%s' of '%s' cannot be read, %s used", m_section, m_key, what, field.c_str(),
             m_text.c_str(), used);
  }

 private:
  FieldReader m_fields{'|'};
  char m_field[kDefinitionSize] = {};
  const char* m_section = "";
  int m_key = 0;
  std::string m_text;
};

// Calls `use` for each usable definition of `section`, keys "1" to "50".
template <typename Use>
void ForEachDefinition(const char* section, Use use) {
  char text[kDefinitionSize];
  Definition definition;
  for (int key = 1; key <= kDefinitionKeys; ++key) {
    char name[8];
    std::snprintf(name, sizeof name, "%d", key);
    ReadIniText(section, name, "", text, sizeof text);
    definition.Read(section, key, text);
    // Skips absent keys, which read as an empty text, and definitions that are too short or lack a
    // name or second field: "A|B" has 3 characters and is passed over, "A|Red" has 5 and is used.
    // A skipped key does not end the loop, so the numbering may have gaps.
    if (std::strlen(text) < 5 || definition.Field(1).empty() || definition.Field(2).empty()) continue;
    // The same Definition object is refilled for the next key, so `use` must copy what it wants to
    // keep.
    use(definition);
  }
}

struct Setting {
  const char* section;
  const char* key;
  const char* value;
};

void Write(const Setting& s, int overwrite) { InitIniString(s.section, s.key, s.value, overwrite); }

// The colour and pen definitions are overwritten when the file has no
// "COLOR"/"1" yet; fonts never are.
void WriteScreenDefaults(const Setting* colours, std::size_t count, const Setting* fonts, std::size_t fontCount,
                         int overwrite) {
  char first[kDefinitionSize];
  // Tested before the first write below, which would itself create "COLOR"/"1". Only the result
  // counts; the text read is not used.
  if (ReadIniText("COLOR", "1", "", first, sizeof first) == 0) overwrite = 1;
  for (std::size_t i = 0; i < count; ++i) Write(colours[i], overwrite);
  for (std::size_t i = 0; i < fontCount; ++i) Write(fonts[i], 0);
}

}  // namespace

// Each kind is rebuilt on its own, when its list is empty or `force` is exactly 1; any other value
// leaves a filled list alone. "Default" is added ahead of the file's definitions, so it does not
// depend on the file.
void CNVXGraph::InitObjects(int force) {
  if (m_arrColors.Empty() || force == 1) {
    ReleaseColor();
    AddColor("Default", MakeRgb(0, 0, 0));
    ForEachDefinition("COLOR", [this](Definition& d) {
      const std::string name(d.Field(1));
      AddColor(name.c_str(), d.Colour(2));
    });
  }
  if (m_arrPens.Empty() || force == 1) {
    ReleasePen();
    AddPen("Default", MakeRgb(0, 0, 0), 2, kPenSolid);
    ForEachDefinition("PEN", [this](Definition& d) {
      const std::string name(d.Field(1));
      const COLORREF colour = d.Colour(2);
      // An empty or unreadable width arrives as 0 and is raised to 1, as are 0 and negative widths
      // from the file; "1" is therefore what the log line names.
      const int width = std::max(1, d.Int(3, "width", "1"));
      const int style = d.Keyword(kPenStyles, 4, "style", kPenStyles[0]);
      AddPen(name.c_str(), colour, width, style);
    });
  }
  if (m_arrFonts.Empty() || force == 1) {
    ReleaseFont();
    AddFont("Default", "Arial", 12, 400, 0, 0);
    ForEachDefinition("FONT", [this](Definition& d) {
      const std::string name(d.Field(1));
      const std::string face(d.Field(2));
      const int size = d.Int(3, "size");
      // "EditBold|Arial|16|Bold|1" gives size 16, weight 700, italic 1 and underline 0;
      // "Default|Arial|20" leaves fields 4 to 6 empty and gets weight 400 with both flags 0.
      const int weight = d.Keyword(kFontWeights, 4, "weight", kFontWeights[2]);
      const int italic = d.Int(5, "italic flag");
      AddFont(name.c_str(), face.c_str(), size, weight, italic, d.Int(6, "underline flag"));
    });
  }
  m_nInitialized = 1;
}

void CNVXGraph::InitIniCharts(GraphColorSet set, int overwrite) {
  char first[kDefinitionSize];
  // `set` decides only when the file already has "COLOR"/"1"; otherwise the user's answer below
  // replaces it, and the colours and pens are written over.
  bool white = set == kGraphColorsWhite;
  if (ReadIniText("COLOR", "1", "", first, sizeof first) == 0) {
    const int answer = platform::MessageBox(
        "Do you prefer Charts with White background?\r\n\r\nYes=White Background, No=Black Background",
        "Chart Background Color", platform::kMbYesNo | platform::kMbIconQuestion);
    white = answer == platform::kIdYes;
    overwrite = 1;
  }
  // Colours and the default pen that depend on the background: white, black.
  struct Pair {
    const char* section;
    const char* key;
    const char* white;
    const char* black;
  };
  // Foreground and background must be changed as a pair: the white column has "Default" in Black
  // and "ChartBackground" in White, the black column the other way round.
  static constexpr std::array<Pair, 8> kColours{{{"COLOR", "1", "Default|Black", "Default|White"},
                                                 {"COLOR", "2", "PriceHighLow|Black", "PriceHighLow|White"},
                                                 {"COLOR", "3", "Grid|Black", "Grid|White"},
                                                 {"COLOR", "4", "ChartBackground|White", "ChartBackground|Black"},
                                                 {"COLOR", "5", "Neutral|Blue", "Neutral|White"},
                                                 {"COLOR", "6", "Axis|Blue", "Axis|White"},
                                                 {"COLOR", "7", "AreaGain|192,255,192", "AreaGain|30,100,0"},
                                                 {"COLOR", "8", "AreaLoss|255,192,210", "AreaLoss|94,0,26"}}};
  static constexpr Pair kDefaultPen{"PEN", "1", "Default|Black|2", "Default|White|2"};
  auto pick = [white](const Pair& p) { return Setting{p.section, p.key, white ? p.white : p.black}; };
  for (const Pair& p : kColours) Write(pick(p), overwrite);
  // The same on both backgrounds, so it is not one of the pairs; kCommon leaves out key 16 because
  // it is written here.
  Write({"COLOR", "16", "AreaNeutral|157,206,255"}, overwrite);
  Write(pick(kDefaultPen), overwrite);
  // The count must match the entries, since surplus elements would hold null pointers that Write
  // passes on. Together with the entries written above, these fill keys 1 to 19 of "COLOR" and of
  // "PEN" without a gap.
  static constexpr std::array<Setting, 28> kCommon{{
      {"COLOR", "9", "Volume|Blue"},
      {"COLOR", "10", "TickBackground|LightCyan"},
      {"COLOR", "11", "Border|Grey"},
      {"COLOR", "12", "Positive|Green"},
      {"COLOR", "13", "Negative|Red"},
      {"COLOR", "14", "PriceUp|Green"},
      {"COLOR", "15", "PriceDown|Red"},
      {"COLOR", "17", "HLCHighLow|Green"},
      {"COLOR", "18", "PriceUpOff|140,0,0"},
      {"COLOR", "19", "PriceDownOff|0,100,0"},
      {"PEN", "2", "PriceUp|PriceUp|1"},
      {"PEN", "3", "PriceDown|PriceDown|1"},
      {"PEN", "4", "PriceHighLow|PriceHighLow|1"},
      {"PEN", "5", "Axis Line|Axis|2"},
      {"PEN", "6", "Axis Marks|Axis|1"},
      {"PEN", "7", "GridDot|Grid|1|Dot"},
      {"PEN", "8", "GridLine|Grid|1"},
      {"PEN", "9", "Volume|Volume|1"},
      {"PEN", "10", "Positive|Positive|3"},
      {"PEN", "11", "Negative|Negative|3"},
      {"PEN", "12", "Border|ChartBackground|1"},
      {"PEN", "13", "NegativeThin|Negative|1"},
      {"PEN", "14", "PositiveThin|Positive|1"},
      {"PEN", "15", "NeutralThin|Neutral|1"},
      {"PEN", "16", "Neutral|Neutral|3"},
      {"PEN", "17", "HLCHighLow|HLCHighLow|1"},
      {"PEN", "18", "PriceUpOff|PriceUpOff|1"},
      {"PEN", "19", "PriceDownOff|PriceDownOff|1"},
  }};
  for (const Setting& s : kCommon) Write(s, overwrite);
  static constexpr std::array<Setting, 4> kFonts{{{"FONT", "1", "Default|Arial|20"},
                                                  {"FONT", "2", "Chart Header|Arial|12|Bold"},
                                                  {"FONT", "3", "Chart Axis|Arial|12"},
                                                  {"FONT", "4", "Chart Text|Arial|12|Bold"}}};
  for (const Setting& s : kFonts) Write(s, 0);
}

// The key numbers are shared with the other default sets: "COLOR"/"3" is "HighLight" here, "Grid"
// in InitIniCharts and "Header" in InitIniMatrix. Overwriting one set with another in the same
// file therefore replaces definitions, it does not add to them.
void CNVXGraph::InitIniForm(int overwrite) {
  static constexpr Setting kColours[] = {{"COLOR", "1", "Default|Black"},
                                         {"COLOR", "2", "Background|Grey"},
                                         {"COLOR", "3", "HighLight|Red"},
                                         {"PEN", "1", "Default|Black|2"},
                                         {"PEN", "2", "Background|Background|1"}};
  static constexpr Setting kFonts[] = {{"FONT", "1", "Default|Arial|12"},         {"FONT", "2", "Menu|Arial|16|Bold"},
                                       {"FONT", "3", "Small|Arial|10"},           {"FONT", "4", "Bold|Arial|12|Bold"},
                                       {"FONT", "5", "Label|Arial|12"},           {"FONT", "6", "Edit|Arial|12"},
                                       {"FONT", "7", "EditBold|Arial|16|Bold|1"}, {"FONT", "8", "Frame|Arial|10"}};
  WriteScreenDefaults(kColours, std::size(kColours), kFonts, std::size(kFonts), overwrite);
}

void CNVXGraph::InitIniMatrix(int overwrite) {
  static constexpr Setting kColours[] = {{"COLOR", "1", "Default|Blue"},
                                         {"COLOR", "2", "Background|Grey"},
                                         {"COLOR", "3", "Header|LightGrey"},
                                         {"PEN", "1", "Default|Blue|1"},
                                         {"PEN", "2", "Frame|Blue|2"}};
  static constexpr Setting kFonts[] = {
      {"FONT", "1", "Default|Arial|12"}, {"FONT", "2", "ToolTip|Courier New|12"}, {"FONT", "3", "Symbol|Arial|16"}};
  WriteScreenDefaults(kColours, std::size(kColours), kFonts, std::size(kFonts), overwrite);
}

// The counts passed on are taken from the arrays, so an entry can be added here without changing a
// number, up to key 50.
void CNVXGraph::InitIniTAT(int overwrite) {
  static constexpr Setting kColours[] = {
      {"COLOR", "1", "Default|Black"}, {"COLOR", "2", "Background|Grey"}, {"PEN", "1", "Default|Black|2"}};
  static constexpr Setting kFonts[] = {{"FONT", "1", "Default|Arial|12"},       {"FONT", "2", "Main|Arial|12"},
                                       {"FONT", "3", "Time|Arial|12"},          {"FONT", "4", "Small|Arial|10"},
                                       {"FONT", "5", "ToolTip|Courier New|12"}, {"FONT", "6", "Active|Arial|12|Bold"}};
  WriteScreenDefaults(kColours, std::size(kColours), kFonts, std::size(kFonts), overwrite);
}

}  // namespace karvel
