#include "mmsystem/realtime.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "host/host_backends.h"

namespace orv::mmsystem {

namespace {

// Above every ordinary thread, below the sound server's own real-time threads; rtkit's usual
// ceiling is 20.
constexpr int kPriority = 10;

std::mutex status_mutex;
std::string status = "not asked";

void set_status(std::string s) {
  std::lock_guard guard(status_mutex);
  status = std::move(s);
}

// SCHED_FIFO for this thread at `priority`; children of the process start out ordinary.
bool set_fifo(int priority) {
  sched_param param{};
  param.sched_priority = priority;
  return ::sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &param) == 0;
}

}  // namespace

void request_realtime_for_this_thread() {
  thread_local bool asked = false;
  if (asked) return;
  asked = true;
  if (const char* off = std::getenv("ORVANE_NO_REALTIME"); off != nullptr && *off != '\0') {
    set_status("not asked (ORVANE_NO_REALTIME)");
    return;
  }
  if (set_fifo(kPriority)) {
    set_status("SCHED_FIFO " + std::to_string(kPriority));
    return;
  }
  // An unprivileged process may go as high as its RLIMIT_RTPRIO.
  rlimit limit{};
  if (::getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur > 0) {
    const int allowed = static_cast<int>(std::min<rlim_t>(limit.rlim_cur, kPriority));
    if (set_fifo(allowed)) {
      set_status("SCHED_FIFO " + std::to_string(allowed) + " (RLIMIT_RTPRIO)");
      return;
    }
  }
  const auto tid = static_cast<long>(::syscall(SYS_gettid));
  const std::string why = host::rtkit_make_thread_realtime(tid, kPriority);
  set_status(why.empty() ? "SCHED_FIFO through rtkit" : "ordinary scheduling (" + why + ")");
}

std::string realtime_status() {
  std::lock_guard guard(status_mutex);
  return status;
}

}  // namespace orv::mmsystem
