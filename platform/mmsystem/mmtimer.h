// The multimedia timer, as the rest of the platform sees it.
#pragma once

namespace orv::mmsystem {

// Stops every multimedia timer without calling anything (tests).
void clear_timers();

}  // namespace orv::mmsystem
