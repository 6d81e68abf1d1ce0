/*
 * Runs a combo box as a front for a separate list pop-up that holds the entries and the selection:
 * many CB_ messages pass on as their LB_ counterparts, and the field shows what the list's model
 * has selected. WM_CREATE has to run first, since it makes the list and, for editable kinds, the
 * edit child. show_list and close_list bracket the open state; in between the list holds the mouse
 * capture, so clicks come in through combo_list_proc and list_mouse. Notifications run parent code
 * that may destroy the window, hence the alive() checks.
 */
#include "controls/combobox.h"

#include <algorithm>

#include "controls/button.h"
#include "user/copy_text.h"

namespace orv::controls {

namespace {

// Has to match the name that register_control_classes gives to combo_list_proc, or WM_CREATE
// cannot make the list.
constexpr const char* kListClass = "ComboLBox";

// The list window's object is a ListBox; its proc routes mouse input to the combo box while
// it is dropped down (it then holds the capture).
struct ComboList : ListBox {
  ComboList(HWND hwnd, const CREATESTRUCT& cs) : ListBox(hwnd, cs) {}
};

// Reads the low 16 bits as a signed number, so both 0xFFFF and 0xFFFFFFFF come out as -1, the
// index that means "no entry" or "the field".
int signed_word(WPARAM v) { return static_cast<int>(static_cast<short>(static_cast<WORD>(v))); }

}  // namespace

// The list is a pop-up, so GetParent returns its owner, the combo box. Mouse messages bypass the
// ListBox code while the list is open; with the list closed they take the ordinary route below.
LRESULT CALLBACK combo_list_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
    HWND combo = GetParent(hwnd);
    auto* box = dynamic_cast<ComboBox*>(control_of(combo));
    if (box != nullptr && box->dropped()) {
      // With the capture held, the pointer may be above or left of the list, so the coordinates
      // are signed: a low word of 0xFFFB means -5, not 65531.
      POINT pt{static_cast<short>(LOWORD(static_cast<DWORD>(lParam))), static_cast<short>(HIWORD(static_cast<DWORD>(lParam)))};
      ClientToScreen(hwnd, &pt);
      box->list_mouse(message, pt);
      return 0;
    }
  }
  return control_proc<ComboList>(hwnd, message, wParam, lParam);
}

// The creation height has to be kept here, because WM_CREATE shrinks the window to its field and
// the height of the open list is worked out from this value.
ComboBox::ComboBox(HWND hwnd, const CREATESTRUCT& cs) : Control(hwnd), dropped_height_(cs.cy) {}

ListBox* ComboBox::list() const { return dynamic_cast<ListBox*>(control_of(list_)); }

// CB_ERR and LB_ERR are both -1, so the list's answers can go back to the caller unchanged.
LRESULT ComboBox::to_list(UINT message, WPARAM wParam, LPARAM lParam) const {
  return list_ != nullptr ? SendMessage(list_, message, wParam, lParam) : CB_ERR;
}

// The 2 covers the one-pixel frame above and below the field: an item height of 16 gives 18.
// CB_GETITEMHEIGHT takes the same 2 off again, so the two have to change together.
int ComboBox::field_height() const {
  if (field_item_height_ > 0) return field_item_height_ + 2;
  return font_height(font_) + 4;
}

RECT ComboBox::button_rect() const {
  RECT r = client();
  int w = GetSystemMetrics(SM_CXVSCROLL);
  return RECT{r.right - w, r.top, r.right, r.bottom};
}

// Leaves one pixel for the frame and one before the button. In a 100 by 20 client area with a
// 16-pixel button, the button spans x 84 to 100 and the field is (1, 1, 83, 19).
RECT ComboBox::field_rect() const {
  RECT r = client();
  RECT b = button_rect();
  return RECT{r.left + 1, r.top + 1, b.left - 1, r.bottom - 1};
}

// Copies the selected entry into the edit child, or empties it when nothing is selected. Without
// an edit child there is nothing to do, as paint reads the entry from the list.
void ComboBox::sync_edit() {
  if (edit_ == nullptr) return;
  ListBox* l = list();
  int sel = l ? l->model().selection() : -1;
  std::string t = (l && sel >= 0) ? l->model().at(sel).text : std::string();
  SetWindowText(edit_, t.c_str());
  // Start and end travel in one lParam, low word first; 0 and 0xFFFF select the whole text.
  SendMessage(edit_, EM_SETSEL, 0, MAKELPARAM(0, static_cast<WORD>(-1)));
}

// Compares the selection before and after, so a choice that changes nothing neither redraws nor
// notifies. The notification goes last because the parent may destroy the combo box in it.
void ComboBox::select(int index, bool notify_parent) {
  ListBox* l = list();
  if (l == nullptr) return;
  int before = l->model().selection();
  l->choose(index, false);
  if (l->model().selection() == before) return;
  sync_edit();
  redraw();
  if (notify_parent) notify(CBN_SELCHANGE);
}

void ComboBox::show_list(bool show) {
  if (show == dropped_ || list_ == nullptr) return;
  if (show) {
    // Sent before the list is measured and the selection recorded, so a parent that fills the list
    // in its handler has its entries counted.
    notify(CBN_DROPDOWN);
    if (!alive()) return;
    RECT window{};
    GetWindowRect(hwnd_, &window);
    int width = window.right - window.left;
    // The creation height covers field and list: 100 with a field of 20 leaves 80 for the list.
    // The minimum of one entry plus 2 keeps a row visible when the creation height was no more
    // than the field's.
    int height = std::max(dropped_height_ - (window.bottom - window.top), list() ? list()->item_height(0) + 2 : 10);
    MoveWindow(list_, window.left, window.bottom, width, height, FALSE);
    // close_list compares with this to see whether the selection changed, and returns to it on
    // cancel.
    selection_at_drop_ = list() ? list()->model().selection() : -1;
    if (list()) list()->ensure_visible(selection_at_drop_);
    dropped_ = true;
    // Shown without activation, so the focus stays where it is and the keyboard keeps working the
    // combo box.
    ShowWindow(list_, SW_SHOWNA);
    SetWindowPos(list_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    UpdateWindow(list_);
    // The capture brings in clicks outside the list too, which is how list_mouse learns that it
    // has to close.
    SetCapture(list_);
    redraw();
    return;
  }
  // Cleared before the capture is released and the window hidden, so a nested call made meanwhile
  // finds the list closed and returns at once.
  dropped_ = false;
  tracking_list_ = false;
  // The capture may have moved to another window by now, and that one must keep it.
  if (GetCapture() == list_) ReleaseCapture();
  ShowWindow(list_, SW_HIDE);
  redraw();
}

// Accepting keeps the current selection, cancelling restores the one from the opening. Opened on 2
// and moved to 5, accepting sends CBN_SELCHANGE, CBN_SELENDOK and CBN_CLOSEUP; cancelling goes
// back to 2 and sends CBN_SELENDCANCEL and CBN_CLOSEUP.
void ComboBox::close_list(bool accept) {
  if (!dropped_) return;
  ListBox* l = list();
  int now = l ? l->model().selection() : -1;
  if (!accept && l != nullptr && now != selection_at_drop_) {
    l->choose(selection_at_drop_, false);
    sync_edit();
    now = selection_at_drop_;
  }
  // Hides the list and gives up the capture before notifying, so a parent that opens a window in
  // its handler gets the mouse.
  show_list(false);
  if (accept && now != selection_at_drop_) notify(CBN_SELCHANGE);
  if (!alive()) return;
  notify(accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
  if (alive()) notify(CBN_CLOSEUP);
}

void ComboBox::list_mouse(UINT message, POINT screen) {
  RECT list_rect{};
  GetWindowRect(list_, &list_rect);
  bool inside = screen.x >= list_rect.left && screen.x < list_rect.right && screen.y >= list_rect.top &&
                screen.y < list_rect.bottom;
  ListBox* l = list();
  // Selects the entry under the pointer; a point outside the list, or one where item_at gives a
  // negative index, leaves the selection alone.
  auto track = [&] {
    if (!inside || l == nullptr) return;
    POINT p = screen;
    ScreenToClient(list_, &p);
    int index = l->item_at(p.y);
    if (index >= 0) l->choose(index, false);
  };
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (inside) {
        // Marks a press that began in the list, which the release below requires before it
        // accepts.
        tracking_list_ = true;
        track();
      } else {
        RECT field{};
        GetWindowRect(hwnd_, &field);
        bool on_field = screen.x >= field.left && screen.x < field.right && screen.y >= field.top && screen.y < field.bottom;
        close_list(false);
        (void)on_field;  // a click on the combo box itself just closes the list
      }
      return;
    case WM_MOUSEMOVE:
      // Moving over the list selects even with no button down.
      if (tracking_list_ || inside) track();
      return;
    case WM_LBUTTONUP:
      // The release that ends the opening click on the combo box has no press in the list behind
      // it, so the list stays open. A press in the list released outside also leaves it open.
      if (tracking_list_ && inside) {
        close_list(true);
      }
      tracking_list_ = false;
      return;
    default:
      return;
  }
}

LRESULT ComboBox::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      // Scroll bar styles given to a combo box are meant for its list: the box itself has none.
      if (const LONG_PTR own = GetWindowLong(hwnd_, GWL_STYLE); own & (WS_VSCROLL | WS_HSCROLL)) {
        SetWindowLong(hwnd_, GWL_STYLE, own & ~static_cast<LONG_PTR>(WS_VSCROLL | WS_HSCROLL));
      }
      // The list pop-up belongs to the combo box and goes with it.
      list_ = CreateWindowEx(0, kListClass, "", WS_POPUP | WS_BORDER | WS_VSCROLL, 0, 0, cs->cx, std::max(10, cs->cy),
                             hwnd_, nullptr, cs->hInstance, nullptr);
      // A result of -1 from WM_CREATE makes the window's creation fail.
      if (list_ == nullptr) return -1;
      // Passes the creation styles, which still hold the scroll bar bits just removed from the
      // window's own style.
      if (ListBox* l = list()) l->serve_combo(hwnd_, static_cast<DWORD>(cs->style));
      DWORD s = static_cast<DWORD>(cs->style);
      if (s & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
        // The owner says how tall the field (-1) and the entries are.
        for (int which : {-1, 0}) {
          MEASUREITEMSTRUCT m;
          m.CtlType = ODT_COMBOBOX;
          m.CtlID = static_cast<UINT>(id());
          m.itemID = static_cast<UINT>(which);
          m.itemWidth = static_cast<UINT>(cs->cx);
          // The font height is filled in beforehand, so a parent that does not answer
          // WM_MEASUREITEM leaves a usable height.
          m.itemHeight = static_cast<UINT>(font_height(font_));
          if (HWND o = parent()) SendMessage(o, WM_MEASUREITEM, m.CtlID, reinterpret_cast<LPARAM>(&m));
          if (which == -1) {
            field_item_height_ = static_cast<int>(m.itemHeight);
          } else {
            SendMessage(list_, LB_SETITEMHEIGHT, 0, MAKELPARAM(static_cast<WORD>(m.itemHeight), 0));
          }
        }
      }
      // A CBS_DROPDOWNLIST box gets no edit child. The rest of the class tests edit_ for null to
      // tell the two kinds apart.
      if (kind() == CBS_DROPDOWN || kind() == CBS_SIMPLE) {
        DWORD es = WS_CHILD | WS_VISIBLE | ES_LEFT | ((s & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0);
        RECT f = field_rect();
        // The field still has the full creation height here; shrinking the window below brings a
        // WM_SIZE that fits the edit child to its final size.
        edit_ = CreateWindowEx(0, "EDIT", cs->lpszName ? cs->lpszName : "", es, f.left + 1, f.top + 1,
                               f.right - f.left - 2, f.bottom - f.top - 2, hwnd_,
                               reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kComboEditId)), cs->hInstance, nullptr);
      }
      // The combo box is as tall as its field; the template's height is for the open list.
      RECT window{};
      GetWindowRect(hwnd_, &window);
      POINT origin{window.left, window.top};
      // GetWindowRect gives screen coordinates, but MoveWindow places a child in its parent's
      // client coordinates.
      if (HWND p = parent()) ScreenToClient(p, &origin);
      MoveWindow(hwnd_, origin.x, origin.y, window.right - window.left, field_height(), FALSE);
      return 0;
    }
    case WM_SIZE:
      if (edit_ != nullptr) {
        RECT f = field_rect();
        MoveWindow(edit_, f.left + 1, f.top + 1, f.right - f.left - 2, f.bottom - f.top - 2, FALSE);
      }
      return 0;
    case WM_SETFONT:
      if (edit_ != nullptr) SendMessage(edit_, WM_SETFONT, wParam, lParam);
      // A zero lParam tells the list to take the font without redrawing.
      if (list_ != nullptr) SendMessage(list_, WM_SETFONT, wParam, 0);
      return Control::handle(message, wParam, lParam);
    case WM_SETTEXT:
      if (edit_ != nullptr) return SendMessage(edit_, WM_SETTEXT, wParam, lParam);
      return DefWindowProc(hwnd_, message, wParam, lParam);
    // With no edit child the window's text is the selected entry's. It is empty with no selection,
    // or when an owner-drawn list holds no strings.
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
      if (edit_ != nullptr) return SendMessage(edit_, message, wParam, lParam);
      ListBox* l = list();
      int sel = l ? l->model().selection() : -1;
      std::string t = (l && sel >= 0 && l->model().has_strings()) ? l->model().at(sel).text : std::string();
      if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(t.size());
      return user::copy_text(t, reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    }
    case CB_ADDSTRING: return to_list(LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING: return to_list(LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: {
      LRESULT r = to_list(LB_DELETESTRING, wParam, lParam);
      // The deleted entry may be the one shown in the field.
      redraw();
      return r;
    }
    case CB_RESETCONTENT: {
      to_list(LB_RESETCONTENT, 0, 0);
      if (edit_ != nullptr) SetWindowText(edit_, "");
      redraw();
      return CB_OKAY;
    }
    case CB_GETCOUNT: return to_list(LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL: return to_list(LB_GETCURSEL, 0, 0);
    case CB_SETCURSEL: {
      int index = signed_word(wParam);
      ListBox* l = list();
      if (l == nullptr) return CB_ERR;
      // Goes to the list directly instead of through select, as a change made by the program sends
      // no CBN_SELCHANGE.
      l->choose(index, false);
      sync_edit();
      redraw();
      return l->model().valid(index) ? index : CB_ERR;
    }
    case CB_GETLBTEXT: return to_list(LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return to_list(LB_GETTEXTLEN, wParam, lParam);
    case CB_FINDSTRING: return to_list(LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return to_list(LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SELECTSTRING: {
      LRESULT r = to_list(LB_SELECTSTRING, wParam, lParam);
      sync_edit();
      redraw();
      return r;
    }
    case CB_GETITEMDATA: return to_list(LB_GETITEMDATA, wParam, lParam);
    case CB_SETITEMDATA: return to_list(LB_SETITEMDATA, wParam, lParam);
    case CB_SETITEMHEIGHT: {
      int height = LOWORD(static_cast<DWORD>(lParam));
      if (height <= 0 || height > 255) return CB_ERR;
      // Index -1 addresses the field, and the window is resized at once: a height of 20 makes it
      // 22 tall. Other indexes go to the list.
      if (signed_word(wParam) == -1) {
        field_item_height_ = height;
        RECT window{};
        GetWindowRect(hwnd_, &window);
        POINT origin{window.left, window.top};
        if (HWND p = parent()) ScreenToClient(p, &origin);
        MoveWindow(hwnd_, origin.x, origin.y, window.right - window.left, field_height(), TRUE);
        redraw();
        return CB_OKAY;
      }
      return to_list(LB_SETITEMHEIGHT, wParam, lParam);
    }
    case CB_GETITEMHEIGHT:
      if (signed_word(wParam) == -1) return field_height() - 2;
      return to_list(LB_GETITEMHEIGHT, wParam, lParam);
    case CB_SHOWDROPDOWN:
      if (wParam) {
        show_list(true);
      } else {
        // Closing by message accepts the current selection, unlike a click outside the list, which
        // cancels.
        close_list(true);
      }
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return dropped_ ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (r == nullptr) return CB_ERR;
      GetWindowRect(hwnd_, r);
      // Worked out from the creation height, so the answer is the same whether the list is open or
      // closed.
      r->bottom = r->top + dropped_height_;
      return CB_OKAY;
    }
    case CB_LIMITTEXT:
      if (edit_ == nullptr) return CB_ERR;
      SendMessage(edit_, EM_LIMITTEXT, wParam, 0);
      return TRUE;
    case CB_GETEDITSEL:
      return edit_ != nullptr ? SendMessage(edit_, EM_GETSEL, 0, 0) : CB_ERR;
    case CB_SETEDITSEL:
      return edit_ != nullptr ? (SendMessage(edit_, EM_SETSEL, 0, lParam), TRUE) : CB_ERR;
    case CB_SETEXTENDEDUI:
    case CB_GETEXTENDEDUI:
      return 0;
    case CB_DIR:
      return CB_ERR;
    case WM_COMMAND: {
      HWND from = CONTROL_HWND_OF(lParam);
      WORD code = HIWORD(static_cast<DWORD>(lParam));
      // Turns the edit child's notifications into the combo box's own. The null test matters for a
      // drop-down list, where a command without a control window would otherwise equal the null
      // edit_.
      if (from == edit_ && edit_ != nullptr) {
        if (code == EN_CHANGE) notify(CBN_EDITCHANGE);
        if (code == EN_UPDATE) notify(CBN_EDITUPDATE);
        if (code == EN_SETFOCUS) notify(CBN_SETFOCUS);
        // Focus passing from the edit child to the combo box itself is not a loss, since
        // WM_SETFOCUS hands it straight back.
        if (code == EN_KILLFOCUS && GetFocus() != hwnd_) {
          close_list(false);
          if (alive()) notify(CBN_KILLFOCUS);
        }
      }
      return 0;
    }
    case WM_GETDLGCODE:
      // While the list is open, Enter and Escape close it instead of the dialog.
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (dropped_ ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS:
      if (edit_ != nullptr) {
        // CBN_SETFOCUS is not sent here: the edit child's EN_SETFOCUS produces it through
        // WM_COMMAND.
        SetFocus(edit_);
        return 0;
      }
      redraw();
      notify(CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // wParam is the window gaining the focus; a move to the combo box's own edit child stays
      // inside the control.
      if (edit_ != nullptr && reinterpret_cast<HWND>(wParam) == edit_) return 0;
      close_list(false);
      if (!alive()) return 0;
      redraw();
      notify(CBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!focused() && GetFocus() != edit_) SetFocus(hwnd_);
      // Moving the focus notifies other windows, and a handler there may have destroyed this one.
      if (!alive()) return 0;
      if (dropped_) {
        close_list(false);
      } else {
        show_list(true);
      }
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      int key = static_cast<int>(wParam);
      bool alt = message == WM_SYSKEYDOWN || (GetKeyState(VK_MENU) & 0x8000) != 0;
      if (key == VK_F4 || (alt && (key == VK_DOWN || key == VK_UP))) {
        if (dropped_) {
          close_list(true);
        } else {
          show_list(true);
        }
        return 0;
      }
      // Other Alt combinations go on to the default procedure, which serves the menus.
      if (message == WM_SYSKEYDOWN) return DefWindowProc(hwnd_, message, wParam, lParam);
      if (dropped_ && key == VK_RETURN) {
        close_list(true);
        return 0;
      }
      if (dropped_ && key == VK_ESCAPE) {
        close_list(false);
        return 0;
      }
      ListBox* l = list();
      // An empty list stops here, which also keeps the clamp range 0 to n - 1 valid.
      if (l == nullptr || l->model().count() == 0) return 0;
      int n = l->model().count();
      int current = l->model().selection();
      int next = current;
      // A page is one row short of the visible rows, so one row carries over. With 5 rows showing
      // a page is 4; from entry 8 of 10, Page Down aims at 12 and is clamped to 9.
      int page = std::max(1, l->visible_rows() - 1);
      switch (key) {
        case VK_UP: next = current < 0 ? 0 : current - 1; break;
        case VK_DOWN: next = current < 0 ? 0 : current + 1; break;
        case VK_PRIOR: next = current - page; break;
        case VK_NEXT: next = current + page; break;
        case VK_HOME: next = 0; break;
        case VK_END: next = n - 1; break;
        default: return 0;
      }
      select(std::clamp(next, 0, n - 1), true);
      return 0;
    }
    case WM_CHAR: {
      auto c = static_cast<unsigned char>(wParam);
      ListBox* l = list();
      // Control characters such as Enter and Escape also arrive as WM_CHAR and must not start a
      // search.
      if (c < 0x20 || l == nullptr || !l->model().has_strings()) return 0;
      char prefix[2] = {static_cast<char>(c), 0};
      int found = l->model().find(l->model().selection(), prefix, false);
      if (found >= 0) select(found, true);
      return 0;
    }
    default:
      return Control::handle(message, wParam, lParam);
  }
}

void ComboBox::paint(HDC dc) {
  RECT r = client();
  // The parent may set text colours on dc here; they hold for the text below unless the focus or
  // disabled colours replace them.
  HBRUSH background = control_color(dc, CTLCOLOR_EDIT);
  FillRect(dc, &r, background);
  frame_solid(dc, r, GetSysColor(COLOR_WINDOWFRAME));
  // The arrow button.
  RECT b = button_rect();
  fill_solid(dc, b, GetSysColor(COLOR_BTNFACE));
  frame_solid(dc, b, GetSysColor(COLOR_WINDOWFRAME));
  // The raised edges are left out while the list is open, which makes the button look pressed.
  if (!dropped_) {
    draw_edges(dc, RECT{b.left + 1, b.top + 1, b.right - 1, b.bottom - 1}, GetSysColor(COLOR_BTNHIGHLIGHT),
               GetSysColor(COLOR_BTNSHADOW), 1);
  }
  int cx = (b.left + b.right) / 2;
  int cy = (b.top + b.bottom) / 2 - 1;
  COLORREF arrow = enabled() ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT);
  // Draws the arrow as four one-pixel rows, 7, 5, 3 and 1 pixels wide, centred on cx.
  for (int i = 0; i < 4; ++i) fill_solid(dc, RECT{cx - 3 + i, cy + i - 1, cx + 4 - i, cy + i}, arrow);
  if (edit_ != nullptr) return;
  ListBox* l = list();
  int sel = l ? l->model().selection() : -1;
  RECT field = field_rect();
  bool focus = focused() && !dropped_;
  DWORD s = style();
  if (s & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
    DRAWITEMSTRUCT item;
    item.CtlType = ODT_COMBOBOX;
    item.CtlID = static_cast<UINT>(id());
    // Without a selection the owner gets item -1 and data 0, and draws an empty field. A selection
    // of 0 or more implies that l is not null.
    item.itemID = sel >= 0 ? static_cast<UINT>(sel) : static_cast<UINT>(-1);
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = (focus ? ODS_SELECTED | ODS_FOCUS : 0) | (enabled() ? 0 : ODS_DISABLED);
    item.hwndItem = hwnd_;
    item.hDC = dc;
    item.rcItem = field;
    item.itemData = sel >= 0 ? l->model().at(sel).data : 0;
    if (HWND o = parent()) SendMessage(o, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    return;
  }
  if (focus) {
    fill_solid(dc, field, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else if (!enabled()) {
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  }
  if (sel >= 0) {
    const std::string& t = l->model().at(sel).text;
    SetBkMode(dc, TRANSPARENT);
    RECT tr{field.left + 2, field.top, field.right, field.bottom};
    // DT_NOPREFIX shows an "&" in an entry as it is.
    DrawText(dc, t.c_str(), static_cast<int>(t.size()), &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (focus) DrawFocusRect(dc, &field);
}

}  // namespace orv::controls
