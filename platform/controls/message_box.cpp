/*
 * Builds and runs message boxes as modal dialogs made from an in-memory template. Loading the
 * program registers platform_box() as the backend of MessageBox; it either answers without a
 * window or calls run_message_box(), which measures the text, lays out icon, text and buttons in
 * dialog units and returns the chosen button's id. BWCCMessageBox takes the same road and passes
 * its look through a thread-local flag, which therefore has to be set around the MessageBox call.
 */
#include "controls/message_box.h"

#include <platform/bwcc.h>
#include <platform/dialogs.h>

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "controls/dialog_units.h"
#include "controls/window_calls.h"
#include "user/gui.h"
#include "user/message_box_backend.h"

namespace orv::controls {

namespace {

struct ButtonSpec {
  int id;
  const char* label;
};

// The order is both the layout from left to right and the numbering that the default-button bits
// of the style refer to. An unknown type gets OK alone.
std::vector<ButtonSpec> buttons_of(UINT style) {
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
  }
}

LPCSTR icon_of(UINT style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
  }
}

constexpr int kIconId = 20;
constexpr int kTextId = 0xFFFF;

// Lives on the stack of run_message_box(). The dialog keeps only a pointer to it, which holds
// because the modal call returns after the dialog has ended.
struct BoxData {
  UINT style = 0;
  std::vector<ButtonSpec> buttons;
  int default_id = IDOK;
};

BOOL CALLBACK box_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* data = reinterpret_cast<BoxData*>(lParam);
      SetWindowLongPtr(dialog, DWL_USER, lParam);
      if (LPCSTR icon = icon_of(data->style)) {
        SendDlgItemMessage(dialog, kIconId, STM_SETICON, reinterpret_cast<WPARAM>(LoadIcon(nullptr, icon)), 0);
      }
      SendMessage(dialog, DM_SETDEFID, static_cast<WPARAM>(data->default_id), 0);
      SetFocus(GetDlgItem(dialog, data->default_id));
      // FALSE tells the dialog manager to leave the focus on the default button, where it was just
      // put.
      return FALSE;
    }
    case WM_COMMAND: {
      auto* data = reinterpret_cast<BoxData*>(GetWindowLongPtr(dialog, DWL_USER));
      int id = GET_WM_COMMAND_ID(wParam, lParam);
      bool known = std::any_of(data->buttons.begin(), data->buttons.end(), [&](const ButtonSpec& b) { return b.id == id; });
      // With several buttons and no Cancel, Escape matches nothing and the box stays open: in a
      // Yes/No box IDCANCEL is neither button.
      if (!known && id == IDCANCEL && data->buttons.size() == 1) {
        // Escape in a box with OK alone answers OK.
        id = data->buttons.front().id;
        known = true;
      }
      if (known) EndDialog(dialog, id);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Pixels to dialog units, rounded up so that measured text is not cut off. With a base width of 8,
// 100 pixels give 50 units and 101 give 51.
int to_units_x(int pixels, const dialogs::BaseUnits& u) { return (pixels * 4 + u.x - 1) / u.x; }
int to_units_y(int pixels, const dialogs::BaseUnits& u) { return (pixels * 8 + u.y - 1) / u.y; }

// Set while BWCCMessageBox goes through MessageBox, so that the box takes the look.
thread_local bool g_bwcc_look = false;

int platform_box(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
  // A scripted session gets the real box even without a display, because the script can press its
  // buttons.
  if (user::gui::headless() && !user::gui::scripted_session()) {
    // Without a display or a script nobody could answer the box: the headless answer, as before.
    std::fprintf(stderr, "%s: %s\n", caption, text);
    return user::message_box_default_button(style);
  }
  return run_message_box(owner, text, caption, style, g_bwcc_look ? BoxLook::bwcc : BoxLook::plain);
}

// MessageBox shows the real box from the start (the test hook still answers first).
const bool kInstalled = (user::set_message_box_backend(&platform_box), true);

}  // namespace

int run_message_box(HWND owner, const char* text, const char* caption, UINT style, BoxLook look) {
  if (text == nullptr) text = "";
  if (caption == nullptr) caption = "Error";
  BoxData data;
  data.style = style;
  data.buttons = buttons_of(style);
  std::size_t def = (style & MB_DEFMASK) >> 8;
  // The default-button bits become an index: MB_DEFBUTTON2 gives 1. One beyond the buttons falls
  // back to the first, as with MB_DEFBUTTON3 in a Yes/No box.
  data.default_id = data.buttons[def < data.buttons.size() ? def : 0].id;

  // Measure the text with the system font, wrapped at 5/8 of the screen.
  const dialogs::BaseUnits units = dialogs::system_base_units();
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT old = SelectObject(dc, reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
  RECT measure{0, 0, GetSystemMetrics(SM_CXSCREEN) * 5 / 8, 0};
  // DT_CALCRECT only computes the rectangle. The flags have to suit the way the text control shows
  // the text; DT_NOPREFIX pairs with SS_NOPREFIX below, so an ampersand counts as a character.
  DrawText(dc, text, -1, &measure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  SelectObject(dc, old);
  DeleteDC(dc);

  bool has_icon = icon_of(style) != nullptr;
  const int margin = 8;                          // dialog units around everything
  const int icon_w = has_icon ? 20 + 8 : 0;      // 32 pixels and a gap
  const int button_w = 40;
  const int button_h = look == BoxLook::bwcc ? 20 : 14;
  const int gap = 8;
  int text_w = to_units_x(static_cast<int>(measure.right), units) + 2;
  // Beside an icon the text area is at least as tall as the icon, so the buttons always start
  // below both.
  int text_h = std::max(to_units_y(static_cast<int>(measure.bottom), units), has_icon ? 20 : 8);
  int n = static_cast<int>(data.buttons.size());
  int buttons_w = n * button_w + (n - 1) * gap;
  // The wider of text and button row decides. Three buttons need 3 * 40 + 2 * 8 = 136 units, so
  // with margins such a box is at least 152 wide.
  int width = std::max(margin * 2 + icon_w + text_w, margin * 2 + buttons_w);
  int height = margin + text_h + gap + button_h + margin;

  dialogs::DialogTemplate t;
  // DS_ABSALIGN makes the position relative to the screen instead of the owner, which the centring
  // below depends on.
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_ABSALIGN;
  t.cx = width;
  t.cy = height;
  // Centred on the screen.
  t.x = to_units_x(GetSystemMetrics(SM_CXSCREEN), units) / 2 - width / 2;
  t.y = to_units_y(GetSystemMetrics(SM_CYSCREEN), units) / 2 - height / 2;
  t.caption = caption;
  bool bwcc = look == BoxLook::bwcc;
  t.class_name = bwcc ? BORDLGCLASS : "";
  if (has_icon) t.controls.push_back({"STATIC", "", kIconId, margin, margin, 20, 20, WS_VISIBLE | SS_ICON});
  int text_x = margin + icon_w;
  int text_y = margin + (has_icon && text_h < 20 ? (20 - text_h) / 2 : 0);
  t.controls.push_back({bwcc ? STATIC_CLASS : "STATIC", text, kTextId, text_x, text_y, width - text_x - margin + 2,
                        text_h, WS_VISIBLE | SS_LEFT | SS_NOPREFIX});
  int x = (width - buttons_w) / 2;
  int y = margin + text_h + gap;
  for (const ButtonSpec& b : data.buttons) {
    DWORD s = WS_VISIBLE | WS_TABSTOP | (b.id == data.default_id ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    // The first button starts a new group, so the arrow keys move among the buttons.
    if (&b == &data.buttons.front()) s |= WS_GROUP;
    t.controls.push_back({bwcc ? BUTTON_CLASS : "BUTTON", b.label, b.id, x, y, button_w, button_h, s});
    x += button_w + gap;
  }

  // A task-modal box with no owner keeps every window of the program from input meanwhile.
  std::vector<HWND> disabled;
  if (owner == nullptr && (style & MB_TASKMODAL)) {
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
          // Only windows that are enabled now are recorded; one the program had disabled itself
          // stays disabled afterwards.
          if (IsWindowEnabled(w) && IsWindowVisible(w)) {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&disabled));
    for (HWND w : disabled) EnableWindow(w, FALSE);
  }
  int result = DialogBoxIndirectParam(nullptr, &t, owner, &box_proc, reinterpret_cast<LPARAM>(&data));
  for (HWND w : disabled) {
    // A window may have been destroyed while the box was open.
    if (IsWindow(w)) EnableWindow(w, TRUE);
  }
  // A dialog that could not be shown gives 0 or -1; the caller then gets the default button's id.
  return result > 0 ? result : data.default_id;
}


}  // namespace orv::controls

int BWCCMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
  // Through MessageBox, so that the test hook answers it and a headless platform falls back the
  // same way.
  orv::controls::g_bwcc_look = true;
  // The flag is per thread, so a box opened meanwhile by another thread keeps the plain look.
  int result = MessageBox(owner, text, caption, style);
  orv::controls::g_bwcc_look = false;
  return result;
}
