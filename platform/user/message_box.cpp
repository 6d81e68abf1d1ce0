// MessageBox and MessageBeep, and the test hooks that stand in for them.
#include <platform/testing/hooks.h>
#include <platform/user.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <mutex>
#include <span>
#include <utility>

#include "user/message_box_backend.h"

namespace {

// Answers message box and beep requests through one process-wide set of replaceable callbacks. A
// setter overwrites its slot under the mutex; a request copies the slots it needs under the same
// mutex and calls the copies after releasing it. A replacement therefore affects later requests,
// while one already past its copy finishes with the old callback. With no callback to answer, a
// box becomes a line on stderr plus its default button, and a beep becomes a BEL character.
struct Hooks {
  std::mutex mutex;
  orv::testing_hooks::MessageBoxHandler message_box;
  orv::testing_hooks::BeepHandler beep;
  orv::user::MessageBoxBackend backend = nullptr;
  orv::user::MessageBoxObserver observer = nullptr;
};

// Built on the first call, so a setter that runs during static initialisation still finds a
// constructed mutex.
Hooks& hooks() {
  static Hooks instance;
  return instance;
}

// The buttons of each MB_TYPEMASK value, left to right.
std::span<const int> buttons_of(UINT style) {
  // These arrays are static because the returned span only points at them.
  static constexpr std::array<int, 1> ok{IDOK};
  static constexpr std::array<int, 2> ok_cancel{IDOK, IDCANCEL};
  static constexpr std::array<int, 3> abort_retry_ignore{IDABORT, IDRETRY, IDIGNORE};
  static constexpr std::array<int, 3> yes_no_cancel{IDYES, IDNO, IDCANCEL};
  static constexpr std::array<int, 2> yes_no{IDYES, IDNO};
  static constexpr std::array<int, 2> retry_cancel{IDRETRY, IDCANCEL};
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return ok_cancel;
    case MB_ABORTRETRYIGNORE: return abort_retry_ignore;
    case MB_YESNOCANCEL: return yes_no_cancel;
    case MB_YESNO: return yes_no;
    case MB_RETRYCANCEL: return retry_cancel;
    default: return ok;  // MB_OK and the values the old box also showed as a lone OK
  }
}

}  // namespace

namespace orv::user {

int message_box_default_button(UINT style) {
  auto buttons = buttons_of(style);
  // The shift turns the MB_DEFBUTTON bits into a zero-based index: MB_YESNOCANCEL with
  // MB_DEFBUTTON2 (0x100) gives 1, so IDNO. MB_YESNO with MB_DEFBUTTON3 gives 2, past its two
  // buttons, and falls back to the first, IDYES.
  std::size_t index = (style & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons[0];
}

}  // namespace orv::user

namespace orv::user {

void set_message_box_backend(MessageBoxBackend backend) {
  std::lock_guard lock(hooks().mutex);
  hooks().backend = backend;
}

void set_message_box_observer(MessageBoxObserver observer) {
  std::lock_guard lock(hooks().mutex);
  hooks().observer = observer;
}

}  // namespace orv::user

namespace orv::testing_hooks {

void set_message_box_handler(MessageBoxHandler handler) {
  std::lock_guard lock(hooks().mutex);
  hooks().message_box = std::move(handler);
}

void set_beep_handler(BeepHandler handler) {
  std::lock_guard lock(hooks().mutex);
  hooks().beep = std::move(handler);
}

}  // namespace orv::testing_hooks

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
  if (text == nullptr) text = "";
  if (caption == nullptr) caption = "Error";
  orv::testing_hooks::MessageBoxHandler handler;
  orv::user::MessageBoxBackend backend;
  orv::user::MessageBoxObserver observer;
  {
    std::lock_guard lock(hooks().mutex);
    handler = hooks().message_box;
    backend = hooks().backend;
    observer = hooks().observer;
  }
  // Called outside the lock: a handler may itself show a box or change the hooks.
  if (observer != nullptr) observer(owner, text, caption, style);
  if (handler) return handler(owner, text, caption, style);
  if (backend != nullptr) return backend(owner, text, caption, style);
  std::fprintf(stderr, "%s: %s\n", caption, text);
  return orv::user::message_box_default_button(style);
}

BOOL MessageBeep(UINT type) {
  orv::testing_hooks::BeepHandler handler;
  {
    std::lock_guard lock(hooks().mutex);
    handler = hooks().beep;
  }
  if (handler) {
    handler(type);
  } else if (isatty(STDERR_FILENO) == 1) {
    std::fputc('\a', stderr);
    std::fflush(stderr);
  }
  return TRUE;
}
