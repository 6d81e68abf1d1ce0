// What a menu handle stands for.
#pragma once

#include <platform/user.h>

#include <string>
#include <vector>

namespace orv::user::gui {

struct MenuItem {
  UINT flags = 0;  // MF_* state and kind bits
  UINT id = 0;     // 0xFFFFFFFF for a popup
  HMENU popup = nullptr;
  std::string text;
};

struct MenuRecord {
  bool popup = false;   // made by CreatePopupMenu
  bool system = false;  // a window's system menu
  std::vector<MenuItem> items;
};

// An item by position in a menu.
struct ItemRef {
  HMENU menu = nullptr;
  int index = -1;
};

// MF_BYPOSITION: the item at `item` of `menu`; MF_BYCOMMAND: the first item with that id,
// searching the popups depth first.
ItemRef find_item(HMENU menu, UINT item, UINT flags);
MenuItem* item_of(const ItemRef& ref);

}  // namespace orv::user::gui
