/*
 * Limits an edit control to whole numbers and tracks the last valid one in Value. An accepted key
 * goes to the control first, then TakeText reads the whole text back, stores it if it parses and
 * tells the parent. Range and value also arrive as messages, which SetupWindow sends to the
 * control once its window exists. Half-typed text may be out of range, so the limits are applied
 * in GetValue and tested in CanClose, not at each key.
 */
#include "app/ui/number_edit.h"

#include "app/ui/messages.h"

#include <platform/controls.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace orv::pdeck::ui {

using framework::TMessage;

bool ParseWholeNumber(const std::string& text, std::int32_t& value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  // No digits at all leaves end at the start and leftovers leave *end non-zero, so "-" and "12a"
  // both fail, with value untouched.
  if (end == text.c_str() || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

int RangeTextLimit(std::int32_t min, std::int32_t max) {
  auto width = [](std::int32_t v) {
    // Widened to 64 bits before negating, since -INT32_MIN does not fit in 32. For -5 to 100 the
    // widths are 2 and 3, so the limit is 3.
    return static_cast<int>(std::to_string(static_cast<std::int64_t>(v) < 0 ? -static_cast<std::int64_t>(v) : v).size()) +
           (v < 0 ? 1 : 0);
  };
  return std::max(width(min), width(max));
}

NumberEdit::NumberEdit(framework::TWindowsObject* parent, int resourceId, std::int32_t min, std::int32_t max,
                       std::int32_t value)
    : TEdit(parent, resourceId), Min(min), Max(max), Value(value) {
  RespondTo(NE_SETRANGE, &NumberEdit::SetRange);
  RespondTo(NE_SETVALUE, &NumberEdit::SetValue);
  RespondTo(NE_GETVALUE, &NumberEdit::GetValue);
  RespondTo(WM_CHAR, &NumberEdit::Char);
  RespondTo(WM_KEYDOWN, &NumberEdit::KeyDown);
}

void NumberEdit::SetupWindow() {
  TEdit::SetupWindow();
  const std::int32_t range[2] = {Min, Max};
  SendMessage(HWindow, NE_SETRANGE, 0, reinterpret_cast<LPARAM>(range));
  SendMessage(HWindow, NE_SETVALUE, 0, static_cast<LPARAM>(Value));
}

std::int32_t NumberEdit::Clamped(std::int64_t v) const {
  return static_cast<std::int32_t>(v < Min ? Min : v > Max ? Max : v);
}

void NumberEdit::SetRange(TMessage& msg) {
  const auto* range = reinterpret_cast<const std::int32_t*>(msg.LParam);
  if (range == nullptr) return;
  Min = range[0];
  Max = range[1];
  SendMessage(HWindow, EM_LIMITTEXT, static_cast<WPARAM>(RangeTextLimit(Min, Max)), 0);
}

void NumberEdit::SetValue(TMessage& msg) {
  Value = Clamped(static_cast<std::int32_t>(msg.LParam));
  SetWindowText(HWindow, std::to_string(Value).c_str());
}

void NumberEdit::GetValue(TMessage& msg) {
  // With a range of 10 to 50, typing 5 on the way to 50 stores 5; asking then gives 10, while
  // Value stays 5.
  if (auto* out = reinterpret_cast<std::int32_t*>(msg.LParam)) *out = Clamped(Value);
}

void NumberEdit::TakeText() {
  std::int32_t v = 0;
  // Empty text or a lone minus leaves the last number in Value, but the parent is notified all the
  // same.
  if (ParseWholeNumber(GetText(), v)) Value = v;
  HWND parent = GetParent(HWindow);
  SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(HWindow)), MAKE_CONTROL_LPARAM(HWindow, EN_CHANGE));
}

void NumberEdit::Char(TMessage& msg) {
  const auto c = static_cast<char>(msg.WParam);
  const bool accepted = (c >= '0' && c <= '9') || c == '\b' || (c == '-' && Min < 0);
  if (!accepted) {
    MessageBeep(MB_ICONHAND);
    return;
  }
  DefWndProc(msg);
  TakeText();
}

void NumberEdit::KeyDown(TMessage& msg) {
  switch (static_cast<int>(msg.WParam)) {
    case VK_HOME:
    case VK_END:
    case VK_LEFT:
    case VK_RIGHT: DefWndProc(msg); return;
    case VK_DELETE:
    case VK_SUBTRACT:
      DefWndProc(msg);
      TakeText();
      return;
    default: return;  // Up, Down, Insert and the clipboard keys do nothing here
  }
}

bool NumberEdit::CanClose() {
  std::int32_t v = 0;
  // The text is judged, not Value, which may still hold an older number than the one shown.
  if (ParseWholeNumber(GetText(), v) && v >= Min && v <= Max) return true;
  MessageBeep(MB_ICONHAND);
  const std::vector<MessageArg> args{Min, Max};
  ShowMessage(HWindow, 32541, 32542, MB_OK | MB_ICONHAND, &args);
  SetFocus(HWindow);
  return false;
}

}  // namespace orv::pdeck::ui
