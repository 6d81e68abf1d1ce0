/*
 * Clears the window system's shared state in a fixed order: window timers stop before the message
 * queue is emptied, so no late WM_TIMER can land in the emptied queue.
 */
#include <platform/testing/hooks.h>

#include "mmsystem/mmtimer.h"
#include "user/drop_records.h"
#include "user/gui.h"
#include "user/message_queue.h"
#include "user/timers.h"
#include "user/window_table.h"

namespace orv::testing_hooks {

void reset_windows_and_timers() {
  mmsystem::clear_timers();
  user::clear_timers();
  user::gui::use_headless_display();
  user::gui::reset_hooks();
  user::gui::reset_activation();
  user::gui::reset_input();
  user::clear_windows();
  user::gui::reset_painting();
  user::clear_queue();
  user::clear_drops();
  user::gui::reset_clipboard();
}

}  // namespace orv::testing_hooks
