// The dialog manager's keyboard interface: IsDialogMessage and the tab and group order.
#include <algorithm>
#include <cctype>
#include <vector>

#include "controls/button.h"
#include "controls/control_base.h"
#include "controls/dialog_manager.h"

namespace orv::dialogs {

namespace {

DWORD style_of(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
// A control may answer WM_GETDLGCODE differently for a particular key, so the keyboard path passes
// the message it is handling. Without one, both parameters are zero and the control gives its
// general answer.
UINT dlg_code(HWND hwnd, const MSG* msg = nullptr) {
  return static_cast<UINT>(SendMessage(hwnd, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)));
}
// The dialog manager goes by the control's own styles: a hidden dialog's controls count too.
bool usable(HWND w) {
  DWORD s = static_cast<DWORD>(GetWindowLong(w, GWL_STYLE));
  return (s & WS_VISIBLE) && !(s & WS_DISABLED);
}

// Holds direct children only, in the order GetWindow walks them, and that order drives the tab,
// group and mnemonic searches. A window nested inside a control is not in the list, so callers map
// it with dialog_child_of first.
std::vector<HWND> children(HWND dialog) {
  std::vector<HWND> out;
  for (HWND w = GetWindow(dialog, GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) out.push_back(w);
  return out;
}

// The range [first, last) of the group that holds `index`: from its WS_GROUP control up to the
// next one.
std::pair<std::size_t, std::size_t> group_of(const std::vector<HWND>& all, std::size_t index) {
  // Needs `index` to be inside `all`. With WS_GROUP on items 0 and 3 of five, index 1 gives [0, 3)
  // and index 4 gives [3, 5). Without a WS_GROUP before it, the group starts at 0.
  std::size_t first = index;
  while (first > 0 && !(style_of(all[first]) & WS_GROUP)) --first;
  std::size_t last = index + 1;
  while (last < all.size() && !(style_of(all[last]) & WS_GROUP)) ++last;
  return {first, last};
}

// Tabbing into a group of radio buttons lands on the checked one.
HWND checked_radio_of_group(HWND dialog, HWND target) {
  if (!(dlg_code(target) & DLGC_RADIOBUTTON)) return target;
  std::vector<HWND> all = children(dialog);
  auto it = std::find(all.begin(), all.end(), target);
  if (it == all.end()) return target;
  auto [first, last] = group_of(all, static_cast<std::size_t>(it - all.begin()));
  for (std::size_t i = first; i < last; ++i) {
    // A group can mix radio buttons with other controls, so each one is asked. A checked button
    // that is hidden or disabled is passed over, and the original target stands when none
    // qualifies.
    if ((dlg_code(all[i]) & DLGC_RADIOBUTTON) && usable(all[i]) && SendMessage(all[i], BM_GETCHECK, 0, 0) != 0) {
      return all[i];
    }
  }
  return target;
}

void click_button(HWND button) { SendMessage(button, controls::kButtonClick, 0, 0); }

// The control whose title has `key` as its "&" mnemonic, searching after `from` and wrapping.
HWND find_mnemonic(HWND dialog, HWND from, char key) {
  std::vector<HWND> all = children(dialog);
  if (all.empty()) return nullptr;
  auto start = std::find(all.begin(), all.end(), from);
  // Starting one past `from` lets repeated presses cycle through controls that share a mnemonic.
  // With five children and `from` at index 3 the order is 4, 0, 1, 2, 3, so `from` itself is tried
  // last.
  std::size_t first = start == all.end() ? 0 : static_cast<std::size_t>(start - all.begin()) + 1;
  for (std::size_t k = 0; k < all.size(); ++k) {
    HWND w = all[(first + k) % all.size()];
    if (!(style_of(w) & WS_VISIBLE)) continue;
    UINT code = dlg_code(w);
    bool static_text = (code & DLGC_STATIC) != 0;
    if (static_text && (style_of(w) & SS_NOPREFIX)) continue;
    // The text of an edit or list is content, where an "&" means nothing, so only statics and
    // buttons are searched.
    if (!static_text && !(code & DLGC_BUTTON)) continue;
    int length = GetWindowTextLength(w);
    // The extra character is room for the terminator that GetWindowText writes; the resize then
    // cuts the string to the length copied.
    std::string title(static_cast<std::size_t>(std::max(0, length)) + 1, '\0');
    title.resize(static_cast<std::size_t>(std::max(0, GetWindowText(w, title.data(), length + 1))));
    if (controls::parse_mnemonic(title).key == key) return w;
  }
  return nullptr;
}

// A mnemonic on a label moves to the control after it; on a button it presses the button.
bool act_on_mnemonic(HWND dialog, HWND focus, char key) {
  HWND w = find_mnemonic(dialog, focus, key);
  if (w == nullptr) return false;
  UINT code = dlg_code(w);
  // A group box is treated like a label, so its mnemonic moves to a control after it instead of
  // sending a click.
  if ((code & DLGC_STATIC) || (code & DLGC_BUTTON) == 0 ||
      (static_cast<DWORD>(GetWindowLong(w, GWL_STYLE)) & BS_TYPEMASK) == BS_GROUPBOX) {
    std::vector<HWND> all = children(dialog);
    auto it = std::find(all.begin(), all.end(), w);
    for (++it; it != all.end(); ++it) {
      UINT c = dlg_code(*it);
      if ((c & DLGC_STATIC) || !usable(*it)) continue;
      focus_control(dialog, checked_radio_of_group(dialog, *it));
      return true;
    }
    // The key counts as handled even when no control can take the focus, so the caller neither
    // beeps nor dispatches it.
    return true;
  }
  if (!IsWindowEnabled(w)) return true;
  focus_control(dialog, w);
  click_button(w);
  return true;
}

// Sends the command to the dialog directly instead of clicking, so Escape yields IDCANCEL even
// when no control has that id; the control handle is then null. A control that exists but is
// disabled only causes a beep.
void press_button(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  if (button != nullptr && !IsWindowEnabled(button)) {
    MessageBeep(0);
    return;
  }
  SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), MAKE_CONTROL_LPARAM(button, BN_CLICKED));
}

}  // namespace

}  // namespace orv::dialogs

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  using namespace orv::dialogs;
  std::vector<HWND> all = children(dialog);
  if (all.empty()) return nullptr;
  std::ptrdiff_t n = static_cast<std::ptrdiff_t>(all.size());
  HWND from = control != nullptr ? dialog_child_of(dialog, control) : nullptr;
  auto it = std::find(all.begin(), all.end(), from);
  // When there is no starting control, the start is chosen so that the first step lands on an end.
  // With four children, forward gives (3 + 1) % 4 = 0 and backward gives 3.
  std::ptrdiff_t start = it == all.end() ? (previous ? 0 : n - 1) : it - all.begin();
  // Running up to `n` inclusive tests the starting control last, so a lone tab stop is its own
  // successor.
  for (std::ptrdiff_t k = 1; k <= n; ++k) {
    // The remainder of a negative number is negative in C++: -1 % 4 is -1, and adding `n` before
    // the second remainder turns it into 3.
    std::ptrdiff_t i = previous ? ((start - k) % n + n) % n : (start + k) % n;
    HWND w = all[static_cast<std::size_t>(i)];
    if ((style_of(w) & WS_TABSTOP) && usable(w)) return w;
  }
  return from;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  using namespace orv::dialogs;
  std::vector<HWND> all = children(dialog);
  HWND from = dialog_child_of(dialog, control);
  auto it = std::find(all.begin(), all.end(), from);
  if (it == all.end()) return nullptr;
  auto [first, last] = group_of(all, static_cast<std::size_t>(it - all.begin()));
  std::ptrdiff_t size = static_cast<std::ptrdiff_t>(last - first);
  std::ptrdiff_t at = (it - all.begin()) - static_cast<std::ptrdiff_t>(first);
  // Wraps inside the group only: in the group [3, 6), moving forward from index 5 gives (2 + 1) %
  // 3 = 0, which is index 3. The start is not retested; it is returned when nothing else
  // qualifies.
  for (std::ptrdiff_t k = 1; k < size; ++k) {
    std::ptrdiff_t i = previous ? ((at - k) % size + size) % size : (at + k) % size;
    HWND w = all[first + static_cast<std::size_t>(i)];
    if (usable(w) && !(dlg_code(w) & DLGC_STATIC)) return w;
  }
  return from;
}

// TRUE means the message is finished, either acted on here or dispatched at the bottom, so the
// caller must not dispatch it again.
BOOL IsDialogMessage(HWND dialog, MSG* msg) {
  using namespace orv::dialogs;
  if (msg == nullptr || dialog == nullptr || !IsWindow(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  HWND focus = GetFocus();
  HWND target = (focus != nullptr && (focus == dialog || IsChild(dialog, focus))) ? focus : msg->hwnd;
  // `target` may lie inside a control, such as the edit of a combo box. It is the one asked which
  // keys it wants, while navigation starts from `child`, the dialog's direct child.
  HWND child = dialog_child_of(dialog, target);
  switch (msg->message) {
    case WM_KEYDOWN: {
      UINT code = child != nullptr ? dlg_code(target, msg) : 0;
      // Leaving the switch leads to the translate and dispatch calls at the end, which is how a
      // control receives a key it claims.
      if (code & DLGC_WANTALLKEYS) break;
      bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
      switch (static_cast<int>(msg->wParam)) {
        case VK_TAB: {
          if (code & DLGC_WANTTAB) break;
          HWND next = GetNextDlgTabItem(dialog, child, shift ? TRUE : FALSE);
          if (next != nullptr) focus_control(dialog, checked_radio_of_group(dialog, next));
          return TRUE;
        }
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
          if (code & DLGC_WANTARROWS) break;
          bool back = msg->wParam == static_cast<WPARAM>(VK_LEFT) || msg->wParam == static_cast<WPARAM>(VK_UP);
          HWND next = child != nullptr ? GetNextDlgGroupItem(dialog, child, back ? TRUE : FALSE) : nullptr;
          // GetNextDlgGroupItem returns the starting control when the group offers no other, and
          // that one must not be clicked again.
          if (next != nullptr && next != child) {
            focus_control(dialog, next);
            // Arrows reaching an auto radio button check it, as a click would.
            auto* b = dynamic_cast<orv::controls::Button*>(orv::controls::control_of(next));
            if (b != nullptr && b->type() == BS_AUTORADIOBUTTON) click_button(next);
          }
          return TRUE;
        }
        case VK_RETURN: {
          // The focused push button, else the default button, else IDOK.
          int id = IDOK;
          // A focused push button is given the default style by control_focused, so this flag also
          // identifies the button that has the focus.
          if (child != nullptr && (code & DLGC_DEFPUSHBUTTON)) {
            id = GetDlgCtrlID(child);
          } else {
            LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
            if (HIWORD(static_cast<DWORD>(def)) == DC_HASDEFID) id = LOWORD(static_cast<DWORD>(def));
          }
          press_button(dialog, id);
          return TRUE;
        }
        case VK_ESCAPE:
          press_button(dialog, IDCANCEL);
          return TRUE;
        default:
          break;
      }
      break;
    }
    case WM_CHAR: {
      UINT code = child != nullptr ? dlg_code(target, msg) : 0;
      auto c = static_cast<unsigned char>(msg->wParam);
      // The keys handled above come back as characters; they are done.
      if (!(code & DLGC_WANTALLKEYS) && (c == '\t' || c == '\r' || c == 27)) return TRUE;
      // Controls that take text keep their characters, so typing in an edit does not set off
      // mnemonics.
      if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) break;
      if (c > ' ' && act_on_mnemonic(dialog, child, static_cast<char>(std::toupper(c)))) return TRUE;
      if (c > ' ') MessageBeep(0);
      break;
    }
    case WM_SYSCHAR: {
      // No dialog code is asked for here, so Alt with a letter reaches a mnemonic even while an
      // edit has the focus.
      auto c = static_cast<unsigned char>(msg->wParam);
      if (act_on_mnemonic(dialog, child, static_cast<char>(std::toupper(c)))) return TRUE;
      break;
    }
    default:
      break;
  }
  TranslateMessage(msg);
  DispatchMessage(msg);
  return TRUE;
}
