// CMenu: a menu with submenus, shown as a pop-up at a point. The base class
// holds its submenus and shows nothing; the library's windows derive from it
// where a system menu is at hand, and tests record the calls.
#pragma once

#include <memory>
#include <vector>

#include "karvel/Export.h"

namespace karvel {

class KARVEL_API CMenu {
 public:
  virtual ~CMenu() = default;
  // The submenu at `pos`, or null; owned by this menu.
  virtual CMenu* GetSubMenu(int pos) const;
  // Appends a submenu that this menu owns; returns it.
  CMenu* AddSubMenu(std::unique_ptr<CMenu> sub);
  // Shows the menu at (x, y) with `flags`, owned by the window `owner`;
  // nonzero when it was shown.
  virtual int TrackPopupMenu(unsigned flags, int x, int y, void* owner);

 private:
  std::vector<std::unique_ptr<CMenu>> m_arrSub;
};

}  // namespace karvel
