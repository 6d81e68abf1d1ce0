/*
 * Turns window messages into calls on a ListModel and turns the results into painting, scrolling
 * and reports to an owner. The model holds entries, selection and top row; this code adds pixel
 * heights, drawing and the scroll bar. Messages reach handle(), which changes the model and then
 * calls update() to repaint; user input goes through choose(), which also reports a changed
 * selection. Geometry is counted from the top row, so hit testing, painting and scrolling agree as
 * long as heights_ stays in step with the entries of a variable-height list. With combo_ set, the
 * same code works for a combo box: notifications go to the combo, owner-draw messages to the
 * combo's parent.
 */
#include "controls/listbox.h"

#include <algorithm>
#include <cstring>

#include "controls/button.h"
#include "user/copy_text.h"

namespace orv::controls {

namespace {

// Strings of a list with strings; the value itself for an owner-drawn list without them.
bool has_strings_for(DWORD style) {
  // An owner-drawn list has strings only if LBS_HASSTRINGS says so: LBS_OWNERDRAWFIXED alone gives
  // false, and a style with no owner-draw bit gives true.
  bool owner = (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
  return !owner || (style & LBS_HASSTRINGS) != 0;
}

// Message parameters carry indexes in the low word, signed: 0xFFFF comes out as -1, which stands
// for "none", "the end" or "from the top" depending on the message.
int signed_word(WPARAM v) { return static_cast<int>(static_cast<short>(static_cast<WORD>(v))); }

}  // namespace

// A sorted list without strings has no text to order by, so the model gets a comparison that asks
// the owner. The lambda holds `this`, so the ListBox must stay at the same address while the model
// can call it.
ListBox::ListBox(HWND hwnd, const CREATESTRUCT& cs)
    : Control(hwnd),
      model_((static_cast<DWORD>(cs.style) & LBS_SORT) != 0, has_strings_for(static_cast<DWORD>(cs.style))),
      list_style_(static_cast<DWORD>(cs.style)) {
  if (model_.sorted() && !model_.has_strings()) {
    model_.set_compare([this](const ListItem& a, int ia, const ListItem& b, int ib) {
      COMPAREITEMSTRUCT c;
      c.CtlType = control_type();
      c.CtlID = owner_id();
      c.hwndItem = item_window();
      c.itemID1 = static_cast<UINT>(ia);
      c.itemData1 = a.data;
      c.itemID2 = static_cast<UINT>(ib);
      c.itemData2 = b.data;
      HWND o = owner();
      // With nobody to ask, the entries count as equal.
      if (o == nullptr) return 0;
      return static_cast<int>(SendMessage(o, WM_COMPAREITEM, c.CtlID, reinterpret_cast<LPARAM>(&c)));
    });
  }
}

// Rebuilds the list for a combo box. The CBS_ bits are translated to their LBS_ counterparts and
// replace the creation style entirely. The model is replaced too, so this must come before any
// entry is added: earlier entries would vanish without a WM_DELETEITEM.
void ListBox::serve_combo(HWND combo, DWORD combo_style) {
  combo_ = combo;
  list_style_ = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
  if (combo_style & CBS_SORT) list_style_ |= LBS_SORT;
  if (combo_style & CBS_OWNERDRAWFIXED) list_style_ |= LBS_OWNERDRAWFIXED;
  if (combo_style & CBS_OWNERDRAWVARIABLE) list_style_ |= LBS_OWNERDRAWVARIABLE;
  if (combo_style & CBS_HASSTRINGS) list_style_ |= LBS_HASSTRINGS;
  model_ = ListModel((list_style_ & LBS_SORT) != 0, has_strings_for(list_style_));
  if (model_.sorted() && !model_.has_strings()) {
    model_.set_compare([this](const ListItem& a, int ia, const ListItem& b, int ib) {
      COMPAREITEMSTRUCT c;
      // The owner sees the combo box as the control, not the list inside it, hence the type and
      // window given here.
      c.CtlType = ODT_COMBOBOX;
      c.CtlID = owner_id();
      c.hwndItem = combo_;
      c.itemID1 = static_cast<UINT>(ia);
      c.itemData1 = a.data;
      c.itemID2 = static_cast<UINT>(ib);
      c.itemData2 = b.data;
      HWND o = owner();
      return o ? static_cast<int>(SendMessage(o, WM_COMPAREITEM, c.CtlID, reinterpret_cast<LPARAM>(&c))) : 0;
    });
  }
  // Forgets a height measured at creation, when the list did not yet work for the combo. Until
  // LB_SETITEMHEIGHT sets another, item_height() falls back to the height of the combo's font.
  fixed_height_ = 0;
}

// Who answers the owner-draw messages. For a combo's list that is the parent of the combo, while
// notify_list() reports to the combo itself.
HWND ListBox::owner() const { return combo_ != nullptr ? GetParent(combo_) : parent(); }

UINT ListBox::owner_id() const { return static_cast<UINT>(GetDlgCtrlID(item_window())); }

void ListBox::notify_list(WORD code) {
  if (!notifies()) return;
  if (combo_ != nullptr) {
    // The combo box turns its list's notifications into its own.
    SendMessage(combo_, WM_COMMAND, static_cast<WPARAM>(id()), MAKE_CONTROL_LPARAM(hwnd_, code));
    return;
  }
  notify(code);
}

// Asks the owner for an entry's height. The structure starts with the font height, so an owner
// that leaves it alone gets ordinary rows; the result is at least 1, so a zero answer cannot make
// a row vanish.
int ListBox::measure(int index, ULONG_PTR data) {
  int height = font_height(combo_ ? reinterpret_cast<HFONT>(SendMessage(combo_, WM_GETFONT, 0, 0)) : font_);
  if (!owner_drawn()) return height;
  MEASUREITEMSTRUCT m;
  m.CtlType = control_type();
  m.CtlID = owner_id();
  m.itemID = static_cast<UINT>(index);
  m.itemWidth = static_cast<UINT>(client().right);
  m.itemHeight = static_cast<UINT>(height);
  m.itemData = data;
  if (HWND o = owner()) SendMessage(o, WM_MEASUREITEM, m.CtlID, reinterpret_cast<LPARAM>(&m));
  return std::max(1, static_cast<int>(m.itemHeight));
}

// Heights come from three places in turn: the entry's own one in a variable-height list, then
// fixed_height_ if set, then the font. An index outside heights_, such as 0 in an empty list,
// takes the later two, so callers may ask about row 0 without checking.
int ListBox::item_height(int index) const {
  if ((list_style_ & LBS_OWNERDRAWVARIABLE) && index >= 0 && index < static_cast<int>(heights_.size())) {
    return heights_[static_cast<std::size_t>(index)];
  }
  return fixed_height_ > 0 ? fixed_height_ : font_height(combo_ ? reinterpret_cast<HFONT>(SendMessage(combo_, WM_GETFONT, 0, 0)) : font_);
}

// Client rectangle of an entry, found by summing heights from the top row. With top 3 and rows of
// 16 pixels, entry 5 spans y 32 to 48 and entry 1, scrolled off above, spans -32 to -16.
RECT ListBox::item_rect(int index) const {
  RECT r = client();
  int y = 0;
  for (int i = model_.top(); i < index; ++i) y += item_height(i);
  if (index < model_.top()) {
    for (int i = index; i < model_.top(); ++i) y -= item_height(i);
  }
  return RECT{0, y, r.right, y + item_height(index)};
}

int ListBox::item_at(int y) const {
  if (y < 0) return -1;
  int top = 0;
  for (int i = model_.top(); i < model_.count(); ++i) {
    int h = item_height(i);
    if (y < top + h) return i;
    top += h;
  }
  return -1;
}

// Counts the rows from the top one that fit completely; a row ending exactly at the client's
// bottom still counts. If none fits or the list is empty, the estimate comes from the height of
// row 0. The result is at least 1, so paging can rely on it.
int ListBox::visible_rows() const {
  RECT r = client();
  int rows = 0;
  int y = 0;
  for (int i = model_.top(); i < model_.count(); ++i) {
    y += item_height(i);
    if (y > r.bottom) break;
    ++rows;
  }
  if (model_.count() == 0 || rows == 0) rows = std::max(1, static_cast<int>(r.bottom / std::max(1, item_height(0))));
  return std::max(1, rows);
}

// Positions are counted in entries, not pixels. The page size is derived from the height of row 0,
// so in a variable-height list it is an approximation.
ScrollState ListBox::scroll_state() const {
  ScrollState s;
  s.position = model_.top();
  s.lines = model_.count();
  RECT r = client();
  s.page = std::max(1, static_cast<int>(r.bottom / std::max(1, item_height(0))));
  return s;
}

// Scrolls as little as possible: up so that the entry becomes the top row, or down a row at a time
// until its bottom fits, because rows may differ in height. An entry taller than the client ends
// up as the top row, where the loop stops.
void ListBox::ensure_visible(int index) {
  if (!model_.valid(index)) return;
  if (index < model_.top()) {
    model_.set_top(index);
    return;
  }
  RECT r = client();
  while (index > model_.top() && item_rect(index).bottom > r.bottom) model_.set_top(model_.top() + 1);
}

// Repaints at once instead of waiting for WM_PAINT. Does nothing while WM_SETREDRAW has drawing
// off or the style has LBS_NOREDRAW. The thumb is drawn separately because it lies outside the
// client area.
void ListBox::update() {
  if (!redraw_ || (list_style_ & LBS_NOREDRAW)) return;
  InvalidateRect(hwnd_, nullptr, TRUE);
  UpdateWindow(hwnd_);
  if (style() & WS_VSCROLL) paint_thumb(hwnd_, scroll_state());
}

// Common path for selecting by message, key and mouse. LBN_SELCHANGE goes out last, after the new
// state is stored and painted, and only if the selection really changed. The owner may destroy the
// window while handling it, so callers that go on afterwards must check alive().
void ListBox::choose(int index, bool notify_parent) {
  int before = model_.selection();
  model_.select(index);
  ensure_visible(index);
  if (model_.selection() != before || notify_parent) update();
  if (notify_parent && model_.selection() != before) notify_list(LBN_SELCHANGE);
}

// Shared by LB_ADDSTRING and LB_INSERTSTRING. `value` is a text pointer for a list with strings
// and the item data otherwise; a null text is stored as empty. `index` counts only when `sorted`
// is false, with -1 meaning the end.
int ListBox::add(int index, LPARAM value, bool sorted) {
  ListItem item;
  if (model_.has_strings()) {
    const char* t = reinterpret_cast<LPCSTR>(value);
    item.text = t != nullptr ? t : "";
  } else {
    item.data = static_cast<ULONG_PTR>(value);
  }
  int at = sorted ? model_.add(std::move(item)) : model_.insert(index, std::move(item));
  if (at < 0) return static_cast<int>(LB_ERR);
  if (list_style_ & LBS_OWNERDRAWVARIABLE) {
    // The placeholder goes in before the owner is asked, so that heights_ already matches the
    // entries if the owner queries the list while handling WM_MEASUREITEM.
    heights_.insert(heights_.begin() + at, 1);
    heights_[static_cast<std::size_t>(at)] = measure(at, model_.at(at).data);
  }
  update();
  return at;
}

// Tells the owner that an entry is gone so that it can release what the item data refers to. A
// list that is not owner-drawn reports only entries with non-zero data. Callers take the entry out
// of the model first; `index` is its position before that.
void ListBox::delete_item(int index, const ListItem& item) {
  if (!owner_drawn() && item.data == 0) return;
  DELETEITEMSTRUCT d;
  d.CtlType = control_type();
  d.CtlID = owner_id();
  d.itemID = static_cast<UINT>(index);
  d.hwndItem = item_window();
  d.itemData = item.data;
  if (HWND o = owner()) SendMessage(o, WM_DELETEITEM, d.CtlID, reinterpret_cast<LPARAM>(&d));
}

// Shrinks the window so that no partial row shows at the bottom. The calculation starts from
// requested_height_, not the current height, so repeated font changes do not shrink the window
// step by step.
void ListBox::fit_whole_items() {
  if ((list_style_ & LBS_NOINTEGRALHEIGHT) || combo_ != nullptr) return;
  // The old list box showed whole entries only: the height asked for shrinks to fit them.
  RECT window{};
  GetWindowRect(hwnd_, &window);
  const int frame = (window.bottom - window.top) - client().bottom;
  const int wanted_client = requested_height_ - frame;
  const int h = std::max(1, item_height(0));
  // Cuts off the remainder: 100 requested with a frame of 2 leaves 98 for the client, and rows of
  // 16 leave 2 over, so the window becomes 98 high and shows six rows. A client no taller than one
  // row keeps the requested height.
  const int height = wanted_client > h ? requested_height_ - wanted_client % h : requested_height_;
  if (height == window.bottom - window.top) return;
  POINT origin{window.left, window.top};
  // GetWindowRect gives screen coordinates, but MoveWindow expects a child's position relative to
  // its parent.
  if (HWND p = parent()) ScreenToClient(p, &origin);
  MoveWindow(hwnd_, origin.x, origin.y, window.right - window.left, height, FALSE);
}

LRESULT ListBox::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      // A fixed-height list asks its owner once, before there are entries; a variable-height one
      // asks for each entry as it is added.
      if (owner_drawn() && !(list_style_ & LBS_OWNERDRAWVARIABLE)) fixed_height_ = measure(0, 0);
      RECT window{};
      GetWindowRect(hwnd_, &window);
      // Must be recorded before fit_whole_items() changes the window.
      requested_height_ = window.bottom - window.top;
      fit_whole_items();
      return 0;
    }
    case WM_SETFONT: {
      // Dialogs set the font after creation: the entries' height changes with it.
      const LRESULT r = Control::handle(message, wParam, lParam);
      fit_whole_items();
      return r;
    }
    case WM_DESTROY: {
      // The entries leave the model before the owner hears about them, so a query sent from its
      // WM_DELETEITEM handler finds an empty list.
      auto items = model_.clear();
      for (std::size_t i = 0; i < items.size(); ++i) delete_item(static_cast<int>(i), items[i]);
      heights_.clear();
      return 0;
    }
    case LB_ADDSTRING:
      return add(-1, lParam, model_.sorted());
    case LB_INSERTSTRING:
      return add(signed_word(wParam), lParam, false);
    case LB_DELETESTRING: {
      int index = signed_word(wParam);
      auto item = model_.remove(index);
      if (!item) return LB_ERR;
      // heights_ is filled only for variable-height lists, hence the size check.
      if (index < static_cast<int>(heights_.size())) heights_.erase(heights_.begin() + index);
      delete_item(index, *item);
      update();
      return model_.count();
    }
    case LB_RESETCONTENT: {
      auto items = model_.clear();
      heights_.clear();
      for (std::size_t i = 0; i < items.size(); ++i) delete_item(static_cast<int>(i), items[i]);
      update();
      return LB_OKAY;
    }
    case LB_GETCOUNT:
      return model_.count();
    case LB_SETCURSEL: {
      int index = signed_word(wParam);
      choose(index, false);
      // -1 clears the selection and still answers LB_ERR, as it always did.
      return model_.valid(index) ? index : LB_ERR;
    }
    case LB_GETCURSEL:
      return model_.selection() >= 0 ? model_.selection() : LB_ERR;
    case LB_GETSEL: {
      int index = signed_word(wParam);
      if (!model_.valid(index)) return LB_ERR;
      return index == model_.selection() ? 1 : 0;
    }
    case LB_SETSEL:
    case LB_GETSELCOUNT:
    case LB_GETSELITEMS:
      return LB_ERR;  // single-selection lists only
    case LB_GETTEXT: {
      int index = signed_word(wParam);
      if (!model_.valid(index)) return LB_ERR;
      // The caller's buffer must hold the text and its terminating zero, although the length
      // returned leaves the zero out.
      auto* buffer = reinterpret_cast<char*>(lParam);
      if (!model_.has_strings()) {
        // Without strings the entry is its value.
        ULONG_PTR v = model_.at(index).data;
        if (buffer != nullptr) std::memcpy(buffer, &v, sizeof v);
        return sizeof v;
      }
      const std::string& t = model_.at(index).text;
      if (buffer == nullptr) return LB_ERR;
      std::memcpy(buffer, t.c_str(), t.size() + 1);
      return static_cast<LRESULT>(t.size());
    }
    case LB_GETTEXTLEN: {
      int index = signed_word(wParam);
      if (!model_.valid(index)) return LB_ERR;
      return model_.has_strings() ? static_cast<LRESULT>(model_.at(index).text.size()) : sizeof(ULONG_PTR);
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING: {
      // The search begins after this index, so passing the last hit finds the next one.
      // LB_SELECTSTRING also selects what it finds, without notifying the owner.
      int start = signed_word(wParam);
      int found;
      if (model_.has_strings()) {
        const char* t = reinterpret_cast<LPCSTR>(lParam);
        found = model_.find(start, t ? t : "", message == LB_FINDSTRINGEXACT);
      } else {
        found = model_.find_data(start, static_cast<ULONG_PTR>(lParam));
      }
      if (found < 0) return LB_ERR;
      if (message == LB_SELECTSTRING) choose(found, false);
      return found;
    }
    case LB_GETITEMDATA: {
      int index = signed_word(wParam);
      return model_.valid(index) ? static_cast<LRESULT>(model_.at(index).data) : LB_ERR;
    }
    case LB_SETITEMDATA: {
      int index = signed_word(wParam);
      if (!model_.valid(index)) return LB_ERR;
      model_.at(index).data = static_cast<ULONG_PTR>(lParam);
      return TRUE;
    }
    case LB_GETTOPINDEX:
      return model_.top();
    case LB_SETTOPINDEX: {
      int index = signed_word(wParam);
      // An empty list accepts any index here instead of failing.
      if (!model_.valid(index) && model_.count() > 0) return LB_ERR;
      model_.set_top(index);
      update();
      return LB_OKAY;
    }
    case LB_GETITEMRECT: {
      int index = signed_word(wParam);
      auto* r = reinterpret_cast<RECT*>(lParam);
      // Entry 0 of an empty list is answered too, which lets a caller learn the row height before
      // adding anything.
      if (r == nullptr || (!model_.valid(index) && !(index == 0 && model_.count() == 0))) return LB_ERR;
      *r = item_rect(index);
      return TRUE;
    }
    case LB_SETITEMHEIGHT: {
      int height = LOWORD(static_cast<DWORD>(lParam));
      if (height <= 0 || height > 255) return LB_ERR;
      int index = signed_word(wParam);
      // Only a variable-height list keeps a height for each entry; in other lists the index is
      // ignored and the height applies to all rows.
      if ((list_style_ & LBS_OWNERDRAWVARIABLE) && model_.valid(index)) {
        heights_[static_cast<std::size_t>(index)] = height;
      } else {
        fixed_height_ = height;
      }
      update();
      return LB_OKAY;
    }
    case LB_GETITEMHEIGHT:
      return item_height(signed_word(wParam));
    case LB_SETCARETINDEX: {
      int index = signed_word(wParam);
      if (!model_.valid(index)) return LB_ERR;
      model_.set_caret(index);
      ensure_visible(index);
      update();
      return LB_OKAY;
    }
    case LB_GETCARETINDEX:
      return model_.caret();
    case LB_DIR:
      return LB_ERR;  // not used by the suite: its lists are filled by searching
    case WM_SETREDRAW:
      redraw_ = wParam != 0;
      // Changes made while drawing was off become visible in one repaint.
      if (redraw_) update();
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
      update();
      notify_list(LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      update();
      notify_list(LBN_KILLFOCUS);
      return 0;
    case WM_KEYDOWN: {
      int n = model_.count();
      if (n == 0) return 0;
      int current = model_.selection() >= 0 ? model_.selection() : model_.caret();
      // One row less than a full page, so that a row stays in view as context: with 10 rows
      // visible, Page Down from entry 3 goes to 12.
      int page = std::max(1, visible_rows() - 1);
      int next = current;
      switch (static_cast<int>(wParam)) {
        // With nothing selected, either arrow selects the first entry instead of moving from the
        // caret.
        case VK_UP: next = model_.selection() < 0 ? 0 : current - 1; break;
        case VK_DOWN: next = model_.selection() < 0 ? 0 : current + 1; break;
        case VK_PRIOR: next = current - page; break;
        case VK_NEXT: next = current + page; break;
        case VK_HOME: next = 0; break;
        case VK_END: next = n - 1; break;
        default: return 0;
      }
      // Clamping makes Down on the last entry select it again, which sends no LBN_SELCHANGE.
      choose(std::clamp(next, 0, n - 1), true);
      return 0;
    }
    case WM_CHAR: {
      auto c = static_cast<unsigned char>(wParam);
      if (c < 0x20 || !model_.has_strings()) return 0;
      char prefix[2] = {static_cast<char>(c), 0};
      // Starting after the selection and wrapping around makes repeated presses of a letter step
      // through the entries that begin with it.
      int found = model_.find(model_.selection(), prefix, false);
      if (found >= 0) choose(found, true);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      // A combo's list takes neither the focus nor the capture here. SetFocus runs other handlers,
      // which may destroy this window, hence the check that follows.
      if (combo_ == nullptr && !focused()) SetFocus(hwnd_);
      if (!alive()) return 0;
      int index = item_at(static_cast<short>(HIWORD(static_cast<DWORD>(lParam))));
      if (combo_ == nullptr) {
        SetCapture(hwnd_);
        tracking_ = true;
      }
      if (index >= 0) choose(index, true);
      return 0;
    }
    case WM_MOUSEMOVE:
      // A thumb drag comes before selection tracking, so dragging the bar does not select entries.
      if (thumb_drag_.active()) {
        POINT pt{static_cast<short>(LOWORD(static_cast<DWORD>(lParam))), static_cast<short>(HIWORD(static_cast<DWORD>(lParam)))};
        int next = thumb_drag_.follow(hwnd_, scroll_state(), pt);
        if (next != model_.top()) {
          model_.set_top(next);
          update();
        }
        return 0;
      }
      if (tracking_) {
        // The sign matters: with the mouse captured, positions above the client arrive as negative
        // values. Outside the client the selection stays as it is.
        int y = static_cast<short>(HIWORD(static_cast<DWORD>(lParam)));
        RECT r = client();
        if (y >= 0 && y < r.bottom) {
          int index = item_at(y);
          if (index >= 0) choose(index, true);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      thumb_drag_.end();
      if (tracking_) {
        tracking_ = false;
        ReleaseCapture();
      }
      return 0;
    case WM_LBUTTONDBLCLK: {
      int index = item_at(static_cast<short>(HIWORD(static_cast<DWORD>(lParam))));
      if (index >= 0) {
        choose(index, true);
        // Selecting may have sent LBN_SELCHANGE, whose handler can close the window, so LBN_DBLCLK
        // goes out only if it still exists.
        if (alive()) notify_list(LBN_DBLCLK);
      }
      return 0;
    }
    case WM_NCPAINT: {
      LRESULT r = DefWindowProc(hwnd_, message, wParam, lParam);
      // The default handler paints the frame and bar first; the thumb then goes on top.
      paint_thumb(hwnd_, scroll_state());
      return r;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:  // a quick second press on the bar is one more press
      if (wParam == static_cast<WPARAM>(HTVSCROLL)) {
        POINT pt{static_cast<short>(LOWORD(static_cast<DWORD>(lParam))), static_cast<short>(HIWORD(static_cast<DWORD>(lParam)))};
        // A press that does not start a thumb drag scrolls by the amount scroll_for_click() works
        // out.
        if (thumb_drag_.begin(hwnd_, scroll_state(), pt)) return 0;
        int next = scroll_for_click(hwnd_, scroll_state(), pt);
        if (next != model_.top()) {
          model_.set_top(next);
          update();
        }
        return 0;
      }
      return DefWindowProc(hwnd_, message, wParam, lParam);
    default:
      return Control::handle(message, wParam, lParam);
  }
}

// Draws one entry or, for ODA_FOCUS, its focus mark. An index of -1 stands for the focus in an
// empty list: the rectangle is then where the first row would be, and an owner gets an itemID of
// -1 with zero data.
void ListBox::draw_item(HDC dc, int index, UINT action) {
  bool has_focus = combo_ == nullptr ? focused() : false;
  bool selected = index >= 0 && index == model_.selection();
  RECT r = index >= 0 ? item_rect(index) : RECT{0, 0, client().right, item_height(0)};
  if (owner_drawn()) {
    DRAWITEMSTRUCT item;
    item.CtlType = control_type();
    item.CtlID = owner_id();
    item.itemID = index >= 0 ? static_cast<UINT>(index) : static_cast<UINT>(-1);
    item.itemAction = action;
    item.itemState = (selected ? ODS_SELECTED : 0) | (has_focus && index == model_.caret() ? ODS_FOCUS : 0) |
                     (enabled() ? 0 : ODS_DISABLED);
    item.hwndItem = item_window();
    item.hDC = dc;
    item.rcItem = r;
    item.itemData = index >= 0 ? model_.at(index).data : 0;
    if (HWND o = owner()) SendMessage(o, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    return;
  }
  // Returning here also keeps an index of -1 from reaching the text lookup below.
  if (action == ODA_FOCUS) {
    DrawFocusRect(dc, &r);
    return;
  }
  if (selected) {
    fill_solid(dc, r, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  }
  const std::string& t = model_.at(index).text;
  SetBkMode(dc, TRANSPARENT);
  TextOut(dc, r.left + 2, r.top, t.c_str(), static_cast<int>(t.size()));
}

void ListBox::paint(HDC dc) {
  RECT r = client();
  HBRUSH background = control_color(dc, CTLCOLOR_LISTBOX);
  FillRect(dc, &r, background);
  // Read after control_color(), so that a text colour set there on the DC is used.
  COLORREF text = enabled() ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  for (int i = model_.top(); i < model_.count(); ++i) {
    RECT ir = item_rect(i);
    if (ir.top >= r.bottom) break;
    // Set again for each row, because a selected row or an owner may leave another colour in the
    // DC.
    SetTextColor(dc, text);
    draw_item(dc, i, ODA_DRAWENTIRE);
  }
  // The focus rectangle goes on last, by itself, so that owners drawing it by inversion see it
  // exactly once.
  if (combo_ == nullptr && focused()) {
    int caret = model_.count() == 0 ? -1 : model_.caret();
    draw_item(dc, caret, ODA_FOCUS);
  }
}

}  // namespace orv::controls
