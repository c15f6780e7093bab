/*
 * Holds a table as field descriptors, value sets and a separate list of X ranges, computes on it
 * and appends it to a file. The sets play two parts: SortY and CalcValueVariationsFlt read them as
 * columns, while SaveToFile writes each set as one row. The table owns its sets, so a pointer from
 * AddSet, GetSet or FindSet dies with ReleaseSet. Release leaves the X ranges alone, which is why
 * CalcValueVariationsFlt clears those of its output separately.
 */
#include "karvel/values/CDataValueTable.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "karvel/base/FileHelpers.h"
#include "karvel/base/FileQuery.h"
#include "karvel/base/Log.h"
#include "karvel/base/Settings.h"
#include "karvel/platform/AppendFile.h"
#include "karvel/text/detail/NoCaseFinder.h"
#include "karvel/values/detail/TableRows.h"

namespace karvel {
namespace {

// Rows are handed to the file in blocks of about this size.
constexpr std::size_t kWriteChunk = 1 << 20;

constexpr float kNoValue = CDataValue::kNoValue;

std::string_view FieldName(const char* descriptor) {
  std::string_view d(descriptor ? descriptor : "");
  return d.substr(0, d.find('\t'));
}

bool EqualNoCase(std::string_view a, const char* b) {
  const std::size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (FoldLower(a[i]) != FoldLower(b[i])) return false;
  return true;
}

// Running float mean; 1e9 without any value.
struct Mean {
  float sum = 0.0f;
  int n = 0;
  void Add(float v) {
    sum += v;
    ++n;
  }
  float Get() const { return n ? sum / static_cast<float>(n) : kNoValue; }
};

}  // namespace

CDataValueTable::~CDataValueTable() { Release(); }

void CDataValueTable::Release() {
  ReleaseSet();
  ReleaseFld();
}

void CDataValueTable::ReleaseSet() {
  for (int i = 0; i < m_arrSets.GetSize(); ++i) delete m_arrSets.GetAt(i);
  m_arrSets.RemoveAll();
}

void CDataValueTable::ReleaseFld() { m_arrFld.RemoveAll(); }

CDataValueSet* CDataValueTable::GetSet(int i) const {
  return i >= 0 && i < m_arrSets.GetSize() ? m_arrSets.GetAt(i) : nullptr;
}

const char* CDataValueTable::GetFld(int i) const {
  return i >= 0 && i < m_arrFld.GetSize() ? m_arrFld.GetAtTxt(i) : nullptr;
}

int CDataValueTable::FindFld(const char* name) const {
  if (!name) return -1;
  for (int i = 0; i < m_arrFld.GetSize(); ++i)
    if (EqualNoCase(FieldName(m_arrFld.GetAtTxt(i)), name)) return i;
  return -1;
}

int CDataValueTable::AddFld(const char* name, DataValType type, int width, int decimals) {
  // Tabs separate the parts of a descriptor, so a tab in the name would shift the parts behind it.
  if (!name || std::strpbrk(name, "\t\r\n")) return -2;
  if (const int at = FindFld(name); at >= 0) {
    LogTrace("DataTable", 1, "Duplicate Table Field %s (Fld#%d)", name, at);
    return -1;
  }
  CTxt d;
  d.Format("%s\t%d\t%d\t%d", name, static_cast<int>(type), width, decimals);
  return m_arrFld.Add(d);
}

CDataValueSet* CDataValueTable::FindSet(const char* name) const {
  if (!name) return nullptr;
  for (int i = 0; i < m_arrSets.GetSize(); ++i) {
    const CTxt& n = m_arrSets.GetAt(i)->m_txtName;
    if (EqualNoCase(std::string_view(n.GetData() ? n.GetData() : "", static_cast<std::size_t>(n.GetLength())), name))
      return m_arrSets.GetAt(i);
  }
  return nullptr;
}

// A name already present, ignoring case, returns the existing set with its values, so the caller
// may not assume an empty one. Null always makes a new set, named by its position: 0000001 for the
// first.
CDataValueSet* CDataValueTable::AddSet(const char* name) {
  if (name)
    if (CDataValueSet* found = FindSet(name)) return found;
  auto set = std::make_unique<CDataValueSet>();
  if (name)
    set->m_txtName = name;
  else
    set->m_txtName.Format("%07d", m_arrSets.GetSize() + 1);
  if (m_arrSets.Add(set.get()) < 0) throw std::bad_alloc();
  return set.release();
}

int CDataValueTable::AddXRange(float lo, float hi) {
  CDataValue r;
  r.SetRange(lo, hi);
  m_setXRange.AddVal(&r);
  return m_setXRange.GetNumVal();
}

int CDataValueTable::GetXRange(int i, float* lo, float* hi) const {
  if (i < 0) return -1;
  const CDataValue* v = m_setXRange.GetVal(static_cast<unsigned long>(i));
  if (!v) return -1;
  if (lo) *lo = v->GetFloatValMin();
  if (hi) *hi = v->GetFloatValMax();
  return 0;
}

int CDataValueTable::SortY(int descending) {
  if (GetNumSet() != 2) return -1;
  CDataValueSet* xs = GetSet(0);
  CDataValueSet* ys = GetSet(1);
  const int n = ys->GetNumVal();
  using Point = std::array<float, 4>;  // x, x low, x high, y
  // `order` stores the addresses of these points, so the vector must keep its size until the
  // write-back is done.
  std::vector<Point> pts(static_cast<std::size_t>(n));
  CDataValueSet order;
  for (int i = 0; i < n; ++i) {
    const auto u = static_cast<unsigned long>(i);
    Point& p = pts[u];
    p[0] = xs->GetValFloat(u);
    p[1] = p[2] = p[0];
    // GetXRange leaves both bounds untouched when there is no range i; the point then keeps its
    // own x as a range of zero width.
    GetXRange(i, &p[1], &p[2]);
    p[3] = ys->GetValFloat(u);
    order.AddPtr(p.data());
  }
  order.SortRngY();
  for (int i = 0; i < n; ++i) {
    // Only a `descending` of 1 reverses the order. For y values 3, 1, 2 the sort gives the rows 1,
    // 2, 0, read from the end as 0, 2, 1. Rows of equal y are reversed too.
    const int from = descending == 1 ? n - 1 - i : i;
    const auto* p = static_cast<const float*>(static_cast<const CDataValue*>(order.m_arrSort.GetAt(from))->GetValPtr());
    xs->SetFloatVal(p[0], i);
    ys->SetFloatVal(p[3], i);
    if (CDataValue* r = m_setXRange.GetVal(static_cast<unsigned long>(i))) r->SetRange(p[1], p[2]);
  }
  return 0;
}

int CDataValueTable::FieldType(int i) const {
  const char* d = GetFld(i);
  return d ? detail::ParseFieldDescriptor(d).type : 0;
}

// The checks come before `out` is released, so a refused call leaves its contents as they were.
// Source and output must differ because Release would delete the columns being read.
int CDataValueTable::CalcValueVariationsFlt(CDataValueTable* out, CTxt& err, int count) {
  if (!out || out == this) {
    err = "Need an output table other than the source table";
    return -5;
  }
  if (GetNumSet() < 2) {
    err = "Need a two columns Table (X,Y)";
    return -1;
  }
  if (const int t = FieldType(0); t != DVT_FLOAT) {
    err.Format("X Column needs to be a float (%d)", t);
    return -2;
  }
  if (const int t = FieldType(1); t != DVT_FLOAT) {
    err.Format("Y Column needs to be a float (%d)", t);
    return -2;
  }
  const CDataValueSet* xSet = GetSet(0);
  const CDataValueSet* ySet = GetSet(1);
  const CDataValueSet* seriesSet = GetSet(2);
  const int n = xSet->GetNumVal();
  if (ySet->GetNumVal() != n) {
    err.Format("X and X Column needs same number of values (X=%d, Y=%d)", n, ySet->GetNumVal());
    return -3;
  }
  CDataValueSet series;
  if (seriesSet) seriesSet->CalcValueVariationsFltNoSort(&series);
  // A series column with a single distinct value does not count as series mode; the rows are then
  // grouped by X.
  const bool seriesMode = series.GetNumVal() >= 2;
  if (seriesMode && count < 1) {
    err.Format("Series mode needs a count of 1 or more (%d)", count);
    return -4;
  }

  out->Release();
  out->m_setXRange.ReleaseData(0);
  out->AddFld("X", DVT_FLOAT, 6, 2);
  out->AddFld("Y", DVT_FLOAT, 6, 2);
  CDataValueSet* outX = out->AddSet("X");
  CDataValueSet* outY = out->AddSet("Y");
  CDataValueSet* outS = nullptr;
  if (seriesSet) {
    out->AddFld("Ser", DVT_FLOAT, 6, 2);
    outS = out->AddSet("Ser");
  }
  auto x = [xSet](int k) { return xSet->GetValFloat(static_cast<unsigned long>(k)); };
  auto y = [ySet](int k) { return ySet->GetValFloat(static_cast<unsigned long>(k)); };
  auto s = [seriesSet](int k) { return seriesSet->GetValFloat(static_cast<unsigned long>(k)); };

  if (seriesMode) {
    // The added one makes `count` blocks cover all rows: 10 rows and a count of 3 give v = 4 and
    // the blocks 0-3, 4-7 and 8-9.
    const int v = n / count + 1;
    const bool byRange = ReadIniYesNo("SYS", "SeriesUseValueRange", 1) != 0;
    for (int d = 0; d < series.GetNumVal(); ++d) {
      const float ser = series.GetValFloat(static_cast<unsigned long>(d));
      if (byRange) {
        int last = -1;
        for (int b = 0; b < count; ++b) {
          const int first = b == 0 ? 0 : last + 1;
          last = static_cast<int>(std::min<long long>(static_cast<long long>(b + 1) * v - 1, n - 1));
          // X is averaged over the whole block regardless of series, so each series gets the same
          // X positions. Y takes this series' rows from the entire table whose x lies between the
          // block's first and last x, which expects X to ascend. With 4 rows and a count of 3 the
          // last block is empty and both means are 1e9.
          Mean mx, my;
          for (int k = first; k <= last; ++k) mx.Add(x(k));
          if (first <= last) {
            const float lo = x(first), hi = x(last);
            for (int k = 0; k < n; ++k)
              if (s(k) == ser && x(k) >= lo && x(k) <= hi) my.Add(y(k));
          }
          outX->AddFloatVal(mx.Get());
          outY->AddFloatVal(my.Get());
          outS->AddFloatVal(ser);
        }
      } else {
        // Here both means use just the rows of this series inside the block. The loop ends with
        // the rows, so 4 rows and a count of 3 give two points per series, not three.
        for (int start = 0; start < n; start += v) {
          Mean mx, my;
          for (int k = start; k < std::min(n, start + v); ++k)
            if (s(k) == ser) {
              mx.Add(x(k));
              my.Add(y(k));
            }
          outX->AddFloatVal(mx.Get());
          outY->AddFloatVal(my.Get());
          outS->AddFloatVal(ser);
        }
      }
    }
    return outX->GetNumVal();
  }

  // Grouping: runs of equal consecutive X values.
  struct Run {
    int first, last;
  };
  std::vector<Run> runs;
  for (int k = 0; k < n; ++k) {
    // Equal values that are not adjacent stay apart: X of 1, 1, 2, 1 gives the runs 0-1, 2-2 and
    // 3-3. A NaN equals nothing and starts a run of its own.
    if (runs.empty() || !(x(k) == x(runs.back().last)))
      runs.push_back({k, k});
    else
      runs.back().last = k;
  }
  for (const Run& r : runs) {
    Mean my;
    for (int k = r.first; k <= r.last; ++k) my.Add(y(k));
    outX->AddFloatVal(x(r.first));
    outY->AddFloatVal(my.Get());
    out->AddXRange(x(r.first), x(r.first));
  }
  const int points = static_cast<int>(runs.size());
  // The points just stored are discarded and new ones averaged from the runs. 10 points and a
  // count of 4 give per = 3 and groups of 3, 3, 3 and 1.
  if (count > 2 && points > count) {
    const int per = points / count + 1;
    outX->ReleaseData(0);
    outY->ReleaseData(0);
    out->m_setXRange.ReleaseData(0);
    for (int g = 0; g < points; g += per) {
      Mean mx, my;
      float lo = x(runs[static_cast<std::size_t>(g)].first), hi = lo;
      for (int r = g; r < std::min(points, g + per); ++r) {
        const Run& run = runs[static_cast<std::size_t>(r)];
        const float rx = x(run.first);
        // X counts once per run but Y once per row: a run of X 1 with Y 2 and 4, and one of X 3
        // with Y 9, give X 2 and Y 5.
        mx.Add(rx);
        lo = std::min(lo, rx);
        hi = std::max(hi, rx);
        for (int k = run.first; k <= run.last; ++k) my.Add(y(k));
      }
      outX->AddFloatVal(mx.Get());
      outY->AddFloatVal(my.Get());
      out->AddXRange(lo, hi);
    }
  }
  return outX->GetNumVal();
}

int CDataValueTable::SaveToFile(const char* path, CTxt& err) {
  // 1 tells a table without sets apart from a completed save, which gives 0; the file is not
  // touched.
  if (GetNumSet() == 0) return 1;
  const char* name = path ? path : "";
  if (path && GetFileLength(path) <= 0) MakeDirs(path, 1);
  std::vector<detail::TableColumn> columns;
  columns.reserve(static_cast<std::size_t>(GetNumFld()));
  for (int i = 0; i < GetNumFld(); ++i) columns.push_back(detail::ParseFieldDescriptor(m_arrFld.GetAtTxt(i)));
  std::string header;
  detail::AppendTableHeader(header, columns);
  // The rows are appended in place, the header first when the file is
  // empty; a row torn by a killed save is cut off first.
  platform::AppendFile file(path, {header, true});
  std::string rows;
  for (int i = 0; i < GetNumSet() && file.IsOpen(); ++i) {
    detail::AppendTableRow(rows, columns, *m_arrSets.GetAt(i));
    // The buffer is emptied only after Add has succeeded; what remains goes out with the Add after
    // the loop.
    if (rows.size() >= kWriteChunk && file.Add(rows)) rows.clear();
  }
  const int rc = file.Add(rows) ? file.Commit() : file.Status();
  if (rc == 0) return 0;
  // The message reads errno, so no call that may change it belongs between the failure and this
  // line.
  err.Format(rc == -1 ? "Cannot open %s (%s)" : "Cannot write %s (%s)", name, std::strerror(errno));
  return rc;
}

}  // namespace karvel
