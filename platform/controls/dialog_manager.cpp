// Dialog creation, modal and modeless dialogs, EndDialog, DefDlgProc and the dialog item calls.
#include "controls/dialog_manager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "controls/button.h"
#include "controls/control_base.h"

namespace orv::dialogs {

namespace {

// The pending fields carry a state from create_from_template to the WM_NCCREATE branch of
// DefDlgProc, because the window handle that keys the map does not exist until then. There is one
// slot, so it must be emptied after each creation.
struct Registry {
  std::map<HWND, std::unique_ptr<DialogState>> dialogs;
  std::unique_ptr<DialogState> pending;  // handed to the next dialog window created
  DLGPROC pending_proc = nullptr;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

DLGPROC dialog_proc(HWND hwnd) { return reinterpret_cast<DLGPROC>(GetWindowLongPtr(hwnd, DWL_DLGPROC)); }

// Messages whose answer is the dialog procedure's own result rather than DWL_MSGRESULT.
bool returns_own_result(UINT message) {
  return message == WM_CTLCOLOR || message == WM_COMPAREITEM || message == WM_VKEYTOITEM ||
         message == WM_CHARTOITEM || message == WM_INITDIALOG;
}

DWORD style_of(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }

UINT dlg_code(HWND hwnd) { return static_cast<UINT>(SendMessage(hwnd, WM_GETDLGCODE, 0, 0)); }

// Either flag will do, so the answer does not depend on which look the button has at the moment.
bool is_push_button(HWND hwnd) { return (dlg_code(hwnd) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

// Gives `button` (or, when null, the dialog's default button) the default look and takes it
// from every other push button.
void show_default(HWND dialog, HWND button) {
  DialogState* s = dialog_state(dialog);
  if (s == nullptr) return;
  // With no default id, `button` stays null and the loop takes the default look from every push
  // button that has it.
  if (button == nullptr && s->default_id != 0) button = GetDlgItem(dialog, s->default_id);
  for (HWND w = GetWindow(dialog, GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
    UINT code = dlg_code(w);
    // The style is sent only when the look has to change, which spares the other buttons a redraw.
    // Controls that report neither flag are left alone.
    if (w == button && (code & DLGC_UNDEFPUSHBUTTON)) SendMessage(w, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    if (w != button && (code & DLGC_DEFPUSHBUTTON)) SendMessage(w, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  }
}

// Creates the window and controls of a template; null when the template or a control fails.
HWND create_from_template(HINSTANCE instance, const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM init,
                          bool modal) {
  orv::controls::register_control_classes();
  auto state = std::make_unique<DialogState>();
  state->instance = instance;
  state->modal = modal;
  state->font = create_template_font(t);
  state->owns_font = state->font != nullptr;
  state->units = state->font ? base_units_of(state->font) : system_base_units();
  // Units and font are copied out because `state` is moved into the registry below and is null
  // from then on.
  const BaseUnits units = state->units;
  HFONT font = state->font;

  // The window is created hidden so that sizing, fonts and controls are in place before it
  // appears. The template's own WS_VISIBLE is looked at again at the end.
  DWORD style = t.style & ~WS_VISIBLE;
  if (!(style & WS_CHILD)) style |= WS_POPUP;
  DWORD ex_style = (t.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
  // With base units of 8 by 16, a template of 100 by 50 units becomes 200 by 100 pixels.
  RECT r = map_dialog_rect(RECT{t.x, t.y, t.x + t.cx, t.y + t.cy}, units);
  // A dialog is placed relative to its owner's client area unless it asks for screen coordinates.
  POINT origin{r.left, r.top};
  if (owner != nullptr && !(t.style & DS_ABSALIGN)) ClientToScreen(owner, &origin);
  const char* cls = t.class_name.empty() ? WC_DIALOG : t.class_name.c_str();

  // Must be parked before CreateWindowEx, since WM_NCCREATE arrives during that call. From then on
  // dialog_state works for the messages sent while the window is still being created.
  registry().pending = std::move(state);
  registry().pending_proc = proc;
  HWND dialog = CreateWindowEx(ex_style, cls, t.caption.c_str(), style, origin.x, origin.y, r.right - r.left,
                               r.bottom - r.top, owner, nullptr, instance, reinterpret_cast<LPVOID>(init));
  // Null when DefDlgProc took the state. The slot is emptied in either case, so a later dialog
  // cannot pick up this one's state or procedure.
  std::unique_ptr<DialogState> unused = std::move(registry().pending);  // a class that never took it
  registry().pending_proc = nullptr;
  if (dialog == nullptr) {
    // Nobody adopted the state, so its font is deleted here; an adopted state has its font deleted
    // in WM_NCDESTROY.
    if (unused && unused->owns_font) DeleteObject(unused->font);
    return nullptr;
  }
  if (unused) {
    // The class's procedure does not end in DefDlgProc: the window still gets the state.
    SetWindowLongPtr(dialog, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    registry().dialogs[dialog] = std::move(unused);
  }
  // The template gives the client size; the frame comes on top.
  RECT window{};
  GetWindowRect(dialog, &window);
  RECT client{};
  GetClientRect(dialog, &client);
  // A client rectangle starts at 0, 0, so its right and bottom are its size. A window 200 wide
  // with a client width of 194 gives 6 extra, and a 200 pixel template then gets a 206 pixel
  // window.
  int extra_w = (window.right - window.left) - client.right;
  int extra_h = (window.bottom - window.top) - client.bottom;
  POINT place{window.left, window.top};
  if (style & WS_CHILD) ScreenToClient(owner, &place);
  MoveWindow(dialog, place.x, place.y, r.right - r.left + extra_w, r.bottom - r.top + extra_h, FALSE);
  if (font != nullptr) SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

  for (const ControlTemplate& c : t.controls) {
    RECT cr = map_dialog_rect(RECT{c.x, c.y, c.x + c.cx, c.y + c.cy}, units);
    // Controls are forced to be children whatever the template says, because the tab order and
    // GetDlgItem work on the dialog's children.
    DWORD cs = (c.style | WS_CHILD) & ~WS_POPUP;
    HWND item = CreateWindowEx(c.ex_style, c.class_name.c_str(), c.text.c_str(), cs, cr.left, cr.top,
                               cr.right - cr.left, cr.bottom - cr.top, dialog,
                               reinterpret_cast<HMENU>(static_cast<std::intptr_t>(c.id)), instance, nullptr);
    if (item == nullptr) {
      std::fprintf(stderr, "dialog: control %d of class %s could not be created\n", c.id, c.class_name.c_str());
      // Destroying the dialog takes the controls already created with it.
      DestroyWindow(dialog);
      return nullptr;
    }
    if (font != nullptr) SendMessage(item, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The first default push button in template order supplies the default id; later ones do not
    // replace it. A procedure can still change it with DM_SETDEFID.
    if (DialogState* s = dialog_state(dialog); s != nullptr && s->default_id == 0 &&
                                                (dlg_code(item) & DLGC_DEFPUSHBUTTON)) {
      s->default_id = c.id;
    }
  }

  HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  // The procedure may destroy the dialog while handling WM_INITDIALOG, so the handle is checked
  // before it is used again.
  if (SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), init) != 0 && IsWindow(dialog)) {
    // TRUE: the dialog manager sets the focus; FALSE: the procedure did. The set-up may have
    // disabled or hidden the first tab stop, so it is looked for again.
    first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (first != nullptr) focus_control(dialog, first);
  }
  if (!IsWindow(dialog)) return nullptr;
  // A dialog ended during WM_INITDIALOG is never shown. For modal dialogs the caller has removed
  // WS_VISIBLE, which leaves the showing to run_modal.
  if ((t.style & WS_VISIBLE) && !(dialog_state(dialog) && dialog_state(dialog)->ended)) {
    ShowWindow(dialog, SW_SHOWNORMAL);
    UpdateWindow(dialog);
  }
  return dialog;
}

// Pumps messages until EndDialog marks the state as ended or the window is gone. Returns the
// EndDialog result, IDCANCEL when the application quits, or -1 when no state is left to read.
int run_modal(HWND dialog, HWND owner) {
  DialogState* s = dialog_state(dialog);
  if (s == nullptr) return -1;
  bool owner_was_enabled = owner != nullptr && IsWindowEnabled(owner);
  if (owner_was_enabled) EnableWindow(owner, FALSE);
  // After an EndDialog in WM_INITDIALOG the window stays hidden and the loop does not run, but the
  // result is still read below.
  if (!s->ended) {
    ShowWindow(dialog, SW_SHOWNORMAL);
    UpdateWindow(dialog);
  }
  MSG msg;
  // Handling a message can end or destroy the dialog, so both conditions are tested before each
  // wait. The state is looked up afresh because destruction frees it.
  while (IsWindow(dialog) && !dialog_state(dialog)->ended) {
    // The null window filter fetches messages for all windows of the thread, so modeless windows
    // keep working meanwhile.
    BOOL got = GetMessage(&msg, nullptr, 0, 0);
    if (got == 0) {
      // The application is quitting: end the dialog and leave the quit for the outer loop.
      PostQuitMessage(static_cast<int>(msg.wParam));
      if (DialogState* st = dialog_state(dialog)) {
        st->ended = true;
        st->result = IDCANCEL;
      }
      break;
    }
    if (got < 0) break;
    if (!IsDialogMessage(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  int result = -1;
  // Read before DestroyWindow, because WM_NCDESTROY erases the state.
  if (DialogState* st = dialog_state(dialog)) result = st->result;
  // The owner comes back before the dialog goes, so that it is the one activated.
  if (owner_was_enabled) EnableWindow(owner, TRUE);
  if (IsWindow(dialog)) {
    ShowWindow(dialog, SW_HIDE);
    DestroyWindow(dialog);
  }
  return result;
}

// The dialog manager goes by the control's own styles: a hidden dialog's controls count too.
bool usable(HWND w) {
  DWORD s = static_cast<DWORD>(GetWindowLong(w, GWL_STYLE));
  return (s & WS_VISIBLE) && !(s & WS_DISABLED);
}

}  // namespace

// The registry owns the result. The pointer is good only until the dialog is destroyed, so look it
// up again after a call that may run a dialog procedure.
DialogState* dialog_state(HWND hwnd) {
  auto& dialogs = registry().dialogs;
  auto it = dialogs.find(hwnd);
  if (it == dialogs.end()) return nullptr;
  if (!IsWindow(hwnd)) {
    // A window forgotten without WM_NCDESTROY (the tests' reset).
    dialogs.erase(it);
    return nullptr;
  }
  return it->second.get();
}

HWND dialog_of(HWND hwnd) {
  for (HWND w = hwnd; w != nullptr; w = GetParent(w)) {
    if (dialog_state(w) != nullptr) return w;
    // The parent of a window without WS_CHILD is its owner, not its container, so the climb stops
    // there and a popup is not counted as part of its owner's dialog.
    if (!(style_of(w) & WS_CHILD)) return nullptr;
  }
  return nullptr;
}

HWND dialog_child_of(HWND dialog, HWND hwnd) {
  for (HWND w = hwnd; w != nullptr; w = GetParent(w)) {
    // For the edit of a combo box the first pass fails, as its parent is the combo box, and the
    // second returns the combo box. The dialog itself is not its own child, so it yields null.
    if (GetParent(w) == dialog && (style_of(w) & WS_CHILD)) return w;
    if (!(style_of(w) & WS_CHILD)) return nullptr;
  }
  return nullptr;
}

void focus_control(HWND dialog, HWND control) {
  if (control == nullptr || !IsWindow(control)) return;
  // A start of 0 and an end of -1 select the whole text. Only controls that report DLGC_HASSETSEL
  // get the message, since others may give that number another meaning.
  if (dlg_code(control) & DLGC_HASSETSEL) SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, static_cast<WORD>(-1)));
  SetFocus(control);
  (void)dialog;
}

void control_focused(HWND control) {
  HWND dialog = dialog_of(GetParent(control));
  if (dialog == nullptr) return;
  HWND child = dialog_child_of(dialog, control);
  if (child == nullptr) return;
  // DefDlgProc reads this on WM_SETFOCUS to put the focus back where it was.
  if (DialogState* s = dialog_state(dialog)) s->saved_focus = child;
  // A focused push button borrows the default look; focus on any other control returns it to the
  // button with the default id.
  show_default(dialog, is_push_button(child) ? child : nullptr);
}

void register_dialog_class() {
  // The static initializer runs the registration once, on the first call, and later calls do
  // nothing.
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS | CS_SAVEBITS | CS_DBLCLKS;
    wc.lpfnWndProc = &DefDlgProc;
    // The extra window bytes hold the dialog procedure and its message result, which are read and
    // written through DWL_DLGPROC and DWL_MSGRESULT.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = WC_DIALOG;
    return RegisterClass(&wc) != 0;
  }();
  (void)registered;
}

}  // namespace orv::dialogs

using orv::dialogs::dialog_state;
using orv::dialogs::DialogState;

// Each message goes to the dialog procedure first, and the switch below supplies the default for
// what it declines. The procedure may destroy the window, so nothing fetched before the call is
// relied on after it.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& reg = orv::dialogs::registry();
  // Adopting the state comes before the procedure lookup, so the procedure already receives
  // WM_NCCREATE itself.
  if (message == WM_NCCREATE && reg.pending) {
    reg.dialogs[dialog] = std::move(reg.pending);
    SetWindowLongPtr(dialog, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(reg.pending_proc));
  }
  DialogState* state = dialog_state(dialog);
  if (DLGPROC proc = orv::dialogs::dialog_proc(dialog)) {
    // Cleared before the call so that a procedure which returns TRUE without setting a result
    // answers 0, not the value left by an earlier message.
    SetWindowLongPtr(dialog, DWL_MSGRESULT, 0);
    BOOL handled = proc(dialog, message, wParam, lParam);
    if (orv::dialogs::returns_own_result(message)) {
      // WM_INITDIALOG returns even a FALSE, since create_from_template takes it to mean that the
      // procedure set the focus. For the other messages zero means unanswered, and the default
      // handling follows.
      if (handled || message == WM_INITDIALOG) return handled;
    } else if (handled) {
      return IsWindow(dialog) ? GetWindowLongPtr(dialog, DWL_MSGRESULT) : 0;
    }
    if (!IsWindow(dialog)) return 0;
    state = dialog_state(dialog);
  }
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_CLOSE: {
      // Closing a dialog is pressing its Cancel button (when it has an enabled one or none).
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      if (cancel == nullptr || IsWindowEnabled(cancel)) {
        // Only the command is sent; nothing is destroyed here, so a dialog whose procedure ignores
        // IDCANCEL stays open.
        SendMessage(dialog, WM_COMMAND, IDCANCEL, MAKE_CONTROL_LPARAM(cancel, BN_CLICKED));
      }
      return 0;
    }
    case DM_GETDEFID:
      if (state != nullptr && state->default_id != 0) {
        // The id travels in the low word and DC_HASDEFID in the high word, which is how
        // IsDialogMessage tells a real id from no answer.
        return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(state->default_id), DC_HASDEFID));
      }
      return 0;
    case DM_SETDEFID:
      if (state != nullptr) {
        state->default_id = static_cast<int>(wParam);
        HWND focus = orv::dialogs::dialog_child_of(dialog, GetFocus());
        // A focused push button keeps the default look; the new default button shows it once the
        // focus moves to another kind of control.
        orv::dialogs::show_default(dialog, focus != nullptr && orv::dialogs::is_push_button(focus) ? focus : nullptr);
      }
      return TRUE;
    case WM_NEXTDLGCTL: {
      HWND target;
      // A nonzero low word of lParam makes wParam a control handle. Otherwise wParam is a
      // direction: zero for the next tab stop, nonzero for the previous one.
      if (LOWORD(static_cast<DWORD>(lParam)) != 0) {
        target = reinterpret_cast<HWND>(wParam);
      } else {
        HWND focus = orv::dialogs::dialog_child_of(dialog, GetFocus());
        target = GetNextDlgTabItem(dialog, focus, wParam != 0);
      }
      orv::dialogs::focus_control(dialog, target);
      return 0;
    }
    case WM_SETFOCUS: {
      // The dialog passes the focus on to the control that had it, or to its first tab stop.
      HWND target = state ? state->saved_focus : nullptr;
      // The remembered control may have been destroyed, hidden or disabled since it last had the
      // focus.
      if (target == nullptr || !IsWindow(target) || !orv::dialogs::usable(target)) {
        target = GetNextDlgTabItem(dialog, nullptr, FALSE);
      }
      if (target != nullptr) orv::dialogs::focus_control(dialog, target);
      return 0;
    }
    case WM_SETFONT:
      return 0;
    case WM_NCDESTROY: {
      LRESULT r = DefWindowProc(dialog, message, wParam, lParam);
      auto it = reg.dialogs.find(dialog);
      if (it != reg.dialogs.end()) {
        if (it->second->owns_font) DeleteObject(it->second->font);
        // This frees the state, so `state` must not be used after it.
        reg.dialogs.erase(it);
      }
      return r;
    }
    default:
      return DefWindowProc(dialog, message, wParam, lParam);
  }
}

int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
  return DialogBoxParam(instance, templateName, owner, proc, 0);
}

int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM init) {
  const orv::dialogs::DialogTemplate* t = orv::dialogs::find_dialog(instance, templateName);
  if (t == nullptr) return -1;
  return DialogBoxIndirectParam(instance, t, owner, proc, init);
}

int DialogBoxIndirectParam(HINSTANCE instance, const orv::dialogs::DialogTemplate* dialog, HWND owner, DLGPROC proc,
                           LPARAM init) {
  if (dialog == nullptr) return -1;
  if (owner != nullptr && !IsWindow(owner)) return -1;
  // Works on a copy because the caller's template is const and may be used again for other
  // dialogs.
  orv::dialogs::DialogTemplate t = *dialog;
  t.style &= ~WS_VISIBLE;  // shown by the modal loop, once set up
  HWND hwnd = orv::dialogs::create_from_template(instance, t, owner, proc, init, true);
  if (hwnd == nullptr) return -1;
  return orv::dialogs::run_modal(hwnd, owner);
}

HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
  return CreateDialogParam(instance, templateName, owner, proc, 0);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM init) {
  const orv::dialogs::DialogTemplate* t = orv::dialogs::find_dialog(instance, templateName);
  if (t == nullptr) return nullptr;
  return CreateDialogIndirectParam(instance, t, owner, proc, init);
}

HWND CreateDialogIndirectParam(HINSTANCE instance, const orv::dialogs::DialogTemplate* dialog, HWND owner,
                               DLGPROC proc, LPARAM init) {
  if (dialog == nullptr) return nullptr;
  if (owner != nullptr && !IsWindow(owner)) return nullptr;
  // A modeless dialog has no loop of its own: the caller's loop passes messages to
  // IsDialogMessage, and the caller destroys the window.
  return orv::dialogs::create_from_template(instance, *dialog, owner, proc, init, false);
}

BOOL EndDialog(HWND dialog, int result) {
  DialogState* s = dialog_state(dialog);
  if (s == nullptr) return FALSE;
  s->ended = true;
  s->result = result;
  // For a modeless dialog only the flag and result are recorded, and the window stays as it is.
  if (s->modal) {
    // Hidden at once; the modal loop destroys it once the current message is handled.
    HWND owner = GetParent(dialog);
    if (owner != nullptr) EnableWindow(owner, TRUE);
    ShowWindow(dialog, SW_HIDE);
  }
  return TRUE;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item != nullptr ? SendMessage(item, message, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND item = GetDlgItem(dialog, id);
  if (item == nullptr) return FALSE;
  SendMessage(item, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  return item != nullptr ? static_cast<UINT>(SendMessage(item, BM_GETCHECK, 0, 0)) : 0;
}

// Goes through every id in the range and skips those without a control. For 10 to 12 with `check`
// 11 the buttons get 0, 1, 0; a `check` outside the range clears them all.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  if (first > last) std::swap(first, last);
  for (int id = first; id <= last; ++id) {
    if (HWND item = GetDlgItem(dialog, id)) SendMessage(item, BM_SETCHECK, id == check ? 1 : 0, 0);
  }
  return TRUE;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item != nullptr ? SetWindowText(item, text) : FALSE;
}

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
  // Emptied first, so a missing control leaves an empty string and not whatever the buffer held.
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  HWND item = GetDlgItem(dialog, id);
  return item != nullptr ? GetWindowText(item, buffer, size) : 0;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed) {
  // The longest value, -2147483648, takes 11 characters and a terminator.
  char text[16];
  if (is_signed) {
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  } else {
    std::snprintf(text, sizeof text, "%u", value);
  }
  return SetDlgItemText(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed) {
  // Set first so that each early return reports failure; a returned 0 alone does not tell a
  // failure from a real zero.
  if (translated != nullptr) *translated = FALSE;
  char text[64];
  if (GetDlgItemText(dialog, id, text, sizeof text) <= 0) return 0;
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  // The sign is taken only in signed mode. Unsigned "-5" stops at the digit test below and fails.
  if (is_signed && (*p == '-' || *p == '+')) negative = *p++ == '-';
  if (*p < '0' || *p > '9') return 0;
  long value = 0;
  while (*p >= '0' && *p <= '9') {
    value = value * 10 + (*p++ - '0');
    // Checking after each digit keeps `value` at 655359 or less, so a long run of digits cannot
    // overflow it.
    if (value > 65535) return 0;
  }
  while (*p == ' ' || *p == '\t') ++p;
  // Blanks may follow the number but nothing else: "12 " gives 12 and "12a" fails.
  if (*p != '\0') return 0;
  if (negative) value = -value;
  // The old values are 16-bit words.
  if (is_signed ? (value < -32768 || value > 32767) : value > 65535) return 0;
  if (translated != nullptr) *translated = TRUE;
  // A negative value comes back as its unsigned pattern, -5 as 4294967291, and the caller casts it
  // to int.
  return static_cast<UINT>(static_cast<int>(value));
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
  if (rect == nullptr) return FALSE;
  // The units are those of this dialog's font, so a window that is not a dialog is refused and the
  // rectangle is left as it was.
  DialogState* s = dialog_state(dialog);
  if (s == nullptr) return FALSE;
  *rect = orv::dialogs::map_dialog_rect(*rect, s->units);
  return TRUE;
}
