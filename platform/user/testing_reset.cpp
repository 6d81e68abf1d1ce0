#include <platform/testing/hooks.h>

#include "mmsystem/mmtimer.h"
#include "user/message_queue.h"
#include "user/timers.h"
#include "user/window_table.h"

namespace orv::testing_hooks {

void reset_windows_and_timers() {
  mmsystem::clear_timers();
  user::clear_timers();
  user::clear_windows();
  user::clear_queue();
}

}  // namespace orv::testing_hooks
