// Texts into typed values and value sets.
//
// The first byte picks the text mode (bit 0) and how many texts the rest
// holds (NUL-separated). Properties: a stored text reads back as given (mode
// 0) or with the trimmed characters gone from both ends (mode 1, long texts
// only); texts of up to 8 characters stay in place; copies read the same and
// compare equal; a sorted and rewritten set holds the same texts.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "karvel/text/CTxt.h"
#include "karvel/values/CDataValue.h"
#include "karvel/values/CDataValueSet.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

std::string Read(const karvel::CDataValue& v) {
  const char* p = v.GetValTxtPtr();
  return p ? std::string(p, v.m_wLen) : std::string();
}

std::string Trimmed(std::string s) {
  const char* set = " \t\"'^";
  const std::size_t a = s.find_first_not_of(set);
  if (a == std::string::npos) return std::string();
  return s.substr(a, s.find_last_not_of(set) - a + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int mode = data[0] & 1;
  std::vector<std::string> texts;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  while (texts.size() < 64) {
    const std::size_t nul = rest.find('\0');
    texts.emplace_back(rest.substr(0, nul));
    if (nul == std::string_view::npos) break;
    rest = rest.substr(nul + 1);
  }

  karvel::CDataValueSet set;
  std::vector<std::string> stored;
  for (const std::string& t : texts) {
    karvel::CDataValue v;
    v.SetIntVal(1);
    if (v.SetText(t.c_str(), mode) != 0) {
      Check(t.size() > 65535);
      continue;
    }
    const std::string want = (mode == 1 && t.size() > 8) ? Trimmed(t) : t;
    Check(Read(v) == want);
    Check(v.IsFilled() && v.IsText() && v.IsTextRam() == (t.size() > 8 ? 1 : 0));
    karvel::CTxt shown;
    v.GetValTxt(shown);
    Check(std::string(shown.GetData() ? shown.GetData() : "") == want);
    Check(v.IsEqual(want.c_str()) == 1);

    karvel::CDataValue copy(v), viaSet;
    viaSet.SetVal(&v, 0);
    Check(Read(copy) == want && Read(viaSet) == want);
    Check(copy.Compare(&v) == 0 && v.Compare(&viaSet) == 0);
    set.AddVal(&v);
    stored.push_back(Read(*set.GetVal(static_cast<unsigned long>(set.GetNumVal() - 1))));
  }

  set.SortInt();
  Check(set.CopyFromSortArray() == static_cast<int>(stored.size()));
  std::vector<std::string> after;
  for (int i = 0; i < set.GetNumVal(); ++i) after.push_back(Read(*set.GetVal(static_cast<unsigned long>(i))));
  std::sort(stored.begin(), stored.end());
  std::sort(after.begin(), after.end());
  Check(stored == after);
  return 0;
}
