// Real-time scheduling for the thread that runs the multimedia timer's callbacks (the old
// "interrupt time"), so that a busy machine delays a song's clock as little as the host allows.
#pragma once

#include <string>

namespace orv::mmsystem {

// Asks, once per thread, that the calling thread be scheduled real-time: SCHED_FIFO directly
// where the process may (root, CAP_SYS_NICE, or within RLIMIT_RTPRIO), else through the desktop's
// rtkit service. A host that grants neither leaves the thread as it was, quietly. Nothing is
// asked when ORVANE_NO_REALTIME is set (to compare, or where a real-time thread is unwelcome).
void request_realtime_for_this_thread();

// How the last request went ("SCHED_FIFO 10", "rtkit: ...", "not asked"), for diagnostics.
std::string realtime_status();

}  // namespace orv::mmsystem
