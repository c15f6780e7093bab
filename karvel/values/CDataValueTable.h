// CDataValueTable: value sets under typed field descriptions and X ranges.
//
// Two uses. As a record table each set is one row and each field a column,
// and SaveToFile writes the rows as a fixed-width comma-separated text file
// (values/TableRows.h gives the cell rules). As a series table set 0 holds X
// values, set 1 Y values and an optional set 2 a series number;
// CalcValueVariationsFlt condenses it into averaged points and SortY orders
// the points by Y.
//
// A field descriptor is the text "name\ttype\twidth\tdecimals"; the fourth
// number is the decimals of float and double fields and the text format of
// date fields. Sets added without a name are named "%07d" of their position
// counted from 1. The table owns its sets.
//
// Files: written in binary mode with CR LF line ends and locale-free numbers,
// so the same table gives the same bytes on every build.
#pragma once

#include "karvel/Export.h"
#include "karvel/compat/CTypedPtrArray.h"
#include "karvel/text/CTxt.h"
#include "karvel/text/CTxtArray.h"
#include "karvel/text/SPtrArray.h"
#include "karvel/values/CDataValueSet.h"

namespace karvel {

// The type of a field.
enum DataValType : int {
  DVT_NONE = 0,
  DVT_TEXT = 1,
  DVT_INT = 2,
  DVT_FLOAT = 3,
  DVT_DOUBLE = 4,
  DVT_DATE = 5,
};

class KARVEL_API CDataValueTable {
 public:
  CDataValueTable() = default;
  ~CDataValueTable();
  CDataValueTable(const CDataValueTable&) = delete;
  CDataValueTable& operator=(const CDataValueTable&) = delete;

  // ReleaseSet then ReleaseFld; the X ranges stay.
  void Release();
  // Destroys every set; the set array becomes empty.
  void ReleaseSet();
  // Removes every field descriptor.
  void ReleaseFld();
  int GetNumSet() const { return m_arrSets.GetSize(); }
  int GetNumFld() const { return m_arrFld.GetSize(); }
  CTypedPtrArray<SPtrArray, CDataValueSet*>* GetSetArray() { return &m_arrSets; }
  // Set `i`; null outside 0 ... count - 1.
  CDataValueSet* GetSet(int i) const;
  // Descriptor of field `i`; null outside 0 ... count - 1.
  const char* GetFld(int i) const;
  // Index of the first field whose name equals `name` as a whole, ignoring
  // case; -1 when none (or `name` is null).
  int FindFld(const char* name) const;
  // Appends a field; its index. -1 for a name already there (logged
  // "Duplicate Table Field %s (Fld#%d)" under "DataTable", the fields
  // unchanged); -2 for a null name or one holding a tab, CR or LF, which
  // the descriptor cannot carry.
  int AddFld(const char* name, DataValType type, int width, int decimals);
  // The first set whose name equals `name` as a whole, ignoring case; null when none.
  CDataValueSet* FindSet(const char* name) const;
  // An existing set of that name, else a new empty set with it, appended. A
  // null name: a new set named by its position ("0000003").
  CDataValueSet* AddSet(const char* name);
  // Appends the float range (lo, hi) to the X ranges; their number.
  int AddXRange(float lo, float hi);
  // The bounds of X range `i` (1e9 for a value that is not a float range)
  // and 0; -1 when there is no X range `i`.
  int GetXRange(int i, float* lo, float* hi) const;
  // Orders the points (X value, X range, Y value) by Y, ascending or with
  // `descending` 1 descending, and writes them back by position. 0; -1 when
  // the table does not have exactly two sets.
  int SortY(int descending);
  // Condenses this series table into `out` (averaged points per distinct X
  // value, per group of X values, or per series and X bucket). The number of
  // points, or with `err` set and `out` untouched:
  //   -1 fewer than two sets, -2 field 0 or 1 not a float field, -3 X and Y
  //   of different lengths, -4 series mode with a `count` below 1, -5 `out`
  //   null or this table itself.
  int CalcValueVariationsFlt(CDataValueTable* out, CTxt& err, int count);
  // Appends one line per set to the file in place, in one write
  // (platform/AppendFile.h: appenders take turns, a line torn by a killed
  // save is cut off first), and to a new or empty file the header line
  // first; the folders of the path are made. 0; 1 when there are no sets
  // (nothing written); -1 when the file cannot be opened ("Cannot open %s
  // (%s)"); -2 when not all of it could be written ("Cannot write %s (%s)").
  int SaveToFile(const char* path, CTxt& err);

  CTypedPtrArray<SPtrArray, CDataValueSet*> m_arrSets;
  CDataValueSet m_setXRange;
  CTxtArray m_arrFld;

 private:
  // The type number of field `i`; 0 for a field that is not there.
  int FieldType(int i) const;
};

}  // namespace karvel
