/*
 * Turns mouse, keyboard and BM_* messages into pushed and checked state, repaints, and tells the
 * parent of clicks. handle() changes check_, pushed_, tracking_ and space_down_ and then calls
 * changed(), which asks for a repaint or, for an owner-drawn button, has the parent draw at once.
 * A finished mouse press, a finished space press and kButtonClick all end in click(), which
 * updates the auto types before it sends BN_CLICKED. Painting starts in paint(), which picks one
 * of the virtual part painters that derived classes replace.
 */
#include "controls/button.h"

#include <algorithm>

namespace orv::controls {

namespace {

// Side in pixels of the square that holds a check or radio mark; mark_box() and title_rect() must
// both use it, or title and mark overlap.
constexpr int kMarkSize = 13;

bool has_focus_cue(const Button& b) { return b.focused() && b.type() != BS_GROUPBOX; }

}  // namespace

void fill_solid(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void frame_solid(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FrameRect(dc, &r, brush);
  DeleteObject(brush);
}

// Pass i paints a ring one pixel wide, i pixels inside `r`. The dark sides are painted after the
// light ones, so the top right and bottom left corners come out dark.
void draw_edges(HDC dc, const RECT& r, COLORREF light, COLORREF dark, int width) {
  for (int i = 0; i < width; ++i) {
    fill_solid(dc, RECT{r.left + i, r.top + i, r.right - i, r.top + i + 1}, light);
    fill_solid(dc, RECT{r.left + i, r.top + i, r.left + i + 1, r.bottom - i}, light);
    fill_solid(dc, RECT{r.left + i, r.bottom - i - 1, r.right - i, r.bottom - i}, dark);
    fill_solid(dc, RECT{r.right - i - 1, r.top + i, r.right - i, r.bottom - i}, dark);
  }
}

Button::Button(HWND hwnd, const CREATESTRUCT& cs) : Control(hwnd) {
  // A group box lets the controls inside it show through and take the mouse.
  if ((static_cast<DWORD>(cs.style) & BS_TYPEMASK) == BS_GROUPBOX) {
    SetWindowLong(hwnd, GWL_EXSTYLE, static_cast<LONG_PTR>(cs.dwExStyle | WS_EX_TRANSPARENT));
  }
}

bool Button::is_check() const {
  DWORD t = type();
  return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
}

LRESULT Button::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case BM_GETCHECK:
      return (is_check() || is_radio()) ? check_ : 0;
    case BM_SETCHECK: {
      int next = static_cast<int>(wParam);
      DWORD t = type();
      if (!is_check() && !is_radio()) return 0;
      // Only the three-state types keep a 2. A wParam of 5 becomes 1 on a plain check box or radio
      // button, and 2 on a three-state box through the clamp below.
      if (t != BS_3STATE && t != BS_AUTO3STATE) next = next != 0 ? 1 : 0;
      next = std::clamp(next, 0, 2);
      // Setting the state it already has repaints nothing. Setting it by message never sends
      // BN_CLICKED; only click() does.
      if (next != check_) {
        check_ = next;
        changed(ODA_SELECT);
      }
      return 0;
    }
    case BM_GETSTATE:
      // The check state (0 to 2) fills the low two bits, so the pushed and focus flags can be
      // combined with it.
      return check_ | (pushed_ ? BST_PUSHED : 0) | (focused() ? BST_FOCUS : 0);
    case BM_SETSTATE: {
      bool next = wParam != 0;
      if (next != pushed_) {
        pushed_ = next;
        changed(ODA_SELECT);
      }
      return 0;
    }
    case BM_SETSTYLE: {
      // Only the type bits are replaced; the others, such as WS_GROUP, stay as they were.
      DWORD s = (style() & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
      SetWindowLong(hwnd_, GWL_STYLE, static_cast<LONG_PTR>(s));
      if (LOWORD(static_cast<DWORD>(lParam)) != 0) redraw();
      return 0;
    }
    case kButtonClick:
      if (enabled()) click();
      return 0;
    case WM_GETDLGCODE:
      switch (type()) {
        case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX: return DLGC_STATIC;
        default: return DLGC_BUTTON;
      }
    case WM_NCHITTEST:
      // Hit testing then goes on to the windows beneath, so controls inside the frame get the
      // mouse.
      if (type() == BS_GROUPBOX) return HTTRANSPARENT;
      return DefWindowProc(hwnd_, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click; treating it as a press keeps
    // fast clicking from losing every other click.
    case WM_LBUTTONDBLCLK:
      if (type() == BS_GROUPBOX) return 0;
      if (!focused()) SetFocus(hwnd_);
      // SetFocus runs the focus handlers of other windows, which may destroy this one; nothing
      // below may run then.
      if (!alive()) return 0;
      SetCapture(hwnd_);
      tracking_ = true;
      if (!pushed_) {
        pushed_ = true;
        changed(ODA_SELECT);
      }
      return 0;
    case WM_MOUSEMOVE:
      if (tracking_) {
        RECT r = client();
        // The cast to short keeps the sign. Under capture the pointer can be left of or above the
        // window, and 0xFFFB must read as -5, not 65531.
        int x = static_cast<short>(LOWORD(static_cast<DWORD>(lParam)));
        int y = static_cast<short>(HIWORD(static_cast<DWORD>(lParam)));
        // The button looks pressed only while the pointer is over it, and pushed_ at release
        // decides whether there is a click. Dragging off and letting go therefore cancels.
        bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        if (inside != pushed_) {
          pushed_ = inside;
          changed(ODA_SELECT);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (tracking_) {
        // Cleared before the capture goes, so that whatever ReleaseCapture sets off finds the drag
        // already over.
        tracking_ = false;
        ReleaseCapture();
        if (pushed_) {
          // The button is up again before click() runs, so a parent that asks for the state in its
          // BN_CLICKED handler doesn't see it pressed.
          pushed_ = false;
          changed(ODA_SELECT);
          if (alive()) click();
        }
      }
      return 0;
    case WM_CANCELMODE:
      // The press is dropped without a click; with tracking_ off, a later button release does
      // nothing.
      if (tracking_) {
        tracking_ = false;
        if (pushed_) {
          pushed_ = false;
          changed(ODA_SELECT);
        }
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == static_cast<WPARAM>(VK_SPACE) && type() != BS_GROUPBOX) {
        // A held key repeats WM_KEYDOWN; only the first one changes the state.
        if (!space_down_) {
          space_down_ = true;
          pushed_ = true;
          changed(ODA_SELECT);
        }
        return 0;
      }
      return DefWindowProc(hwnd_, message, wParam, lParam);
    case WM_KEYUP:
      // The release counts only if the press came here too. Space pressed in another window before
      // the focus moved here doesn't click.
      if (wParam == static_cast<WPARAM>(VK_SPACE) && space_down_) {
        space_down_ = false;
        if (pushed_) {
          pushed_ = false;
          changed(ODA_SELECT);
          if (alive()) click();
        }
        return 0;
      }
      return DefWindowProc(hwnd_, message, wParam, lParam);
    case WM_SETFOCUS:
      changed(ODA_FOCUS);
      return 0;
    case WM_KILLFOCUS:
      // Losing the focus abandons a press without clicking; the ODA_FOCUS change below also shows
      // the button released.
      if (space_down_ || pushed_) {
        space_down_ = false;
        pushed_ = false;
      }
      changed(ODA_FOCUS);
      return 0;
    case WM_SETTEXT: {
      // The new text has to be stored first, because changed() may draw at once.
      LRESULT r = DefWindowProc(hwnd_, message, wParam, lParam);
      changed(ODA_DRAWENTIRE);
      return r;
    }
    default:
      return Control::handle(message, wParam, lParam);
  }
}

// The auto types change check_ before the parent hears of the click, so its handler reads the new
// state. For the other types check_ stays as it is, and the program sets it.
void Button::click() {
  switch (type()) {
    case BS_AUTOCHECKBOX:
      check_ = check_ ? 0 : 1;
      changed(ODA_SELECT);
      break;
    case BS_AUTO3STATE:
      // Steps 0, 1, 2 and back to 0.
      check_ = (check_ + 1) % 3;
      changed(ODA_SELECT);
      break;
    case BS_AUTORADIOBUTTON:
      // The others are cleared before this one is set, so the group briefly has none checked
      // rather than two.
      uncheck_group_siblings();
      if (check_ != 1) {
        check_ = 1;
        changed(ODA_SELECT);
      }
      break;
    default: break;
  }
  if (alive()) notify(BN_CLICKED);
}

// An auto radio button clears the other auto radio buttons of its group: the siblings from the
// last WS_GROUP before it up to the next WS_GROUP.
void Button::uncheck_group_siblings() {
  HWND owner = parent();
  if (owner == nullptr) return;
  std::vector<HWND> siblings;
  // The children are collected before any message goes out, so the search below works on a fixed
  // list.
  for (HWND w = GetWindow(owner, GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) siblings.push_back(w);
  auto self = std::find(siblings.begin(), siblings.end(), hwnd_);
  if (self == siblings.end()) return;
  auto group_style = [](HWND w) { return (static_cast<DWORD>(GetWindowLong(w, GWL_STYLE)) & WS_GROUP) != 0; };
  // For children A (WS_GROUP), B, C, D (WS_GROUP) and a click on C, `first` walks back to A and
  // `last` stops at D, so A to C are visited. Without a WS_GROUP the range runs to the ends of the
  // list.
  auto first = self;
  while (first != siblings.begin() && !group_style(*first)) --first;
  // Starts behind this button, so that its own WS_GROUP doesn't end the range at once.
  auto last = self + 1;
  while (last != siblings.end() && !group_style(*last)) ++last;
  for (auto it = first; it != last; ++it) {
    if (*it == hwnd_) continue;
    Control* other = control_of(*it);
    auto* b = dynamic_cast<Button*>(other);
    // The cast leaves out group members that are not buttons. The change goes by message, so the
    // sibling's own handle() stores it and repaints.
    if (b != nullptr && b->type() == BS_AUTORADIOBUTTON && b->check_ != 0) SendMessage(*it, BM_SETCHECK, 0, 0);
  }
}

// `action` matters only to an owner-drawn button, whose parent draws immediately into a DC
// obtained here; the other types just wait for their next paint.
void Button::changed(UINT action) {
  if (type() == BS_OWNERDRAW) {
    if (!IsWindowVisible(hwnd_)) return;
    HDC dc = GetDC(hwnd_);
    if (dc != nullptr) {
      HFONT previous = SelectObject(dc, font());  // as WM_PAINT's drawing has it
      draw_owner(dc, action);
      SelectObject(dc, previous);
      ReleaseDC(hwnd_, dc);
    }
    return;
  }
  redraw();
}

// SendMessage returns only after the parent has drawn, so `item` may live on the stack and `dc`
// stays valid meanwhile. Without a parent nothing is drawn.
void Button::draw_owner(HDC dc, UINT action) {
  DRAWITEMSTRUCT item;
  item.CtlType = ODT_BUTTON;
  item.CtlID = static_cast<UINT>(id());
  item.itemID = 0;
  item.itemAction = action;
  item.itemState = (pushed_ ? ODS_SELECTED : 0) | (focused() ? ODS_FOCUS : 0) | (enabled() ? 0 : ODS_DISABLED);
  item.hwndItem = hwnd_;
  item.hDC = dc;
  item.rcItem = client();
  if (HWND owner = parent()) SendMessage(owner, WM_DRAWITEM, static_cast<WPARAM>(id()), reinterpret_cast<LPARAM>(&item));
}

// In a rectangle 20 high the mark starts at (20 - 13) / 2 = 3 and ends at 16. BS_LEFTTEXT moves it
// to the right edge.
RECT Button::mark_box(const RECT& r) const {
  int top = r.top + (r.bottom - r.top - kMarkSize) / 2;
  int left = (style() & BS_LEFTTEXT) ? r.right - kMarkSize : r.left;
  return RECT{left, top, left + kMarkSize, top + kMarkSize};
}

RECT Button::title_rect(const RECT& r) const {
  if (style() & BS_LEFTTEXT) return RECT{r.left, r.top, r.right - kMarkSize - 4, r.bottom};
  return RECT{r.left + kMarkSize + 4, r.top, r.right, r.bottom};
}

void Button::paint_title(HDC dc, const RECT& r, UINT align) {
  std::string title = text();
  SetBkMode(dc, TRANSPARENT);
  // Grey replaces whatever text colour the caller has set.
  if (!enabled()) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  draw_title(dc, title, r, align | DT_SINGLELINE | DT_VCENTER, true);
  if (has_focus_cue(*this) && !title.empty()) {
    // The focus rectangle is measured on the parsed text, not the raw title, and repeats the
    // centring. A text 40 wide in a rectangle of 100 starts at 30, so the focus rectangle spans 29
    // to 71.
    Mnemonic m = parse_mnemonic(title);
    SIZE size{};
    GetTextExtentPoint(dc, m.text.c_str(), static_cast<int>(m.text.size()), &size);
    int x = r.left;
    if (align & DT_CENTER) x = r.left + (r.right - r.left - size.cx) / 2;
    int y = r.top + (r.bottom - r.top - size.cy) / 2;
    RECT focus{x - 1, y, x + size.cx + 1, y + size.cy};
    DrawFocusRect(dc, &focus);
  }
}

void Button::paint(HDC dc) {
  RECT r = client();
  // A push button's cut corners stay grey unless its parent says otherwise.
  const bool push = type() == BS_PUSHBUTTON || type() == BS_DEFPUSHBUTTON || type() == BS_USERBUTTON;
  HBRUSH background = push ? control_color(dc, color_type(), COLOR_BTNFACE) : control_color(dc, color_type());
  switch (type()) {
    case BS_OWNERDRAW:
      draw_owner(dc, ODA_DRAWENTIRE);
      return;
    case BS_GROUPBOX:
      paint_group(dc, r, background);
      return;
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
    case BS_USERBUTTON:
      paint_push(dc, r, background);
      return;
    default:
      break;
  }
  // Check boxes and radio buttons get here, and so does any type not named above, which is painted
  // as a check box.
  FillRect(dc, &r, background);
  RECT box = mark_box(r);
  if (is_radio()) {
    paint_radio_mark(dc, box);
  } else {
    paint_check_mark(dc, box);
  }
  paint_title(dc, title_rect(r), DT_LEFT);
}

void Button::paint_push(HDC dc, const RECT& r, HBRUSH background) {
  FillRect(dc, &r, background);
  bool is_default = type() == BS_DEFPUSHBUTTON;
  // A black frame with its corners cut; the default button's is two pixels wide.
  RECT frame{r.left, r.top, r.right, r.bottom};
  COLORREF black = GetSysColor(COLOR_WINDOWFRAME);
  // Each side stops one pixel short of the corners, where the background filled above stays
  // visible.
  fill_solid(dc, RECT{frame.left + 1, frame.top, frame.right - 1, frame.top + 1}, black);
  fill_solid(dc, RECT{frame.left + 1, frame.bottom - 1, frame.right - 1, frame.bottom}, black);
  fill_solid(dc, RECT{frame.left, frame.top + 1, frame.left + 1, frame.bottom - 1}, black);
  fill_solid(dc, RECT{frame.right - 1, frame.top + 1, frame.right, frame.bottom - 1}, black);
  RECT face{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
  if (is_default) {
    frame_solid(dc, face, black);
    face = RECT{face.left + 1, face.top + 1, face.right - 1, face.bottom - 1};
  }
  fill_solid(dc, face, GetSysColor(COLOR_BTNFACE));
  RECT title = face;
  if (pushed_) {
    fill_solid(dc, RECT{face.left, face.top, face.right, face.top + 1}, GetSysColor(COLOR_BTNSHADOW));
    fill_solid(dc, RECT{face.left, face.top, face.left + 1, face.bottom}, GetSysColor(COLOR_BTNSHADOW));
    // Left and top move by two and right and bottom by one, so the centred title shifts about one
    // and a half pixels down and right.
    title = RECT{face.left + 2, face.top + 2, face.right + 1, face.bottom + 1};
  } else {
    draw_edges(dc, face, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW), 2);
  }
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  paint_title(dc, title, DT_CENTER);
}

void Button::paint_check_mark(HDC dc, const RECT& box) {
  fill_solid(dc, box, GetSysColor(COLOR_WINDOW));
  frame_solid(dc, box, GetSysColor(COLOR_WINDOWFRAME));
  if (check_ == 2) {
    fill_solid(dc, RECT{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2}, GetSysColor(COLOR_BTNSHADOW));
  } else if (check_ == 1) {
    // The old cross from corner to corner.
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
    HPEN old = SelectObject(dc, pen);
    // LineTo leaves out its end point. In a box of 13 this stroke covers 1 to 11 on both axes, and
    // the other runs from (11, 1) to (1, 11), so neither touches the frame.
    MoveToEx(dc, box.left + 1, box.top + 1, nullptr);
    LineTo(dc, box.right - 1, box.bottom - 1);
    MoveToEx(dc, box.right - 2, box.top + 1, nullptr);
    LineTo(dc, box.left, box.bottom - 1);
    SelectObject(dc, old);
    DeleteObject(pen);
  }
}

void Button::paint_radio_mark(HDC dc, const RECT& box) {
  HBRUSH white = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWFRAME));
  HBRUSH old_brush = SelectObject(dc, white);
  HPEN old_pen = SelectObject(dc, pen);
  Ellipse(dc, box.left, box.top, box.right, box.bottom);
  if (check_) {
    HBRUSH dot = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
    SelectObject(dc, dot);
    Ellipse(dc, box.left + 3, box.top + 3, box.right - 3, box.bottom - 3);
    // The dot's brush must be out of the DC before it is deleted.
    SelectObject(dc, white);
    DeleteObject(dot);
  }
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(pen);
  DeleteObject(white);
}

void Button::paint_group(HDC dc, const RECT& r, HBRUSH background) {
  // The frame runs through the middle of the title's line; the title is cut out of it.
  std::string title = text();
  Mnemonic m = parse_mnemonic(title);
  SIZE size{};
  GetTextExtentPoint(dc, m.text.c_str(), static_cast<int>(m.text.size()), &size);
  // With a title 16 high the frame's top edge lies at 8. The inside of the frame is not filled, so
  // what is painted there stays.
  int mid = r.top + size.cy / 2;
  frame_solid(dc, RECT{r.left, mid, r.right, r.bottom}, GetSysColor(COLOR_WINDOWFRAME));
  if (m.text.empty()) return;
  // A title 30 wide clears 8 to 40 and is drawn from 9, a pixel free on either side. A long title
  // is cut two pixels before the right edge, which keeps the frame's corner.
  RECT label{r.left + 8, r.top, std::min<LONG>(r.right - 2, r.left + 10 + size.cx), r.top + size.cy};
  FillRect(dc, &label, background);
  SetBkMode(dc, TRANSPARENT);
  if (!enabled()) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  draw_title(dc, title, RECT{label.left + 1, label.top, label.right, label.bottom}, DT_LEFT | DT_SINGLELINE, true);
}

}  // namespace orv::controls
