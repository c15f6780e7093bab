/*
 * Keeps submenus in the order they were added; TrackPopupMenu reports that nothing was shown.
 */
#include "karvel/compat/CMenu.h"

namespace karvel {

CMenu* CMenu::GetSubMenu(int pos) const {
  if (pos < 0 || static_cast<std::size_t>(pos) >= m_arrSub.size()) return nullptr;
  return m_arrSub[static_cast<std::size_t>(pos)].get();
}

CMenu* CMenu::AddSubMenu(std::unique_ptr<CMenu> sub) {
  m_arrSub.push_back(std::move(sub));
  // Stays valid as more are added, since the vector moves only the owning pointers.
  return m_arrSub.back().get();
}

int CMenu::TrackPopupMenu(unsigned, int, int, void*) { return 0; }

}  // namespace karvel
