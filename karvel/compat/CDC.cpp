/*
 * Tracks only the current position; LineTo reports success after merely moving it.
 */
#include "karvel/compat/CDC.h"

namespace karvel {

CPoint CDC::MoveTo(int x, int y) {
  const CPoint previous = m_ptCurrent;
  m_ptCurrent = {x, y};
  return previous;
}

int CDC::LineTo(int x, int y) {
  m_ptCurrent = {x, y};
  return 1;
}

}  // namespace karvel
