// The installer's message dialog (InstallMessage): the texts of the script by message number,
// an icon, a row of buttons, help and the confirmation before cancelling.
#pragma once

#include "install/script.h"

#include <platform/types.h>

#include <string>
#include <variant>
#include <vector>

namespace orv::install {

// The button set: bit i adds the button with id i + 1 and the label of string 50 + i.
inline constexpr UINT kOk = 1u << 0;
inline constexpr UINT kAbort = 1u << 1;
inline constexpr UINT kYes = 1u << 2;
inline constexpr UINT kNo = 1u << 3;
inline constexpr UINT kRetry = 1u << 4;
inline constexpr UINT kIgnore = 1u << 5;
inline constexpr UINT kContinue = 1u << 6;
inline constexpr UINT kExit = 1u << 7;
inline constexpr UINT kHelp = 1u << 8;

inline constexpr int kIdYes = 3;
inline constexpr int kIdRetry = 5;
inline constexpr int kIdIgnore = 6;
inline constexpr int kIdContinue = 7;
inline constexpr int kIdExit = 8;
inline constexpr int kIdHelp = 9;

using MessageArg = std::variant<long, std::string>;

// The texts the messages come from; set once the script is read.
void set_message_source(HINSTANCE instance, const InstallScript* script);

struct MessageText {
  std::string text;
  std::string caption;
};
// 2k + 1: MESSAGES TEXTk and CAPTIONk; 50 + 2k: HELP TEXTk and CAPTIONk; 100 and more: that string
// and the next. Values the script lacks are empty.
MessageText message_text(int number);

// wvsprintf's rules for %s, %c, %i, %li, %u and %%, and widths with a 0 flag.
std::string format_message(const std::string& format, const std::vector<MessageArg>& args);

// The icon shown for number 1..7.
HICON install_icon(int number);
// Draws the owner-drawn button whose text is an icon number.
void draw_icon_button(const void* draw_item_struct);

// Shows message `number`; returns the id of the button that ended it (2 for cancelling). With
// `folder` the dialog also holds a field preset with *folder, which holds the field's text after.
int InstallMessage(HWND owner, int number, int icon, UINT buttons, int help, bool confirm_cancel,
                   const std::vector<MessageArg>* args = nullptr, std::string* folder = nullptr);

// The abort question that guards every Abort: true when the user answers Yes.
bool confirm_abort(HWND owner);

}  // namespace orv::install
