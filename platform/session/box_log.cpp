/*
 * Turns the arguments of a message box into one line of text without showing anything or keeping
 * state. The style's type bits choose the buttons and its icon bits the icon word; the caller adds
 * the newline.
 */
#include "session/box_log.h"

#include <platform/user.h>

#include <vector>

#include "session/window_tree.h"

namespace orv::session {

namespace {

const char* icon_name(UINT style) {
  // The icon is a number within the mask, not separate flags: MB_ICONEXCLAMATION (0x30) contains
  // the bits of both MB_ICONHAND (0x10) and MB_ICONQUESTION (0x20), so only whole values compare
  // correctly.
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND: return "stop";
    case MB_ICONQUESTION: return "question";
    case MB_ICONEXCLAMATION: return "exclamation";
    case MB_ICONASTERISK: return "information";
    default: return "none";
  }
}

std::string button_name(int id) {
  switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "Abort";
    case IDRETRY: return "Retry";
    case IDIGNORE: return "Ignore";
    case IDYES: return "Yes";
    case IDNO: return "No";
    default: return "?";
  }
}

std::vector<int> buttons_of(UINT style) {
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    // MB_OK is 0 and lands here, as does a type not listed above.
    default: return {IDOK};
  }
}

}  // namespace

std::string describe_box(const char* text, const char* caption, UINT style) {
  const int default_id = user::message_box_default_button(style);
  std::string buttons;
  for (int id : buttons_of(style)) {
    if (!buttons.empty()) buttons += ',';
    buttons += button_name(id);
    // Matched by id, not place: MB_YESNO with IDNO as default gives "Yes,No*".
    if (id == default_id) buttons += '*';
  }
  return quoted(caption != nullptr ? caption : "") + ' ' + quoted(text != nullptr ? text : "") + ' ' +
         icon_name(style) + ' ' + buttons;
}

}  // namespace orv::session
