// Menus as data: items, popups, the menu bar, the system menu and menu resources.
#include <platform/user.h>
#include <platform/user_resources.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "user/copy_text.h"
#include "user/gui.h"
#include "user/menu_record.h"
#include "user/resource_names.h"
#include "user/window_frame.h"

namespace orv::user::gui {

namespace {

// Menus live in one process-wide table keyed by handle, and a handle is just a number that
// find_menu turns into a record or null. Submenus are stored as handles too, so a menu tree is
// walked through the table and a destroyed popup is simply not found. Item calls resolve in two
// steps: find_item gives a menu and index, then item_of gives the item itself. That pointer holds
// only until the menu's item list changes or the menu is destroyed. Resource menus are checked
// once on registration and built afresh through AppendMenu on each LoadMenu.
struct Menus {
  std::map<std::uintptr_t, std::unique_ptr<MenuRecord>> live;
  std::uintptr_t next = 0x3E0000;  // never reused, apart from the other handles
};

Menus& menus() {
  static Menus m;
  return m;
}

struct MenuResource {
  ResourceName name;
  std::vector<resources::MenuItemDef> items;
  // The items point into these strings, so the list must not grow or be copied elsewhere once the
  // pointers are set.
  std::vector<std::string> texts;  // the copies the items point into
};

// The list is constructed on first call, so registration also works from static initialisers in
// other source files.
std::vector<std::unique_ptr<MenuResource>>& menu_resources() {
  static std::vector<std::unique_ptr<MenuResource>> r;
  return r;
}

HMENU new_menu(bool popup) {
  Menus& m = menus();
  std::uintptr_t id = m.next;
  // Handles run 0x3E0000, 0x3E0010, 0x3E0020. As none comes back, a stale handle fails its lookup
  // instead of reaching a newer menu.
  m.next += 0x10;
  auto record = std::make_unique<MenuRecord>();
  record->popup = popup;
  m.live[id] = std::move(record);
  return reinterpret_cast<HMENU>(id);
}

constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE;

MenuItem make_item(UINT flags, std::uintptr_t item, LPCSTR text) {
  MenuItem m;
  // Only state and kind are stored. Lookup flags such as MF_BYPOSITION, which callers pass in the
  // same word, are dropped here.
  m.flags = flags & (kStateBits | MF_POPUP | MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP | MF_BITMAP |
                     MF_OWNERDRAW);
  if (flags & MF_POPUP) {
    m.popup = reinterpret_cast<HMENU>(item);
    m.id = 0xFFFFFFFFu;
  } else {
    // Command ids are 16 bits wide, so 0x1F060 is stored as 0xF060. find_item masks the wanted id
    // the same way, and both must agree.
    m.id = static_cast<UINT>(item & 0xFFFF);
  }
  // For separators, bitmaps and owner-drawn items the text argument need not point to a string, so
  // it is not read.
  if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text != nullptr) m.text = text;
  return m;
}

void destroy_record(HMENU menu) {
  Menus& m = menus();
  auto it = m.live.find(reinterpret_cast<std::uintptr_t>(menu));
  if (it == m.live.end()) return;
  // The record leaves the table before its popups are visited. A menu reached again through a
  // cycle or a second parent is then not found, which ends the recursion, while the local owner
  // keeps the item list alive for the loop.
  std::unique_ptr<MenuRecord> doomed = std::move(it->second);
  m.live.erase(it);
  for (const MenuItem& item : doomed->items) {
    if (item.popup != nullptr) destroy_record(item.popup);
  }
}

// Builds the menu of a resource from `at`; returns one past the level's last item.
std::size_t build(HMENU menu, const std::vector<resources::MenuItemDef>& items, std::size_t at) {
  // The list is flat: a popup's children follow it directly, and the position is handed back up
  // through the return value. For File (popup), Open, Exit (end), Help (end), the top level reads
  // File at 0, the nested call takes 1 and 2 and returns 3, and Help then ends the top level at 4.
  while (at < items.size()) {
    const resources::MenuItemDef& def = items[at++];
    const UINT flags = def.flags & ~MF_END;
    if (flags & MF_POPUP) {
      HMENU popup = new_menu(true);
      at = build(popup, items, at);
      AppendMenu(menu, flags, reinterpret_cast<std::uintptr_t>(popup), def.text);
    } else {
      AppendMenu(menu, flags, def.id, def.text);
    }
    // The raw flags are tested, since MF_END was masked out of the copy. For a popup this comes
    // after its children, because its own MF_END closes the level it sits in, not the one below.
    if (def.flags & MF_END) return at;
  }
  return at;
}

// Checks that every level ends with MF_END and that nothing follows the last one.
bool well_formed(std::span<const resources::MenuItemDef> items) {
  std::size_t at = 0;
  // The lambda receives itself as an argument in order to recurse, and all levels advance the same
  // position. A popup with nothing after it fails, as its child level runs out before an MF_END.
  auto level = [&](auto&& self) -> bool {
    while (at < items.size()) {
      const auto& def = items[at++];
      if ((def.flags & MF_POPUP) && !self(self)) return false;
      if (def.flags & MF_END) return true;
    }
    return false;
  };
  // The walk must run before the position is compared. With two items that both carry MF_END it
  // stops at 1 of 2, so the list is rejected.
  return !items.empty() && level(level) && at == items.size();
}

}  // namespace

// The table keeps ownership; the returned pointer dies with destroy_record. Null is never a key,
// so a null handle gives null.
MenuRecord* find_menu(HMENU menu) {
  auto& live = menus().live;
  auto it = live.find(reinterpret_cast<std::uintptr_t>(menu));
  return it == live.end() ? nullptr : it->second.get();
}

// By position only the given menu is searched. By command the search goes into popups, so the
// returned menu may be a submenu, and callers must use it rather than the one they passed.
ItemRef find_item(HMENU menu, UINT item, UINT flags) {
  MenuRecord* m = find_menu(menu);
  if (m == nullptr) return {};
  if (flags & MF_BYPOSITION) {
    if (item >= m->items.size()) return {};
    return ItemRef{menu, static_cast<int>(item)};
  }
  for (std::size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& it = m->items[i];
    // Popups and separators never match by command; otherwise a separator added with id 0 would
    // answer for command 0.
    if (it.popup == nullptr && !(it.flags & MF_SEPARATOR) && it.id == (item & 0xFFFF)) return ItemRef{menu, static_cast<int>(i)};
  }
  // Popups are searched in a second pass, so an item directly in this menu wins over one with the
  // same id deeper down.
  for (const MenuItem& it : m->items) {
    if (it.popup != nullptr) {
      if (ItemRef found = find_item(it.popup, item, flags); found.menu != nullptr) return found;
    }
  }
  return {};
}

MenuItem* item_of(const ItemRef& ref) {
  MenuRecord* m = find_menu(ref.menu);
  // The sign is tested before the cast, which would turn a negative index into a huge one.
  if (m == nullptr || ref.index < 0 || static_cast<std::size_t>(ref.index) >= m->items.size()) return nullptr;
  return &m->items[static_cast<std::size_t>(ref.index)];
}

// The bar takes space only while the menu is alive, so a window whose menu was destroyed gets 0.
int menu_bar_height(HWND hwnd) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr || (w->style & WS_CHILD) || find_menu(w->menu) == nullptr) return 0;
  return kMenuBand + 1;
}

bool menu_has_item(HMENU menu, UINT id) { return find_item(menu, id, MF_BYCOMMAND).menu != nullptr; }

// A missing item and a disabled one both give false; the optional found flag tells them apart.
bool menu_item_enabled(HMENU menu, UINT id, bool* found) {
  MenuItem* item = item_of(find_item(menu, id, MF_BYCOMMAND));
  if (found != nullptr) *found = item != nullptr;
  return item != nullptr && !(item->flags & (MF_GRAYED | MF_DISABLED));
}

// Unlike GetSystemMenu, this never creates the menu.
HMENU existing_system_menu(HWND hwnd) {
  WindowRecord* w = find_window(hwnd);
  return w != nullptr && find_menu(w->system_menu) != nullptr ? w->system_menu : nullptr;
}

void update_system_menu(HWND hwnd, HMENU menu) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr) return;
  const bool iconic = w->iconic;
  // Minimised takes precedence: with both flags set, Restore, Move and possibly Maximize are
  // enabled, while Size and Minimize are grayed.
  const bool zoomed = w->maximized && !iconic;
  // The result is ignored on purpose of lookup: the short system menu has no Size, Minimize,
  // Maximize or Restore, and setting those changes nothing.
  auto set = [&](UINT id, bool enabled) { EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED)); };
  set(SC_RESTORE, iconic || zoomed);
  set(SC_MOVE, !zoomed);
  set(SC_SIZE, (w->style & WS_THICKFRAME) && !iconic && !zoomed);
  set(SC_MINIMIZE, (w->style & WS_MINIMIZEBOX) && !iconic);
  set(SC_MAXIMIZE, (w->style & WS_MAXIMIZEBOX) && !zoomed);
  const bool no_close = w->window_class != nullptr && (w->window_class->style & CS_NOCLOSE);
  set(SC_CLOSE, !no_close);
}

void destroy_window_menus(HWND hwnd) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr) return;
  if (!(w->style & WS_CHILD) && find_menu(w->menu) != nullptr) destroy_record(w->menu);
  if (find_menu(w->system_menu) != nullptr) destroy_record(w->system_menu);
  w->system_menu = nullptr;
}

}  // namespace orv::user::gui

namespace gui = orv::user::gui;

bool orv::resources::register_menu(HINSTANCE instance, LPCSTR name, std::span<const MenuItemDef> items) {
  auto key = orv::user::ResourceName::of(instance, name);
  // The structure check happens here, which lets build rely on every level being closed.
  if ((!key.numeric && key.name.empty()) || !gui::well_formed(items)) return false;
  auto& all = gui::menu_resources();
  for (auto& r : all) {
    // The first registration under a name stays in force.
    if (r->name == key) return false;
  }
  auto res = std::make_unique<gui::MenuResource>();
  res->name = key;
  res->texts.reserve(items.size());
  for (const MenuItemDef& def : items) {
    res->texts.emplace_back(def.text != nullptr ? def.text : "");
    res->items.push_back(def);
  }
  // Pointers are taken only after all strings are in place. A short string may keep its characters
  // inside the string object, so moving it would leave them dangling. Items without text keep
  // their null.
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].text != nullptr) res->items[i].text = res->texts[i].c_str();
  }
  all.push_back(std::move(res));
  return true;
}

HMENU CreateMenu() { return gui::new_menu(false); }
HMENU CreatePopupMenu() { return gui::new_menu(true); }

BOOL DestroyMenu(HMENU menu) {
  if (gui::find_menu(menu) == nullptr) return FALSE;
  // Parents and windows still holding the handle are not updated; their later lookups find
  // nothing.
  gui::destroy_record(menu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return gui::find_menu(menu) != nullptr ? TRUE : FALSE; }

BOOL AppendMenu(HMENU menu, UINT flags, std::uintptr_t item, LPCSTR text) {
  gui::MenuRecord* m = gui::find_menu(menu);
  if (m == nullptr) return FALSE;
  if ((flags & MF_POPUP) && gui::find_menu(reinterpret_cast<HMENU>(item)) == nullptr) return FALSE;
  m->items.push_back(gui::make_item(flags, item, text));
  return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, std::uintptr_t item, LPCSTR text) {
  if ((flags & MF_POPUP) && gui::find_menu(reinterpret_cast<HMENU>(item)) == nullptr) return FALSE;
  if (flags & MF_BYPOSITION) {
    gui::MenuRecord* m = gui::find_menu(menu);
    if (m == nullptr) return FALSE;
    // Any position past the end is clamped, so 9 in a three-item menu becomes 3.
    const std::size_t at = std::min<std::size_t>(position, m->items.size());  // -1 appends
    m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), gui::make_item(flags, item, text));
    return TRUE;
  }
  // The new item goes before the match, in whichever submenu holds it. Without a match it is
  // appended to the menu passed in.
  gui::ItemRef ref = gui::find_item(menu, position, MF_BYCOMMAND);
  gui::MenuRecord* m = gui::find_menu(ref.menu);
  if (m == nullptr) return AppendMenu(menu, flags, item, text);
  m->items.insert(m->items.begin() + ref.index, gui::make_item(flags, item, text));
  return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, std::uintptr_t item, LPCSTR text) {
  gui::MenuItem* target = gui::item_of(gui::find_item(menu, position, flags));
  if (target == nullptr) return FALSE;
  // Checked before the item is overwritten, so a failed call leaves it as it was.
  if ((flags & MF_POPUP) && gui::find_menu(reinterpret_cast<HMENU>(item)) == nullptr) return FALSE;
  *target = gui::make_item(flags, item, text);
  return TRUE;
}

static BOOL remove_item(HMENU menu, UINT position, UINT flags, bool destroy_popup) {
  gui::ItemRef ref = gui::find_item(menu, position, flags);
  gui::MenuRecord* m = gui::find_menu(ref.menu);
  if (m == nullptr) return FALSE;
  // The handle is read before the erase, which destroys the item. Command lookups skip popups, so
  // a popup is removed only by position; RemoveMenu leaves it alive for the caller.
  HMENU popup = m->items[static_cast<std::size_t>(ref.index)].popup;
  m->items.erase(m->items.begin() + ref.index);
  if (destroy_popup && popup != nullptr) gui::destroy_record(popup);
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return remove_item(menu, position, flags, true); }
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return remove_item(menu, position, flags, false); }

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  gui::MenuItem* target = gui::item_of(gui::find_item(menu, item, flags));
  if (target == nullptr) return 0xFFFFFFFFu;
  const DWORD previous = target->flags & MF_CHECKED;
  target->flags = (flags & MF_CHECKED) ? (target->flags | MF_CHECKED) : (target->flags & ~MF_CHECKED);
  return previous;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  gui::MenuItem* target = gui::item_of(gui::find_item(menu, item, flags));
  if (target == nullptr) return -1;
  const BOOL previous = static_cast<BOOL>(target->flags & (MF_GRAYED | MF_DISABLED));
  // Both bits are replaced together, so MF_ENABLED, which is zero, clears them.
  target->flags = (target->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return previous;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  gui::MenuItem* target = gui::item_of(gui::find_item(menu, item, flags));
  if (target == nullptr) return 0xFFFFFFFFu;
  UINT state = target->flags & (gui::kStateBits | MF_SEPARATOR | MF_POPUP | MF_MENUBARBREAK | MF_MENUBREAK);
  if (gui::MenuRecord* popup = gui::find_menu(target->popup)) {
    // For a popup the low byte keeps flags and the item count sits above it: three items give
    // 0x300 plus the flags.
    state = (state & 0xFF) | (static_cast<UINT>(popup->items.size()) << 8);
  }
  return state;
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
  gui::MenuItem* target = gui::item_of(gui::find_item(menu, item, flags));
  if (target == nullptr) return 0;
  return orv::user::copy_text(target->text, buffer, size);
}

HMENU GetSubMenu(HMENU menu, int position) {
  gui::MenuItem* target = gui::item_of(gui::ItemRef{gui::find_menu(menu) ? menu : nullptr, position});
  return target != nullptr ? target->popup : nullptr;
}

int GetMenuItemCount(HMENU menu) {
  gui::MenuRecord* m = gui::find_menu(menu);
  // An empty menu gives 0, an unknown handle -1.
  return m != nullptr ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  gui::MenuItem* target = gui::item_of(gui::ItemRef{gui::find_menu(menu) ? menu : nullptr, position});
  if (target == nullptr || target->popup != nullptr) return 0xFFFFFFFFu;
  return target->id;
}

HMENU GetMenu(HWND hwnd) {
  orv::user::WindowRecord* w = orv::user::find_window(hwnd);
  if (w == nullptr || (w->style & WS_CHILD)) return nullptr;
  return w->menu;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  orv::user::WindowRecord* w = orv::user::find_window(hwnd);
  if (w == nullptr || (w->style & WS_CHILD)) return FALSE;
  if (menu != nullptr && gui::find_menu(menu) == nullptr) return FALSE;
  // Stored before frame_changed, so a bar height computed from there on reflects the new menu.
  // Null detaches the bar, and the previous menu is not destroyed.
  w->menu = menu;
  gui::frame_changed(hwnd);
  return TRUE;
}

BOOL DrawMenuBar(HWND hwnd) {
  orv::user::WindowRecord* w = orv::user::find_window(hwnd);
  if (w == nullptr) return FALSE;
  // Nothing is drawn here; the frame is only marked as pending.
  w->frame_pending = true;
  return TRUE;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  orv::user::WindowRecord* w = orv::user::find_window(hwnd);
  if (w == nullptr) return nullptr;
  // Reverting discards the customised menu and returns null; the next call without revert builds a
  // fresh one.
  if (revert) {
    if (gui::find_menu(w->system_menu) != nullptr) gui::destroy_record(w->system_menu);
    w->system_menu = nullptr;
    return nullptr;
  }
  if (gui::find_menu(w->system_menu) == nullptr) {
    HMENU menu = gui::new_menu(true);
    gui::find_menu(menu)->system = true;
    // Any one of the three styles brings the full set; without them only Move, a separator and
    // Close remain. Graying by window state is left to update_system_menu.
    const bool sizable = (w->style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0;
    if (sizable) AppendMenu(menu, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenu(menu, MF_STRING, SC_MOVE, "&Move");
    if (sizable) {
      AppendMenu(menu, MF_STRING, SC_SIZE, "&Size");
      AppendMenu(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
      AppendMenu(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    }
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    w->system_menu = menu;
  }
  return w->system_menu;
}

HMENU LoadMenu(HINSTANCE instance, LPCSTR name) {
  auto key = orv::user::ResourceName::of(instance, name);
  for (auto& r : gui::menu_resources()) {
    if (!(r->name == key)) continue;
    // Each load makes an independent tree, so changes to one do not reach another or the resource.
    HMENU menu = CreateMenu();
    gui::build(menu, r->items, 0);
    return menu;
  }
  return nullptr;
}
