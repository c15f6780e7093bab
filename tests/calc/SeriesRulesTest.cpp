// Rules of the series calculations that programs rely on, one row each:
// what the calls give, as text, against what they must give.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "karvel/calc/CalcPack.h"
#include "karvel/calc/CalcPackLineOp.h"
#include "karvel/calc/CalcPackRegr.h"
#include "support/RuleTable.h"

namespace karvel {
namespace {

// Six significant digits: 1e9 reads "1e+09", and float noise beyond the sixth digit does not reach
// the compared texts.
std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// Takes the parameters by value to bring them to exactly five entries, the missing ones 0, so a
// row may pass {} or {1, 3}. The array lives only until this call returns. A refused definition
// fails the test but lets the row run on.
CalcPackLineOp* Define(CalcPackLineOp& op, const char* def, std::vector<float> par) {
  par.resize(5);
  CString err;
  EXPECT_EQ(op.InitLineOp(def, par.data(), "T", 0, 0, nullptr, err), 0) << def << ": " << static_cast<const char*>(err);
  return &op;
}

// The results of feeding `values`: "r" per bar, "r:out" where there is one.
std::string Feed(CalcPackLineOp& op, const std::vector<float>& values) {
  // Any nonzero result is written as 1, and the output is shown only then.
  std::string text;
  for (const float v : values) {
    float out = 0;
    const int r = op.AddEnvVal(v, &out);
    text += (text.empty() ? "" : " ") + (r ? "1:" + Num(out) : std::string("0"));
  }
  return text;
}

// The pivots after the initial point: "bar:value" and L or H.
std::string Pivots(const CalcPackLineOp& op) {
  std::string text;
  // Point 0 is the initial point and is skipped. A point without the kPivMin flag is written as H.
  for (int j = 1; j < op.GetNumEnvPt(); ++j) {
    const CalcPackIdxPt* p = op.GetEnvPt(j);
    text += (text.empty() ? "" : " ") + std::to_string(p->m_nPtIdx) + ":" + Num(p->m_fPtVal) +
            ((p->m_nPtFlg & CalcPackIdxPt::kPivMin) ? "L" : "H");
  }
  return text.empty() ? "none" : text;
}

std::string PivotsOf(const std::vector<float>& par, const std::vector<float>& values) {
  CalcPackLineOp op;
  Define(op, "Pivot", par);
  Feed(op, values);
  return Pivots(op);
}

TEST(SeriesRules, EachRowAsStated) {
  // Each row holds its rule in words, a function that builds its own objects and returns what they
  // gave, and the text expected. No row depends on another.
  test::ExpectRules({
      {"a swing low in the first bars: a neighbour before the series reads 1e9",
       [] {
         // In the first series the low 3 at bar 1 has a single bar before it, though the first
         // parameter is 2, and still counts. The third series holds a real 1e9 just before its low
         // at bar 2.
         return PivotsOf({2, 0, 0}, {5, 3, 4, 6, 7, 8}) + " | " + PivotsOf({3, 1}, {5, 4, 3, 6, 7}) + " | " +
                PivotsOf({2, 0, 0}, {5, 1e9f, 3, 4, 6});
       },
       "1:3L | 2:3L | 2:3L"},
      {"a second definition adds its flags",
       [] {
         CalcPackLineOp op;
         Define(op, "Accu", {});
         CString err;
         // Called directly because Define would pass a parameter array and hide the result code,
         // which is part of the expected text.
         const int r = op.InitLineOp("Positive", nullptr, "T", 0, 0, nullptr, err);
         char flags[16];
         std::snprintf(flags, sizeof flags, "0x%x", static_cast<unsigned>(op.m_nFlags));
         return std::to_string(r) + " " + flags;
       },
       "0 0x2010"},
      {"the regression member fits over the bar index",
       [] {
         CalcPackLineOp op;
         Define(op, "Regression", {1, 3});
         const std::string results = Feed(op, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
         // Each value equals its bar number, so a line fitted over the bar index is y = x and
         // reads 10 at x = 10, one past the last bar. With x counted from another start it would
         // read something else.
         float at10 = 0;
         op.m_Regr.CalcPoint(10, &at10);
         return results.substr(results.rfind(' ') + 1) + ", m_Regr at 10: " + Num(at10);
       },
       "1:7, m_Regr at 10: 10"},
      {"the lower envelope never above a value, its end vertex included",
       [] {
         CalcPackLineOp op;
         Define(op, "Line/Low", {});
         const std::vector<float> values{5, 10, 10, 2, 8, 6};
         Feed(op, values);
         op.m_fEnvPct = 5;
         std::string text = std::to_string(op.FindEnvelope(0, 5)) + ", above:";
         for (int i = 0; i < 6; ++i) {
           float line = 0;
           // The comparison is strict and without tolerance: a line may touch a value, as at a
           // vertex, but not exceed it by even one float step. Bars for which GetEnvVal returns 0
           // are not compared.
           if (op.GetEnvVal(i, &line) && line > values[static_cast<std::size_t>(i)]) text += " " + std::to_string(i);
         }
         int fixed = 0;
         for (int j = 1; j < op.GetNumEnvPt(); ++j) fixed += (op.GetEnvPt(j)->m_nPtFlg & CalcPackIdxPt::kFix) ? 1 : 0;
         return text + ", breakout vertices: " + std::to_string(fixed);
       },
       "0, above:, breakout vertices: 0"},
      {"a linked pivot follows a source that started over",
       [] {
         CalcPackLineOp source;
         CalcPackLineOp follower;
         Define(source, "Pivot", {1, 0, 0});
         Define(follower, "Pivot/High", {});
         follower.m_pLink = &source;
         auto run = [&](const std::vector<float>& values) {
           std::string text;
           for (const float v : values) {
             // The source takes the bar before the follower is asked about it. The follower's own
             // value is a constant 0, so the 9 in the expected text can only come from the source.
             source.AddEnvVal(v, nullptr);
             text += Feed(follower, {0}) + " ";
           }
           return text;
         };
         // The first run only leaves old pivots behind, so its text is dropped. Then the source
         // alone is cleared and the follower is not told. In the second run it must report the new
         // high 9 once the 4 has followed it, and nothing before.
         run({5, 9, 4, 8, 3, 7, 2});
         source.ReleaseEnvVal(0, 0);
         return run({5, 9, 4});
       },
       "0 0 1:9 "},
      {"a moving regression of one point has no value yet",
       [] {
         CalcPackRegr r;
         r.SetMaxOrder(1);
         r.SetScope(3);
         // Starts at 0 so that the expected 1e+09 shows the call writes the output even when it
         // returns 0.
         float out = 0;
         const int result = r.AddXYStack(1, 2, &out, 0);
         return std::to_string(result) + " " + Num(out);
       },
       "0 1e+09"},
      {"all x equal is singular",
       [] {
         std::string text;
         for (const float x : {3.0f, 10.0f}) {
           for (const int order : {1, 2}) {
             CalcPackRegr r;
             r.SetMaxOrder(order);
             // Three points would be enough for order 2 if their x differed. With x = 3 three
             // times the sums for a line are n = 3, 9 for x and 27 for its square, and 3 * 27 - 9
             // * 9 = 0, so there is no unique solution.
             for (const float y : {1.0f, 2.0f, 6.0f}) r.AddXY(x, y);
             text += std::to_string(r.Recalc()) + " ";
           }
         }
         return text;
       },
       "-3 -3 -3 -3 "},
      {"a refused reset length still empties the pack",
       [] {
         CalcPack p;
         p.Init(10);
         p.AddMa(4);
         p.AddMa(6);
         // The refusal is reported on standard output, so the capture has to begin before Reset
         // and end right after it. The two values added above give the pack something to lose.
         testing::internal::CaptureStdout();
         p.Reset(70000);
         const std::string log = testing::internal::GetCapturedStdout();
         return std::string(log.find("Reset: Length out of range: 70000") != std::string::npos ? "refused" : "taken") +
                ", held " + std::to_string(p.m_nCnt) + ", length " + std::to_string(p.m_nMax) + ", value " +
                Num(p.m_fVal);
       },
       "refused, held 0, length 10, value 0"},
  });
}

}  // namespace
}  // namespace karvel
