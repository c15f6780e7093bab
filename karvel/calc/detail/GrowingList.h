// Room in the pointer lists of the calc layer that grow by one element at a
// time for the life of their object (series values, points). Internal:
// included by calc/*.cpp only.
#pragma once

#include <algorithm>
#include <climits>

#include "karvel/text/SPtrArray.h"

namespace karvel::detail {

// Makes room in a full `list` for as many elements again as it holds. A
// list grows by a fixed step of its own (Init calls set one): on a long
// series every step would copy the whole list again. When the room cannot
// be had, the list's Add grows it by its step as before.
inline void MakeRoomToDouble(SPtrArray& list) {
  const int count = list.GetSize();
  if (count > 0 && count == list.m_nMaxCount) list.SetSize(static_cast<int>(std::min<long long>(count * 2LL, INT_MAX)));
}

}  // namespace karvel::detail
