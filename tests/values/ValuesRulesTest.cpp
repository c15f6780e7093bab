// Rules of values, sets and tables that outside readers of the library rely
// on, one row each: what a call gives, as text, against what it must give.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "karvel/values/CDataValueTable.h"
#include "support/RuleTable.h"
#include "support/TempDir.h"
#include "tests/datetime/MakeDateTime.h"

namespace karvel {
namespace {

std::string FloatsText(const CDataValueSet* s) {
  std::string out;
  for (int i = 0; s && i < s->GetNumVal(); ++i) {
    if (i) out += ' ';
    char v[32];
    std::snprintf(v, sizeof v, "%g", static_cast<double>(s->GetValFloat(static_cast<unsigned long>(i))));
    out += v;
  }
  return out;
}

// The second line of the table's file: its first row.
std::string FirstRow(CDataValueTable& t) {
  test::TempDir dir;
  const std::string path = dir.Sub("t.csv");
  CTxt err;
  if (t.SaveToFile(path.c_str(), err) != 0) return std::string("save failed: ") + err.GetData();
  const std::string all = test::ReadAll(path);
  const std::size_t from = all.find("\r\n") + 2;
  return all.substr(from, all.find("\r\n", from) - from);
}

TEST(ValuesRules, EachRowHoldsOnEveryBuild) {
  test::ExpectRules({
      {"an int is found by its value passed as unsigned long",
       [] {
         CDataValueSet s;
         s.AddIntVal(7);
         s.AddIntVal(-5);
         const CDataValue* v = s.FindValueByInt(static_cast<unsigned long>(-5L));
         return std::string(v == s.GetVal(1) ? "found" : "not found");
       },
       "found"},
      {"a negative number of decimals is printf's: six",
       [] {
         CDataValueTable t;
         t.AddFld("F", DVT_FLOAT, 8, -1);
         t.AddFld("D", DVT_DOUBLE, 9, -3);
         CDataValueSet* s = t.AddSet(nullptr);
         s->AddFloatVal(0.125f);
         s->AddDoubleVal(-0.5);
         return FirstRow(t);
       },
       "0.125000,-0.500000,"},
      {"a quoted text fills its column; a date form with a comma stays two columns",
       [] {
         CDataValueTable t;
         t.AddFld("T", DVT_TEXT, 6, 0);
         t.AddFld("When", DVT_DATE, 20, 18);
         CDataValueSet* s = t.AddSet(nullptr);
         s->AddTxt("a,bcdefg");
         const CNVXDateTime dt = test::DT(2024, 3, 5, 10, 30, 5);
         s->AddDTVal(&dt);
         return FirstRow(t);
       },
       "\"a,bc\",3/5/2024,10:30:05   ,"},
      {"the first value is no repeat, even 0 after a missing one",
       [] {
         CDataValueSet s;
         s.SetFloatVal(0, 1);  // value 0 stays unfilled
         s.AddFloatVal(0);
         s.AddFloatVal(5);
         CDataValueSet runs, distinct;
         s.CalcValueVariationsFltSort(&runs);
         s.CalcValueVariationsFltNoSort(&distinct);
         return FloatsText(&runs) + " | " + FloatsText(&distinct);
       },
       "0 5 | 0 5"},
      {"series 0 and 1 condense as two series",
       [] {
         CDataValueTable t;
         t.AddFld("X", DVT_FLOAT, 6, 2);
         t.AddFld("Y", DVT_FLOAT, 6, 2);
         // The first series number is missing.
         const std::vector<std::vector<float>> columns{{1, 2, 3, 4, 5}, {10, 20, 30, 40, 50}, {1e9f, 0, 0, 1, 1}};
         for (const std::vector<float>& column : columns) {
           CDataValueSet* s = t.AddSet(nullptr);
           for (std::size_t i = 0; i < column.size(); ++i)
             if (column[i] != 1e9f) s->SetFloatVal(column[i], static_cast<int>(i));
         }
         CDataValueTable out;
         CTxt err;
         const int n = t.CalcValueVariationsFlt(&out, err, 2);
         return std::to_string(n) + " points, Ser " + FloatsText(out.FindSet("Ser"));
       },
       "4 points, Ser 0 0 1 1"},
  });
}

}  // namespace
}  // namespace karvel
