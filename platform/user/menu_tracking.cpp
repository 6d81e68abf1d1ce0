// Showing menus and choosing from them with the mouse and the keyboard. Each open popup is a
// window of its own (class "#32768", topmost, never active); one modal loop tracks them all.
#include <platform/user.h>
#include <platform/gdi.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "user/gui.h"
#include "user/menu_record.h"
#include "user/window_frame.h"

namespace orv::user::gui {

namespace {

// Lays out, paints and tracks menus opened from a menu bar, a window's system menu, a minimized
// icon or TrackPopupMenu. Each entry point fills a Tracker, sends WM_INITMENU, opens the first
// popup or selects a bar title, and calls run(). That loop captures the mouse for the owner and
// passes screen points to on_mouse() and keys to on_key(), which open and close levels or record a
// choice. The choice is posted to the owner only after the popups are gone. Painting finds the
// selection through current(), which run() sets and restores.
constexpr const char* kMenuClass = "#32768";
constexpr int kItemHeight = 18;
constexpr int kSeparatorHeight = 9;
constexpr int kMarginLeft = 18;   // room for the check mark
constexpr int kMarginRight = 18;  // room for the popup arrow
constexpr int kKeyGap = 16;
constexpr int kBarPadding = 8;

// One open popup. The item rectangles are a snapshot from layout_popup(), so code that pairs them
// with the live menu must check both sizes. A selection of -1 means no item.
struct Level {
  HMENU menu = nullptr;
  HWND window = nullptr;
  int selected = -1;
  gdi::Rect rect;  // screen
  std::vector<gdi::Rect> items;  // window coordinates
};

// The state of one menu session, living on the stack of the function that started it. levels[0] is
// the outermost popup and the last one the deepest, which is where the keyboard acts. An open
// popup other than the last has its submenu as the next level.
struct Tracker {
  HWND owner = nullptr;
  HMENU top = nullptr;
  bool system = false;
  bool right_button = false;
  HWND bar_window = nullptr;  // set while a menu bar is tracked
  int bar_selected = -1;
  std::vector<Level> levels;
  std::optional<std::pair<UINT, bool>> chosen;  // id, from a system menu
  bool done = false;
  std::optional<POINT> icon_press;  // the press on the owner's icon that opened its system menu
  LONG icon_press_time = 0;
};

// The tracker whose loop is running, or null. The entry points refuse to start while it is set,
// and the paint functions read the selection from it.
Tracker*& current() {
  static Tracker* t = nullptr;
  return t;
}

// A tab in an item's text separates the label from the shortcut shown at the right:
// "&Open\tCtrl+O" gives "&Open" and "Ctrl+O". Without a tab the whole text is the label.
std::string label_of(const std::string& text) { return text.substr(0, text.find('\t')); }
std::string key_of(const std::string& text) {
  auto tab = text.find('\t');
  return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

// Measures with the font and single-line mode used for painting, so the layout fits what is drawn.
// DT_CALCRECT draws nothing, and the old font goes back before the DC is released.
SIZE text_size(const std::string& text) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  RECT r{0, 0, 0, 0};
  DrawText(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// The mnemonic letter of an item text ("&File": 'f'), or 0.
int mnemonic_of(const std::string& text) {
  // A doubled ampersand is a literal one and is stepped over, so "Cut && &Paste" gives 'p'. The
  // bound keeps text[i + 1] valid, and an ampersand at the very end names no letter.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '&') {
      if (text[i + 1] == '&') {
        ++i;
        continue;
      }
      return std::tolower(static_cast<unsigned char>(text[i + 1]));
    }
  }
  return 0;
}

// The popup is as wide as its widest label plus its widest shortcut. With a label of 40 and no
// shortcut the rows are 18 + 40 + 18 = 76 wide; a shortcut of 30 adds 16 + 30, making 122. One
// pixel is left free on each side, so the window is 2 wider.
std::vector<gdi::Rect> layout_popup(const MenuRecord& m, SIZE* size) {
  int label_w = 0;
  int key_w = 0;
  for (const MenuItem& item : m.items) {
    if (item.flags & MF_SEPARATOR) continue;
    label_w = std::max<int>(label_w, text_size(label_of(item.text)).cx);
    std::string key = key_of(item.text);
    if (!key.empty()) key_w = std::max<int>(key_w, text_size(key).cx);
  }
  const int width = kMarginLeft + label_w + (key_w > 0 ? kKeyGap + key_w : 0) + kMarginRight;
  std::vector<gdi::Rect> rects;
  // Item, separator, item start at y = 1, 19 and 28 and end at 46, which makes the popup 47 high.
  int y = 1;
  for (const MenuItem& item : m.items) {
    int h = (item.flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
    rects.push_back({1, y, 1 + width, y + h});
    y += h;
  }
  *size = SIZE{width + 2, y + 1};
  return rects;
}

// Titles run from left to right, each as wide as its label plus 8 on both sides, in the same
// coordinates as `bar`. The last pixel row of the bar is left out of the titles.
std::vector<gdi::Rect> layout_bar(HWND hwnd, const gdi::Rect& bar) {
  std::vector<gdi::Rect> rects;
  MenuRecord* m = find_menu(GetMenu(hwnd));
  if (m == nullptr) return rects;
  int x = bar.left;
  for (const MenuItem& item : m->items) {
    int w = text_size(label_of(item.text)).cx + 2 * kBarPadding;
    rects.push_back({x, bar.top, x + w, bar.bottom - 1});
    x += w;
  }
  return rects;
}

// The bar's place relative to the window's top-left corner; callers add placed_rect() to reach
// screen coordinates.
gdi::Rect bar_rect(HWND hwnd) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr) return {};
  FrameStyle fs{w->style, w->ex_style, false, menu_bar_height(hwnd)};
  return WindowFrame(fs, w->width, w->height).menu_bar();
}

void draw_item_text(HDC dc, const MenuItem& item, const gdi::Rect& r, bool selected) {
  SetBkMode(dc, TRANSPARENT);
  // Being grayed or disabled wins over being selected in the choice of text color.
  const bool grayed = (item.flags & (MF_GRAYED | MF_DISABLED)) != 0;
  SetTextColor(dc, GetSysColor(grayed ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  // Label and shortcut share this rectangle, one aligned left and the other right; the widths from
  // layout_popup() keep them apart.
  RECT tr{r.left + kMarginLeft, r.top, r.right - kMarginRight, r.bottom};
  std::string label = label_of(item.text);
  DrawText(dc, label.c_str(), -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  std::string key = key_of(item.text);
  if (!key.empty()) DrawText(dc, key.c_str(), -1, &tr, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
}

// FillRect accepts a system color index plus one in place of a brush handle. The one keeps color 0
// from looking like a null handle.
HBRUSH sys_brush(int color) { return reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(color + 1)); }

// Finds the level that belongs to the window and draws its items. Without a running tracker
// nothing is drawn.
void paint_popup(HWND hwnd, HDC dc) {
  Tracker* t = current();
  if (t == nullptr) return;
  for (const Level& level : t->levels) {
    if (level.window != hwnd) continue;
    MenuRecord* m = find_menu(level.menu);
    if (m == nullptr) return;
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    RECT all{0, 0, level.rect.width(), level.rect.height()};
    FillRect(dc, &all, sys_brush(COLOR_MENU));
    // Both bounds are needed because the menu can have changed since the level was laid out.
    for (std::size_t i = 0; i < m->items.size() && i < level.items.size(); ++i) {
      const MenuItem& item = m->items[i];
      const gdi::Rect& r = level.items[i];
      if (item.flags & MF_SEPARATOR) {
        RECT line{r.left, r.top + r.height() / 2, r.right, r.top + r.height() / 2 + 1};
        FillRect(dc, &line, sys_brush(COLOR_MENUTEXT));
        continue;
      }
      const bool selected = static_cast<int>(i) == level.selected;
      if (selected) {
        RECT rc{r.left, r.top, r.right, r.bottom};
        FillRect(dc, &rc, sys_brush(COLOR_HIGHLIGHT));
      }
      draw_item_text(dc, item, r, selected);
      const int color = selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
      if (item.flags & MF_CHECKED) {  // a check mark
        // The short stroke goes down three columns from x + 4, and the long one then climbs five
        // from x + 7, each two pixels thick. Both stay inside the 18-pixel left margin.
        for (int k = 0; k < 3; ++k) {
          RECT a{r.left + 4 + k, r.top + 8 + k, r.left + 5 + k, r.top + 10 + k};
          FillRect(dc, &a, sys_brush(color));
        }
        for (int k = 0; k < 5; ++k) {
          RECT b{r.left + 7 + k, r.top + 9 - k, r.left + 8 + k, r.top + 11 - k};
          FillRect(dc, &b, sys_brush(color));
        }
      }
      if (item.popup != nullptr) {  // the arrow of a submenu
        const int x = r.right - 10;
        const int cy = r.top + r.height() / 2;
        // Four columns of height 7, 5, 3 and 1 around the middle of the row form a triangle that
        // points right.
        for (int k = 0; k < 4; ++k) {
          RECT a{x + k, cy - 3 + k, x + k + 1, cy + 4 - k};
          FillRect(dc, &a, sys_brush(color));
        }
      }
    }
    SelectObject(dc, old);
  }
}

LRESULT CALLBACK menu_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // A click must not take activation away from the menu's owner.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      paint_popup(hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    // paint_popup() fills the whole background itself, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

void register_menu_class() {
  // The static local makes the registration happen once, however many popups are opened.
  static const bool done = [] {
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS | CS_SAVEBITS;
    wc.lpfnWndProc = &menu_window_proc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kMenuClass;
    RegisterClass(&wc);
    return true;
  }();
  (void)done;
}

void redraw(const Level& level) { InvalidateRect(level.window, nullptr, FALSE); }

// The bar is drawn as part of the window frame, so a changed title is shown by repainting the
// frame at once.
void redraw_bar(Tracker& t) {
  if (t.bar_window == nullptr) return;
  if (WindowRecord* w = find_window(t.bar_window)) {
    w->frame_pending = true;
    paint_frame(t.bar_window);
  }
}

// Closes the levels from the deepest up until `depth` remain; 0 closes them all. A popup window
// that is already gone is just dropped from the list.
void close_from(Tracker& t, std::size_t depth) {
  while (t.levels.size() > depth) {
    if (IsWindow(t.levels.back().window)) DestroyWindow(t.levels.back().window);
    t.levels.pop_back();
  }
}

// Opens `menu` with its top-left corner at `at`, kept on the screen: `flip_x` is where it goes
// when it does not fit to the right, and `flip_y` (when given) what it sits above when it does
// not fit below; else it goes up against the screen's bottom.
void open_level(Tracker& t, HMENU menu, POINT at, int flip_x, int index_in_parent, int flip_y = -1) {
  MenuRecord* m = find_menu(menu);
  if (m == nullptr || m->items.empty()) return;
  const bool system = t.system;
  // Sent before measuring, so the owner can still add, gray or check items. Its handler may also
  // destroy the menu, which is why the record is looked up again.
  SendMessage(t.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
              MAKELPARAM(static_cast<WORD>(index_in_parent), system ? 1 : 0));
  m = find_menu(menu);
  if (m == nullptr) return;
  SIZE size{};
  Level level;
  level.menu = menu;
  level.items = layout_popup(*m, &size);
  const gdi::Rect screen = gdi::screen().bounds();
  // On a screen 640 wide, a popup of width 100 at x = 600 with flip_x 590 moves to 490. It never
  // goes left of 0.
  if (at.x + size.cx > screen.right) at.x = std::max(0, flip_x - static_cast<int>(size.cx));
  if (at.y + size.cy > screen.bottom) {
    const int height = static_cast<int>(size.cy);
    // On a screen 480 high, a popup 120 high at y = 400 does not fit. With flip_y 380 it goes to
    // 260, just above that line; with the default of -1 it goes to 360, against the bottom.
    at.y = flip_y >= height ? flip_y - height : std::max(0, screen.bottom - height);
  }
  level.rect = {at.x, at.y, at.x + size.cx, at.y + size.cy};
  register_menu_class();
  level.window = CreateWindowEx(WS_EX_TOPMOST, kMenuClass, "", WS_POPUP | WS_BORDER, at.x, at.y, size.cx, size.cy,
                                nullptr, nullptr, nullptr, nullptr);
  // paint_popup() finds a level by its window, so the level must be in the list before the window
  // is painted. Adding it can move the vector, which ends any reference to a level held by a
  // caller.
  t.levels.push_back(level);
  ShowWindow(level.window, SW_SHOWNA);
}

// Opens the submenu of the selected item of the deepest level.
void open_selected(Tracker& t) {
  Level& level = t.levels.back();
  MenuItem* item = item_of(ItemRef{level.menu, level.selected});
  if (item == nullptr || item->popup == nullptr || (item->flags & (MF_GRAYED | MF_DISABLED))) return;
  const gdi::Rect& r = level.items[static_cast<std::size_t>(level.selected)];
  // The submenu overlaps its parent by 3 pixels on either side. It starts 1 above the item because
  // its own first row begins at y = 1, so the two rows line up.
  open_level(t, item->popup, POINT{level.rect.left + r.right - 3, level.rect.top + r.top - 1}, level.rect.left + 3,
             level.selected);
  if (t.levels.size() > 1 && t.levels.back().menu == item->popup) t.levels.back().selected = -1;
}

// Switches the bar to another title: the old popups close first, then the new title is highlighted
// and its popup opened. A title that is a plain command just becomes selected. Keyboard use passes
// select_first to start on the first item, the mouse does not.
void open_bar_item(Tracker& t, int index, bool select_first) {
  close_from(t, 0);
  t.bar_selected = index;
  redraw_bar(t);
  MenuItem* item = item_of(ItemRef{t.top, index});
  if (item == nullptr) return;
  if (item->popup == nullptr) return;
  std::vector<gdi::Rect> bar = layout_bar(t.bar_window, bar_rect(t.bar_window));
  if (index < 0 || static_cast<std::size_t>(index) >= bar.size()) return;
  WindowRecord* w = find_window(t.bar_window);
  gdi::Rect placed = placed_rect(*w);
  const gdi::Rect& r = bar[static_cast<std::size_t>(index)];
  // The title ends one pixel above the bar's end, so the added 1 puts the popup directly under the
  // bar. If it does not fit, its right edge lines up with the title's.
  open_level(t, item->popup, POINT{placed.left + r.left, placed.top + r.bottom + 1}, placed.left + r.right, index);
  if (select_first && !t.levels.empty()) t.levels.back().selected = 0;
}

bool selectable(const MenuItem& item) { return !(item.flags & MF_SEPARATOR); }

// Acts on an item: a grayed one is ignored and the menu stays open, a popup opens, and a command
// is recorded and ends the loop. Nothing is sent here; run() posts the choice after closing
// everything.
void choose(Tracker& t, HMENU menu, int index) {
  MenuItem* item = item_of(ItemRef{menu, index});
  if (item == nullptr || (item->flags & (MF_GRAYED | MF_DISABLED))) return;
  if (item->popup != nullptr) {
    // Choosing a popup opens it (unless it is open already).
    if (t.levels.empty() || t.levels.back().menu == menu) {
      if (!t.levels.empty()) t.levels.back().selected = index;
      open_selected(t);
      if (!t.levels.empty()) t.levels.back().selected = 0;
    }
    return;
  }
  t.chosen = std::make_pair(item->id, t.system);
  t.done = true;
}

void move_selection(Tracker& t, int step) {
  if (t.levels.empty()) return;
  Level& level = t.levels.back();
  MenuRecord* m = find_menu(level.menu);
  if (m == nullptr || m->items.empty()) return;
  const int n = static_cast<int>(m->items.size());
  int i = level.selected;
  for (int k = 0; k < n; ++k) {
    // With no selection, Down starts at the first item and Up at the last. Otherwise the index
    // wraps: with 3 items, Up from 0 gives (0 - 1 + 3) % 3 = 2. Separators are stepped over, and
    // the loop count ends the search in a menu of nothing else.
    i = (i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n);
    if (selectable(m->items[static_cast<std::size_t>(i)])) break;
  }
  level.selected = i;
  redraw(level);
}

// The bar item whose mnemonic is `ch`, or -1.
int bar_item_of_mnemonic(const Tracker& t, int ch) {
  MenuRecord* m = find_menu(t.top);
  if (m == nullptr) return -1;
  for (std::size_t i = 0; i < m->items.size(); ++i) {
    if (mnemonic_of(m->items[i].text) == ch) return static_cast<int>(i);
  }
  return -1;
}

void select_bar_item(Tracker& t, int index) {
  t.bar_selected = index;
  redraw_bar(t);
}

// Selects a bar item and drops its popup, or chooses it when it is a command.
void open_or_choose_bar_item(Tracker& t, int index) {
  MenuItem* item = item_of(ItemRef{t.top, index});
  if (item == nullptr) return;
  if (item->popup != nullptr) {
    open_bar_item(t, index, true);
  } else {
    select_bar_item(t, index);
    choose(t, t.top, index);
  }
}

// Keys on the bar while none of its popups is down.
void on_bar_key(Tracker& t, int vk) {
  // At least 1, so the remainders below never divide by zero.
  const int n = std::max(1, GetMenuItemCount(t.top));
  switch (vk) {
    case VK_ESCAPE:
    case VK_MENU:
    case VK_F10: t.done = true; return;
    case VK_LEFT: select_bar_item(t, (t.bar_selected - 1 + n) % n); return;
    case VK_RIGHT: select_bar_item(t, (t.bar_selected + 1) % n); return;
    case VK_UP:
    case VK_DOWN:
    case VK_RETURN: open_or_choose_bar_item(t, t.bar_selected); return;
    default: break;
  }
  // Letter keys arrive as capital codes and become small letters to match mnemonic_of(); other
  // keys but digits have no mnemonic and lead to the beep.
  const int ch = (vk >= 'A' && vk <= 'Z') ? vk - 'A' + 'a' : (vk >= '0' && vk <= '9') ? vk : 0;
  const int index = ch != 0 ? bar_item_of_mnemonic(t, ch) : -1;
  if (index >= 0) {
    open_or_choose_bar_item(t, index);
  } else {
    MessageBeep(0);
  }
}

// Keys go to the bar while no popup is down, and otherwise to the deepest popup. Escape goes back
// one step at a time: submenu, parent popup, bar, end.
void on_key(Tracker& t, int vk) {
  const bool in_bar = t.bar_window != nullptr;
  if (in_bar && t.levels.empty()) {
    on_bar_key(t, vk);
    return;
  }
  switch (vk) {
    case VK_ESCAPE:
      if (t.levels.size() > 1) {
        close_from(t, t.levels.size() - 1);
      } else if (in_bar) {
        close_from(t, 0);  // back to the bar, its title still selected
        redraw_bar(t);
      } else {
        t.done = true;
      }
      return;
    case VK_UP: move_selection(t, -1); return;
    case VK_DOWN: move_selection(t, 1); return;
    case VK_RIGHT: {
      if (!t.levels.empty()) {
        MenuItem* item = item_of(ItemRef{t.levels.back().menu, t.levels.back().selected});
        if (item != nullptr && item->popup != nullptr) {
          open_selected(t);
          if (!t.levels.empty()) t.levels.back().selected = 0;
          return;
        }
      }
      // An item without a submenu sends Right on to the next title of the bar, wrapping after the
      // last one. Left does the same backwards from a first-level popup.
      if (in_bar) open_bar_item(t, (t.bar_selected + 1) % std::max(1, GetMenuItemCount(t.top)), true);
      return;
    }
    case VK_LEFT:
      if (t.levels.size() > 1) {
        close_from(t, t.levels.size() - 1);
      } else if (in_bar) {
        const int n = std::max(1, GetMenuItemCount(t.top));
        open_bar_item(t, (t.bar_selected - 1 + n) % n, true);
      }
      return;
    case VK_RETURN:
      if (!t.levels.empty()) choose(t, t.levels.back().menu, t.levels.back().selected);
      return;
    case VK_MENU:
    case VK_F10:
      t.done = true;
      return;
    default:
      break;
  }
  const int ch = (vk >= 'A' && vk <= 'Z') ? vk - 'A' + 'a' : (vk >= '0' && vk <= '9') ? vk : 0;
  if (ch == 0 || t.levels.empty()) return;
  Level& level = t.levels.back();
  MenuRecord* m = find_menu(level.menu);
  if (m == nullptr) return;
  for (std::size_t i = 0; i < m->items.size(); ++i) {
    if (mnemonic_of(m->items[i].text) == ch) {
      level.selected = static_cast<int>(i);
      // Redrawn first, because choose() may open a submenu while this popup stays in view.
      redraw(level);
      choose(t, level.menu, static_cast<int>(i));
      return;
    }
  }
}

// The level and item under a screen point: level index, item index (-1 between items).
std::optional<std::pair<std::size_t, int>> hit(const Tracker& t, POINT p) {
  // Searched from the deepest level because a submenu overlaps its parent and lies on top of it.
  for (std::size_t l = t.levels.size(); l-- > 0;) {
    const Level& level = t.levels[l];
    if (!level.rect.contains(p.x, p.y)) continue;
    for (std::size_t i = 0; i < level.items.size(); ++i) {
      if (level.items[i].offset(level.rect.left, level.rect.top).contains(p.x, p.y)) {
        return std::make_pair(l, static_cast<int>(i));
      }
    }
    return std::make_pair(l, -1);
  }
  return std::nullopt;
}

// The index of the bar title under a screen point, or -1 when no bar is tracked or the point is
// beside the titles.
int bar_item_at(const Tracker& t, POINT p) {
  if (t.bar_window == nullptr) return -1;
  WindowRecord* w = find_window(t.bar_window);
  if (w == nullptr) return -1;
  gdi::Rect placed = placed_rect(*w);
  std::vector<gdi::Rect> bar = layout_bar(t.bar_window, bar_rect(t.bar_window));
  for (std::size_t i = 0; i < bar.size(); ++i) {
    if (bar[i].offset(placed.left, placed.top).contains(p.x, p.y)) return static_cast<int>(i);
  }
  return -1;
}

// Whether a left press at `p` is the second of a double click on the icon whose system menu this is.
bool second_press_on_icon(const Tracker& t, UINT message, POINT p) {
  // The press that opened the menu may have been a non-client one, while under capture the second
  // arrives as a client press, so cook_mouse() does not pair them. The distance and time are
  // therefore compared here, with the same limits.
  if (!t.icon_press || !IsIconic(t.owner)) return false;
  if (message != WM_LBUTTONDOWN && message != WM_NCLBUTTONDOWN && message != WM_LBUTTONDBLCLK &&
      message != WM_NCLBUTTONDBLCLK) {
    return false;
  }
  const WindowRecord* w = find_window(t.owner);
  return w != nullptr && placed_rect(*w).contains(p.x, p.y) &&
         std::abs(p.x - t.icon_press->x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
         std::abs(p.y - t.icon_press->y) <= GetSystemMetrics(SM_CYDOUBLECLK) &&
         GetMessageTime() - t.icon_press_time <= static_cast<LONG>(GetDoubleClickTime());
}

// Moving or pressing selects, and releasing chooses. Popups are tried first, then the bar;
// elsewhere only a press counts, and it ends the menu.
void on_mouse(Tracker& t, UINT message, POINT p) {
  const bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_NCLBUTTONDOWN ||
                    message == WM_NCRBUTTONDOWN;
  // The right button's release chooses only if TrackPopupMenu was asked for it; its press selects
  // in any case.
  const bool up = message == WM_LBUTTONUP || (t.right_button && message == WM_RBUTTONUP) ||
                  message == WM_NCLBUTTONUP || (t.right_button && message == WM_NCRBUTTONUP);
  auto where = hit(t, p);
  if (!where) {
    const int bar_item = bar_item_at(t, p);
    if (bar_item >= 0) {
      if (t.levels.empty() && !down) {
        // On the bar with no popup down, the mouse only moves the selection.
        if (bar_item != t.bar_selected && (message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE)) {
          select_bar_item(t, bar_item);
        }
      } else if ((bar_item != t.bar_selected || t.levels.empty()) &&
                 (message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE || down)) {
        open_bar_item(t, bar_item, false);
      }
      return;
    }
    const bool double_click = message == WM_LBUTTONDBLCLK || message == WM_NCLBUTTONDBLCLK;
    if (down || double_click) {
      t.done = true;  // a press outside every menu closes them
      if (second_press_on_icon(t, message, p)) t.chosen = std::pair<UINT, bool>{SC_RESTORE, true};
    }
    return;
  }
  auto [level_index, item] = *where;
  Level& level = t.levels[level_index];
  if (message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE || down) {
    if (item != level.selected) {
      level.selected = item;
      redraw(level);
      // A new selection makes any submenu of the old one stale. Closing the deeper levels also
      // makes this level the last, which open_selected() works on. Moving within the same item
      // does nothing, so an open submenu is not rebuilt.
      close_from(t, level_index + 1);
      MenuItem* it = item_of(ItemRef{level.menu, item});
      if (it != nullptr && it->popup != nullptr) open_selected(t);
    }
    return;
  }
  if (up && item >= 0) choose(t, level.menu, item);
}

// The modal loop. It ends when a choice or cancel sets `done`, when no popup or selected title is
// left, when the owner dies, or on WM_QUIT. Callers must have opened a level or selected a title
// first, or it ends at once.
void run(Tracker& t) {
  Tracker* outer = current();
  current() = &t;
  redraw_bar(t);  // the bar paints its selected title only while its tracker is current
  // With the capture on the owner, mouse input arrives as its messages wherever the pointer is,
  // and msg.pt still gives the screen point used for hit testing.
  HWND previous_capture = SetCapture(t.owner);
  while (!t.done && (!t.levels.empty() || (t.bar_window != nullptr && t.bar_selected >= 0))) {
    MSG msg;
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      // GetMessage has consumed the quit message; posting it again lets the program's own loop end
      // too.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (!IsWindow(t.owner)) break;
    if ((msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
        (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK)) {
      on_mouse(t, msg.message, msg.pt);
    } else if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
      on_key(t, static_cast<int>(msg.wParam));
    } else if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP || msg.message == WM_CHAR ||
               msg.message == WM_SYSCHAR) {
      // keys are handled on the way down
    } else {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    // A message dispatched above may have moved the capture; without it, clicks outside the menu
    // would no longer reach this loop.
    if (GetCapture() != t.owner && !t.done) SetCapture(t.owner);
  }
  close_from(t, 0);
  // The capture is given back only if the owner still holds it, and only to a window that still
  // exists.
  if (GetCapture() == t.owner) {
    if (previous_capture != nullptr && IsWindow(previous_capture)) {
      SetCapture(previous_capture);
    } else {
      ReleaseCapture();
    }
  }
  const bool had_bar = t.bar_window != nullptr;
  // Cleared and repainted while this tracker is still current, so the bar loses its highlight.
  t.bar_selected = -1;
  if (had_bar) redraw_bar(t);
  current() = outer;
  if (t.chosen && IsWindow(t.owner)) {
    // Posted rather than sent, so the command runs after this function has cleaned up and the
    // owner is free to open another menu.
    PostMessage(t.owner, t.chosen->second ? WM_SYSCOMMAND : WM_COMMAND, t.chosen->first, 0);
  }
}

}  // namespace

void paint_menu_bar(HWND hwnd, HDC dc, const gdi::Rect& bar) {
  MenuRecord* m = find_menu(GetMenu(hwnd));
  if (m == nullptr) return;
  Tracker* t = current();
  // Only the bar being tracked shows a selection; bars of other windows repainted meanwhile stay
  // plain.
  const int selected = t != nullptr && t->bar_window == hwnd ? t->bar_selected : -1;
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  std::vector<gdi::Rect> rects = layout_bar(hwnd, bar);
  for (std::size_t i = 0; i < rects.size() && i < m->items.size(); ++i) {
    const gdi::Rect& r = rects[i];
    const bool sel = static_cast<int>(i) == selected;
    RECT rc{r.left, r.top, r.right, r.bottom};
    FillRect(dc, &rc, sys_brush(sel ? COLOR_HIGHLIGHT : COLOR_MENU));
    SetBkMode(dc, TRANSPARENT);
    const MenuItem& item = m->items[i];
    const bool grayed = (item.flags & (MF_GRAYED | MF_DISABLED)) != 0;
    SetTextColor(dc, GetSysColor(grayed ? COLOR_GRAYTEXT : sel ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    std::string label = label_of(item.text);
    DrawText(dc, label.c_str(), -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  SelectObject(dc, old);
}

// Opened in one of three ways: a nonzero `key` is a mnemonic, a point with x >= 0 is a mouse
// press, and otherwise the bar is entered by keyboard with its first title selected. It returns
// when the menu is finished.
void track_menu_bar(HWND hwnd, POINT screen_point, int key) {
  HMENU bar = GetMenu(hwnd);
  if (find_menu(bar) == nullptr || current() != nullptr) return;
  Tracker t;
  t.owner = hwnd;
  t.top = bar;
  t.bar_window = hwnd;
  int index = 0;
  if (key != 0) {
    index = bar_item_of_mnemonic(t, std::tolower(key));
    if (index < 0) {
      MessageBeep(0);
      return;
    }
  } else if (screen_point.x >= 0) {
    index = std::max(0, bar_item_at(t, screen_point));
  }
  MenuItem* item = item_of(ItemRef{bar, index});
  if (item != nullptr && item->popup == nullptr && (key != 0 || screen_point.x >= 0)) {
    // A command on the bar itself.
    if (!(item->flags & (MF_GRAYED | MF_DISABLED))) PostMessage(hwnd, WM_COMMAND, item->id, 0);
    return;
  }
  SendMessage(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
  if (key == 0 && screen_point.x < 0) {
    t.bar_selected = index;  // Alt or F10 alone: the first title selected, its popup still up
  } else {
    open_bar_item(t, index, key != 0);
  }
  run(t);
}

namespace {

// Shared by the system menu of an open window and of an icon. The icon press, when given, lets a
// second press restore the window.
void system_menu(HWND hwnd, bool from_keyboard, std::optional<POINT> icon_press, LONG icon_press_time) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr || current() != nullptr) return;
  HMENU menu = GetSystemMenu(hwnd, FALSE);
  // Brought up to date before the owner sees WM_INITMENU.
  update_system_menu(hwnd, menu);
  Tracker t;
  t.owner = hwnd;
  t.top = menu;
  t.system = true;
  t.icon_press = icon_press;
  t.icon_press_time = icon_press_time;
  SendMessage(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  gdi::Rect placed = placed_rect(*w);
  // An icon's menu starts at the icon's bottom edge; an open window's starts under its caption, at
  // the left of the system box.
  POINT at{placed.left, placed.bottom};
  if (!w->iconic) {
    FrameStyle fs{w->style, w->ex_style, (w->style & WS_CHILD) != 0, menu_bar_height(hwnd)};
    WindowFrame frame(fs, w->width, w->height);
    at = POINT{placed.left + frame.system_box().left, placed.top + frame.caption().bottom + 1};
  }
  // An icon's menu that does not fit below it goes above it, leaving the icon free for a second click.
  open_level(t, menu, at, at.x, 0, w->iconic ? placed.top : -1);
  if (from_keyboard && !t.levels.empty()) t.levels.back().selected = 0;
  run(t);
}

}  // namespace

void track_system_menu(HWND hwnd, bool from_keyboard) { system_menu(hwnd, from_keyboard, std::nullopt, 0); }

void track_icon_menu(HWND hwnd, POINT press, LONG press_time) { system_menu(hwnd, false, press, press_time); }

}  // namespace orv::user::gui

// Returns after the menu has closed, and TRUE means that it was shown, not that something was
// chosen; a choice reaches the owner as a posted WM_COMMAND.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int /*reserved*/, HWND owner, const RECT* /*rect*/) {
  namespace gui = orv::user::gui;
  if (gui::find_menu(menu) == nullptr || !IsWindow(owner) || gui::current() != nullptr) return FALSE;
  gui::Tracker t;
  t.owner = owner;
  t.top = menu;
  t.right_button = (flags & TPM_RIGHTBUTTON) != 0;
  SendMessage(owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  // The WM_INITMENU handler may have destroyed the menu.
  if (gui::find_menu(menu) == nullptr) return FALSE;
  SIZE size{};
  // Measured here only for its width: a popup 100 wide asked for at x = 300 starts at 250 when
  // centered and at 200 when right-aligned.
  gui::layout_popup(*gui::find_menu(menu), &size);
  if (flags & TPM_CENTERALIGN) x -= size.cx / 2;
  if (flags & TPM_RIGHTALIGN) x -= size.cx;
  gui::open_level(t, menu, POINT{x, y}, x, 0);
  if (t.levels.empty()) return FALSE;
  gui::run(t);
  return TRUE;
}
