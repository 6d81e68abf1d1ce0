/*
 * Shows one modal box per call: InstallMessage puts the number, icon, button mask and optional
 * folder into a MessageState on its stack and hands its address to the dialog, where message_proc
 * keeps it in the DWL_USER slot. The buttons are created when the dialog starts, and the id of the
 * one that ends it is the result. The texts come from the script or the string resources through
 * g_instance and g_script, so set_message_source has to run before the first message. Help and the
 * abort question are nested InstallMessage calls, each with a state of its own.
 */
#include "install/install_message.h"

#include "resources/install/resources.h"

#include <platform/controls.h>
#include <platform/dialogs.h>
#include <platform/gdi.h>
#include <platform/resources.h>
#include <platform/user.h>
#include <platform/user_gui.h>

#include <cstdio>

namespace orv::install {

namespace {

HINSTANCE g_instance = nullptr;
const InstallScript* g_script = nullptr;

constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 30;
constexpr int kButtonStep = 90;
constexpr int kButtonRise = 40;
constexpr int kFirstButtonLabel = 50;
constexpr int kButtonCount = 9;
constexpr int kTextId = 101;
constexpr int kFolderId = 103;

// An index outside the list gives an empty string, so a script with too few texts shows blanks.
// The sign is tested before the cast, which would turn -1 into a huge value.
std::string at(const std::vector<std::string>& list, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)] : "";
}

// InstallMessage fills this by position, so the members must keep the order of its parameters;
// number and help could be swapped without a compiler error. args and folder point at the caller's
// objects and may be null.
struct MessageState {
  int number = 0;
  int icon = 1;
  UINT buttons = 0;
  int help = 0;
  bool confirm = false;
  const std::vector<MessageArg>* args = nullptr;
  std::string* folder = nullptr;
};

// Each ending of the dialog goes through here, so *folder receives the field's text even after
// cancelling. A longer text is cut to 255 characters.
void end_with(HWND dialog, MessageState& state, int id) {
  if (state.folder != nullptr) {
    char text[256] = {};
    GetDlgItemText(dialog, kFolderId, text, sizeof text);
    *state.folder = text;
  }
  EndDialog(dialog, id);
}

void set_up(HWND dialog, MessageState& state) {
  RECT outer{};
  GetWindowRect(dialog, &outer);
  MoveWindow(dialog, (GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2,
             (GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 2, outer.right - outer.left,
             outer.bottom - outer.top, TRUE);
  const MessageText texts = message_text(state.number);
  SetWindowText(dialog, texts.caption.c_str());
  const std::string text = state.args != nullptr ? format_message(texts.text, *state.args) : texts.text;
  SetDlgItemText(dialog, kTextId, text.substr(0, 1023).c_str());
  // Control 102 carries the icon number as its window text; draw_icon_button reads it back from
  // there.
  SetDlgItemText(dialog, 102, std::to_string(state.icon).c_str());
  if (state.folder != nullptr) SetDlgItemText(dialog, kFolderId, state.folder->c_str());

  RECT client{};
  GetClientRect(dialog, &client);
  int count = 0;
  for (int i = 0; i < kButtonCount; ++i) count += (state.buttons >> i) & 1;
  // The row is centred: three buttons take 2 * 90 + 80 = 260 pixels, so in a client area 400 wide
  // the first starts at x = 70.
  int x = (client.right - (count - 1) * kButtonStep - kButtonWidth) / 2;
  bool first = true;
  for (int i = 0; i < kButtonCount; ++i) {
    if (((state.buttons >> i) & 1) == 0) continue;
    const std::string label = orv::resources::load_string(g_instance, static_cast<UINT>(kFirstButtonLabel + i));
    const HWND button = CreateWindow("BUTTON", label.c_str(),
                                     WS_CHILD | WS_VISIBLE | WS_TABSTOP | (first ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                                     x, client.bottom - kButtonRise, kButtonWidth, kButtonHeight, dialog,
                                     reinterpret_cast<HMENU>(static_cast<std::intptr_t>(i + 1)), g_instance, nullptr);
    SendMessage(button, WM_SETFONT, SendMessage(dialog, WM_GETFONT, 0, 0), 0);
    // The lowest set bit gives the leftmost and default button. It also gets the focus, unless
    // there is a folder field to type into.
    if (first && state.folder == nullptr) SetFocus(button);
    first = false;
    x += kButtonStep;
  }
  if (state.folder != nullptr) SetFocus(GetDlgItem(dialog, kFolderId));
}

BOOL CALLBACK message_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored the pointer; WM_SETFONT, for one, arrives before that.
  auto* state = reinterpret_cast<MessageState*>(GetWindowLongPtr(dialog, DWL_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtr(dialog, DWL_USER, lParam);
      state = reinterpret_cast<MessageState*>(lParam);
      set_up(dialog, *state);
      // FALSE keeps the focus that set_up has chosen; TRUE would let the dialog manager set it.
      return FALSE;
    case WM_DRAWITEM:
      draw_icon_button(reinterpret_cast<const void*>(lParam));
      return TRUE;
    case WM_COMMAND: {
      if (state == nullptr) return FALSE;
      const int id = GET_WM_COMMAND_ID(wParam, lParam);
      if (id == kIdExit) {
        if (confirm_abort(dialog)) end_with(dialog, *state, kIdExit);
      } else if (id == kIdHelp) {
        InstallMessage(dialog, state->help, 3, kOk, 0, false);
      } else if (id == IDCANCEL) {
        // IDCANCEL is 2, the id of the kAbort button and what Escape sends, so this branch has to
        // stand before the range 1 to 7, which ends the dialog unasked.
        if (!state->confirm || confirm_abort(dialog)) end_with(dialog, *state, IDCANCEL);
      } else if (id >= 1 && id <= 7) {
        end_with(dialog, *state, id);
      } else {
        return FALSE;
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

void set_message_source(HINSTANCE instance, const InstallScript* script) {
  g_instance = instance;
  g_script = script;
}

// In the script's lists the text sits one below the number: 5 reads messages[4] and messages[5],
// which are TEXT2 and CAPTION2 as long as no earlier pair has a gap.
MessageText message_text(int number) {
  if (number >= 100) {
    return {orv::resources::load_string(g_instance, static_cast<UINT>(number)),
            orv::resources::load_string(g_instance, static_cast<UINT>(number + 1))};
  }
  if (g_script == nullptr) return {};
  if (number >= 50) return {at(g_script->help, number - 50), at(g_script->help, number - 49)};
  return {at(g_script->messages, number - 1), at(g_script->messages, number)};
}

// Only a conversion that prints a value takes an argument, so %% takes none. A missing argument,
// or one of the wrong kind, prints as an empty string for %s and as 0 for a number.
std::string format_message(const std::string& format, const std::vector<MessageArg>& args) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 >= format.size()) {
      out += format[i];
      continue;
    }
    std::size_t j = i + 1;
    // The flag is not skipped, since as a leading digit it adds nothing to the width: "%05i" with
    // 42 gives "00042".
    const bool zero = format[j] == '0';
    int width = 0;
    while (j < format.size() && format[j] >= '0' && format[j] <= '9') width = width * 10 + (format[j++] - '0');
    if (j < format.size() && format[j] == 'l') ++j;
    // A format that ends inside a conversion loses it: "50%0" gives "50".
    if (j >= format.size()) break;
    const char kind = format[j];
    i = j;
    if (kind == '%') {
      out += '%';
      continue;
    }
    const MessageArg arg = next < args.size() ? args[next++] : MessageArg(0L);
    std::string piece;
    if (kind == 's') {
      piece = std::holds_alternative<std::string>(arg) ? std::get<std::string>(arg) : "";
    } else {
      const long value = std::holds_alternative<long>(arg) ? std::get<long>(arg) : 0;
      piece = kind == 'c' ? std::string(1, static_cast<char>(value)) : std::to_string(value);
    }
    if (static_cast<int>(piece.size()) < width) piece.insert(0, static_cast<std::size_t>(width) - piece.size(), zero ? '0' : ' ');
    out += piece;
  }
  return out;
}

// Entry 0 of the table is a filler, so the number is the index. The handles are shared system
// icons, kept after the first load and not destroyed.
HICON install_icon(int number) {
  static const LPCSTR kIcons[] = {IDI_APPLICATION, IDI_APPLICATION, IDI_QUESTION, IDI_ASTERISK,
                                  IDI_QUESTION,    IDI_EXCLAMATION, IDI_HAND,     IDI_APPLICATION};
  static HICON loaded[8] = {};
  if (number < 1 || number > 7) return nullptr;
  if (loaded[number] == nullptr) loaded[number] = LoadIcon(nullptr, kIcons[number]);
  return loaded[number];
}

void draw_icon_button(const void* draw_item_struct) {
  const auto* item = static_cast<const DRAWITEMSTRUCT*>(draw_item_struct);
  if (item == nullptr) return;
  char text[8] = {};
  GetWindowText(item->hwndItem, text, sizeof text);
  const int number = std::atoi(text);
  // The dialog's own background first: the button paints the whole of its rectangle.
  const HBRUSH background = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  FillRect(item->hDC, &item->rcItem, background);
  DeleteObject(background);
  if (number >= 1 && number <= 7) DrawIcon(item->hDC, item->rcItem.left, item->rcItem.top, install_icon(number));
}

int InstallMessage(HWND owner, int number, int icon, UINT buttons, int help, bool confirm_cancel,
                   const std::vector<MessageArg>* args, std::string* folder) {
  MessageState state{number, icon, buttons, help, confirm_cancel, args, folder};
  const int dialog = folder != nullptr ? resources::kDiskDialog : resources::kMessageDialog;
  return DialogBoxParam(g_instance, MAKEINTRESOURCE(dialog), owner, message_proc, reinterpret_cast<LPARAM>(&state));
}

// The question passes false for confirm_cancel, so cancelling it does not ask again; that counts
// as No.
bool confirm_abort(HWND owner) { return InstallMessage(owner, 3, 2, kYes | kNo | kHelp, 52, false) == kIdYes; }

}  // namespace orv::install
