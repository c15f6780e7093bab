// Runs of operations linked to a pivot source, for the tests that pin what
// a linked operation reports: the source is fed bar by bar or searched, its
// points are changed the ways the library changes them (pivots confirmed,
// points cleared, envelopes rebuilt), and the linked operations are asked
// every bar. A run's text holds the result and output bits of every call;
// its digest (FNV-1a, 64 bits) stands for it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "karvel/calc/CalcPackLineOp.h"

namespace karvel::test {

inline std::uint64_t Fnv1a(const std::string& text) {
  std::uint64_t h = 1469598103934665603ull;
  for (const unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// How the source is driven.
enum class SourceKind {
  kPivot,     // a pivot operation fed bar by bar
  kRestart,   // the same, its values and points cleared now and then
  kSearched,  // a cross operation whose envelope is searched every few bars
  kHandled,   // a pivot operation whose points are also confirmed and removed
};
// With kSearched and kHandled a program also adds points of its own now and
// then, their flags set before the links are asked.

struct LinkedPivotRun {
  SourceKind kind;
  const char* sourceDef;
  float sourcePar[3];
  int bars;
  std::uint32_t seed;
};

// The linked definitions every run asks, each with these counts of pivots
// to skip (the first parameter).
inline const std::vector<const char*>& LinkedPivotDefs() {
  static const std::vector<const char*> defs{"LastPivot/High",       "LastPivot/Low",
                                             "LastPivot/High/Low",   "LastPivot/Low/Fixed",
                                             "LastPivot/High/Fixed", "LastPivot/High/Low/Index",
                                             "Pivot/LastPivot/Low",  "LastPivot"};
  return defs;
}
inline const std::vector<float>& LinkedPivotSkips() {
  static const std::vector<float> skips{-1, 0, 1, 3, 40, 1e6f};
  return skips;
}

// The text of `run`: one line per bar with each linked operation's result
// and output bits.
inline std::string RunLinkedPivots(const LinkedPivotRun& run) {
  std::mt19937 gen(run.seed);
  // Steps of -3 to +3 tenths: repeated values and long runs both occur.
  auto step = [&gen] { return static_cast<float>(static_cast<int>(gen() % 7) - 3) * 0.1f; };
  CalcPackLineOp source;
  CString err;
  float par[5] = {run.sourcePar[0], run.sourcePar[1], run.sourcePar[2], 0, 0};
  source.InitLineOp(run.sourceDef, par, "S", 60, 300, nullptr, err);
  std::vector<CalcPackLineOp> links(LinkedPivotDefs().size() * LinkedPivotSkips().size());
  std::size_t at = 0;
  for (const char* def : LinkedPivotDefs()) {
    for (const float skip : LinkedPivotSkips()) {
      float linkPar[5] = {skip, 0, 0, 0, 0};
      links[at].InitLineOp(def, linkPar, "L", 60, 300, nullptr, err);
      links[at].m_pLink = &source;
      ++at;
    }
  }
  std::string text;
  float price = 100;
  for (int bar = 0; bar < run.bars; ++bar) {
    price += step();
    float out = 0;
    source.AddEnvVal(price, &out);
    const std::uint32_t draw = gen();
    switch (run.kind) {
      case SourceKind::kPivot: break;
      case SourceKind::kRestart:
        if (draw % 97 == 0) source.ReleaseEnvVal(0, 0);
        if (draw % 89 == 1) source.ReleaseEnvPt(0, 0);
        break;
      case SourceKind::kSearched:
        if (draw % 5 == 0) {
          const int n = source.GetNumEnvVal();
          source.FindEnvelope(std::max(0, n - 1 - static_cast<int>(draw % 61)), n - 1);
        }
        break;
      case SourceKind::kHandled: {
        const int count = source.GetNumEnvPt();
        if (count > 0 && draw % 7 == 0) source.SetPivot(source.GetEnvPt(static_cast<int>((draw >> 8) % count)));
        if (count > 2 && draw % 11 == 1) {
          source.GetEnvPt(static_cast<int>((draw >> 8) % count))->SetGone();
          source.DeleteGone();
        }
        if (count > 2 && draw % 13 == 2) {
          source.AdjustCrossOver(nullptr);
          source.DeleteGone();
        }
        break;
      }
    }
    // A point a program adds, its flags set before the links are asked.
    if ((run.kind == SourceKind::kSearched || run.kind == SourceKind::kHandled) && draw % 17 == 3)
      if (CalcPackIdxPt* p = source.AddEnvPt(source.GetNumEnvVal() - 1, price))
        p->m_nPtFlg = static_cast<std::uint16_t>(draw & 0x31);
    for (CalcPackLineOp& link : links) {
      float linked = -7;
      const int result = link.AddEnvVal(price, &linked);
      std::uint32_t bits = 0;
      std::memcpy(&bits, &linked, sizeof bits);
      char cell[24];
      std::snprintf(cell, sizeof cell, " %d:%08x", result, static_cast<unsigned>(bits));
      text += cell;
    }
    text += '\n';
  }
  return text;
}

// The digest of the runs of `kind` with `def` and `par` over 400 and 3,000
// bars, each from two seeds, one after the other.
inline std::uint64_t LinkedPivotDigest(SourceKind kind, const char* def, const float (&par)[3]) {
  std::string text;
  for (const int bars : {400, 3000})
    for (const std::uint32_t seed : {1u, 2u})
      text += RunLinkedPivots({kind, def, {par[0], par[1], par[2]}, bars, seed});
  return Fnv1a(text);
}

}  // namespace karvel::test
