// The containers handed their own elements. The input is a series of
// operations on a text, a key list, a text array and a value set, each
// filled so that the next additions grow it; every operation takes its
// argument (a text, a key, a line, a value, a date) from the container
// itself. The same operation runs on a twin of the container with the
// argument taken from a copy of the twin.
// Property: the container and its twin stay equal after every operation.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "karvel/datetime/CNVXDateTime.h"
#include "karvel/text/CTxt.h"
#include "karvel/text/CTxtArray.h"
#include "karvel/text/CTxtList.h"
#include "karvel/values/CDataValueSet.h"

namespace {

using karvel::CDataValue;
using karvel::CDataValueSet;
using karvel::CTxt;
using karvel::CTxtArray;
using karvel::CTxtList;
using karvel::fuzz::Check;
using karvel::fuzz::Input;

constexpr int kMaxText = 4000;
constexpr int kMaxItems = 3000;

std::string Text(const CTxt& t) {
  return t.GetData() ? std::string(t.GetData(), static_cast<std::size_t>(t.GetLength())) : "<unset>";
}

// --- Copies and contents ---------------------------------------------------

void CopyInto(CTxt& out, const CTxt& t) {
  if (t.GetData()) out.SetTxt(t.GetData());
}

void CopyInto(CTxtList& out, const CTxtList& l) { out = l; }

void CopyInto(CTxtArray& out, CTxtArray& a) {
  for (int i = 0; i < a.GetSize(); ++i) out.Add(a.GetAtTxt(i));
}

void CopyInto(CDataValueSet& out, const CDataValueSet& s) {
  if (s.GetNumVal() == 0) return;
  out.SetRam(s.GetNumVal() - 1);
  for (int i = 0; i < s.GetNumVal(); ++i) out.m_pValues[i] = s.m_pValues[i];
  out.m_nCount = s.GetNumVal();
}

std::vector<std::string> Contents(const CTxt& t) { return {Text(t)}; }

std::vector<std::string> Contents(CTxtList& l) {
  std::vector<std::string> out;
  for (int i = 0; i < l.m_nNumKeys; ++i) out.emplace_back(l.GetAt(i));
  return out;
}

std::vector<std::string> Contents(const CTxtArray& a) {
  std::vector<std::string> out;
  for (int i = 0; i < a.GetSize(); ++i) out.emplace_back(a.GetAtTxt(i) ? a.GetAtTxt(i) : "<null>");
  return out;
}

std::vector<std::string> Contents(const CDataValueSet& s) {
  std::vector<std::string> out;
  for (int i = 0; i < s.GetNumVal(); ++i) {
    const CDataValue* v = s.GetVal(static_cast<unsigned long>(i));
    CTxt t;
    v->GetValTxt(t);
    out.push_back(std::to_string(v->m_wFlags) + ":" + Text(t));
  }
  return out;
}

// --- One operation on the container and on its twin --------------------------

// Runs `op(target, source)` on `a` with `a` as its own source, and on `twin`
// with a copy of `twin` as the source: the results must agree.
template <class C, class Op>
void Both(C& a, C& twin, Op op, const char* what) {
  C source;
  CopyInto(source, twin);
  op(twin, source);
  op(a, a);
  Check(Contents(a) == Contents(twin), what);
}

// A position in 0 ... n - 1 (0 for an empty container).
int Pick(Input& in, int n) { return n > 0 ? (in.Byte() * 256 + in.Byte()) % n : 0; }

void TextOp(Input& in, CTxt& a, CTxt& twin) {
  const std::uint8_t op = in.Byte();
  const int len = a.GetLength();
  const int off = Pick(in, len + 1);
  const int pos = Pick(in, len + 2);
  // The argument: the text from `off` on (its own characters).
  auto arg = [off](CTxt& src) -> const char* { return src.GetData() ? src.GetData() + off : ""; };
  switch (op % 8) {
    case 0:
      Both(
          a, twin, [&](CTxt& t, CTxt& s) { t.AddTxt(arg(s)); }, "CTxt::AddTxt of itself");
      break;
    case 1:
      Both(
          a, twin, [&](CTxt& t, CTxt& s) { t.InsertAt(pos, arg(s)); }, "CTxt::InsertAt of itself");
      break;
    case 2:
      Both(
          a, twin, [&](CTxt& t, CTxt& s) { t.SetTxt(arg(s)); }, "CTxt::SetTxt of itself");
      break;
    case 3:
      Both(
          a, twin, [&](CTxt& t, CTxt& s) { t.ReplaceInText(arg(s), s.GetData()); }, "CTxt::ReplaceInText of itself");
      break;
    case 4:
      Both(
          a, twin, [&](CTxt& t, CTxt& s) { t.GetField(arg(s), ',', 1); }, "CTxt::GetField of itself");
      break;
    case 5:
      Both(
          a, twin, [&](CTxt& t, CTxt& s) { t.Format("%s|%s", arg(s), s.GetData() ? s.GetData() : ""); },
          "CTxt::Format of itself");
      break;
    case 6:
      Both(
          a, twin, [&](CTxt& t, CTxt& s) { t.FillPlaceHolder(arg(s), 1, ','); }, "CTxt::FillPlaceHolder of itself");
      break;
    default:
      Both(
          a, twin, [&](CTxt& t, CTxt& s) { t.InsertToFn(arg(s), 1); }, "CTxt::InsertToFn of itself");
      break;
  }
  if (a.GetLength() > kMaxText) {
    a = "a,@1,b";
    twin = "a,@1,b";
  }
}

void ListOp(Input& in, CTxtList& a, CTxtList& twin) {
  const int from = Pick(in, a.m_nNumKeys);
  const int at = Pick(in, a.m_nNumKeys + 2) - 1;
  if (a.m_nNumKeys == 0 || a.m_nNumKeys >= kMaxItems) return;
  Both(
      a, twin, [&](CTxtList& l, CTxtList& s) { l.Add(s.GetAt(from), at); }, "CTxtList::Add of its own key");
}

void ArrayOp(Input& in, CTxtArray& a, CTxtArray& twin) {
  const std::uint8_t op = in.Byte();
  const int n = a.GetSize();
  const int i = Pick(in, n), j = Pick(in, n + 3);
  if (n >= kMaxItems) {
    a.RemoveAll();
    twin.RemoveAll();
    a.Add("k|v,w");
    twin.Add("k|v,w");
    return;
  }
  auto line = [i](CTxtArray& s) { return s.GetAtTxt(i); };
  switch (op % 8) {
    case 0:
      Both(
          a, twin, [&](CTxtArray& t, CTxtArray& s) { t.Add(line(s)); }, "CTxtArray::Add of a line");
      break;
    case 1:
      Both(
          a, twin, [&](CTxtArray& t, CTxtArray& s) { t.Insert(j, line(s)); }, "CTxtArray::Insert of a line");
      break;
    case 2:
      Both(
          a, twin, [&](CTxtArray& t, CTxtArray& s) { t.SetAt(j, line(s)); }, "CTxtArray::SetAt of a line");
      break;
    case 3:
      Both(
          a, twin, [&](CTxtArray& t, CTxtArray& s) { t.SetValue(line(s), s.GetAtTxt(j)); },
          "CTxtArray::SetValue of lines");
      break;
    case 4:
      Both(
          a, twin, [&](CTxtArray& t, CTxtArray& s) { t.LoadFromTxt(line(s)); }, "CTxtArray::LoadFromTxt of a line");
      break;
    case 5:
      Both(
          a, twin, [&](CTxtArray& t, CTxtArray& s) { t.LoadFromFields(line(s), ',', j % 2); },
          "CTxtArray::LoadFromFields of a line");
      break;
    case 6:
      Both(
          a, twin, [&](CTxtArray& t, CTxtArray& s) { t.LoadFromTxtArray(&s, j % 2); },
          "CTxtArray::LoadFromTxtArray of itself");
      break;
    default:
      if (!a.GetAt(j)) return;
      // The key is the line that receives the value.
      Both(
          a, twin, [&](CTxtArray& t, CTxtArray& s) { t.FindValueReset(s.GetAtTxt(j), *t.GetAt(j), 1); },
          "CTxtArray::FindValueReset into the key's line");
      break;
  }
}

void SetOp(Input& in, CDataValueSet& a, CDataValueSet& twin) {
  const std::uint8_t op = in.Byte();
  const int n = a.GetNumVal();
  if (n == 0) return;
  const int from = Pick(in, n);
  const int to = op & 0x80 ? n : Pick(in, n + 1200);
  if (to >= kMaxItems) return;
  auto value = [from](CDataValueSet& s) { return s.GetVal(static_cast<unsigned long>(from)); };
  switch (op % 4) {
    case 0:
      Both(
          a, twin, [&](CDataValueSet& t, CDataValueSet& s) { t.SetVal(value(s), to); }, "CDataValueSet::SetVal");
      break;
    case 1:
      Both(
          a, twin,
          [&](CDataValueSet& t, CDataValueSet& s) { t.SetDTVal(s.GetValDT(static_cast<unsigned long>(from)), to); },
          "CDataValueSet::SetDTVal");
      break;
    case 2: {
      const CDataValue* v = value(a);
      // A short text of eight characters has no terminator: not a C text.
      if (!v->GetValTxtPtr() || (!v->IsTextRam() && v->m_wLen == 8)) return;
      Both(
          a, twin, [&](CDataValueSet& t, CDataValueSet& s) { t.SetTxtVal(value(s)->GetValTxtPtr(), to); },
          "CDataValueSet::SetTxtVal");
      break;
    }
    default:
      Both(
          a, twin, [&](CDataValueSet& t, CDataValueSet& s) { s.CalcValueVariationsFltNoSort(&t); },
          "CDataValueSet::CalcValueVariationsFltNoSort into itself");
      break;
  }
}

// `n` values of four kinds; 990 ... 1000 of them, so the next ten at most grow the array.
void FillSet(int n, CDataValueSet& s) {
  karvel::CNVXDateTime day;
  day.SetDT(20240305u, 103000u);
  for (int i = 0; i < n; ++i) {
    switch (i % 4) {
      case 0: s.AddFloatVal(static_cast<float>(i % 7)); break;
      case 1: s.AddTxt(("t" + std::to_string(i % 5)).c_str()); break;
      case 2: s.AddTxt(("a long text of its own, number " + std::to_string(i)).c_str()); break;
      default: s.AddDTVal(&day); break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  CTxt text("a,@1,b"), textTwin("a,@1,b");
  CTxtList list, listTwin;
  for (CTxtList* l : {&list, &listTwin}) {
    l->SetInit(8, 4, 4);
    for (const char* k : {"alpha", "be ta", "c", "delta"}) l->Add(k, -1);
  }
  CTxtArray lines, linesTwin;
  for (CTxtArray* a : {&lines, &linesTwin})
    for (const char* l : {"k|val", "k", "l2", "x\r\ny\nz", " a, b ,,c", "l5", "l6", "l7", "l8", "l9"}) a->Add(l);
  CDataValueSet set, setTwin;
  const int fill = 990 + in.Byte() % 11;
  for (CDataValueSet* s : {&set, &setTwin}) FillSet(fill, *s);
  for (int k = 0; k < 64 && in.Byte() != 0xFF; ++k) {
    switch (in.Byte() % 4) {
      case 0: TextOp(in, text, textTwin); break;
      case 1: ListOp(in, list, listTwin); break;
      case 2: ArrayOp(in, lines, linesTwin); break;
      default: SetOp(in, set, setTwin); break;
    }
  }
  return 0;
}
