/*
 * Replaces Xlib's two process-wide error handlers once SDL reports x11 as its driver; builds
 * without X11 get empty functions. Protocol errors that are not let pass go on to the handler
 * found in place.
 */
#include "host/x11_errors.h"

#include <SDL.h>

#if ORVANE_HOST_X11
#include <X11/Xlib.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <errno.h>  // program_invocation_short_name

namespace orv::host::sdl {

#if ORVANE_HOST_X11
namespace {

constexpr unsigned char kSendEventRequest = 25;  // X_SendEvent of the core protocol

XErrorHandler previous_handler = nullptr;

int on_error(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == kSendEventRequest) return 0;
  return previous_handler != nullptr ? previous_handler(display, error) : 0;
}

int on_connection_lost(Display*) {
  std::fprintf(stderr, "%s: the X display went away\n", program_invocation_short_name);
  // _Exit runs no destructors or exit handlers and need not flush stdio, so buffered output is
  // written first.
  std::fflush(nullptr);
  std::_Exit(1);
}

}  // namespace

void end_at_once_when_the_display_is_lost() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  XSetIOErrorHandler(on_connection_lost);
}

void tolerate_stale_wake_ups() {
  const char* driver = SDL_GetCurrentVideoDriver();
  // Installing twice would make on_error its own predecessor, and it would then call itself
  // without end.
  if (driver == nullptr || std::strcmp(driver, "x11") != 0 || previous_handler != nullptr) return;
  previous_handler = XSetErrorHandler(on_error);
}
#else
void tolerate_stale_wake_ups() {}
void end_at_once_when_the_display_is_lost() {}
#endif

}  // namespace orv::host::sdl
