// The one clock of the platform, and the scheduler of everything that happens at a time.
//
// All time in the suite comes from here: GetTickCount, timeGetTime, window timers, multimedia
// timers, the pacing of the null wave device and the time stamps of the MIDI log. The product
// runs on the real (monotonic) clock; tests and `pdtool --manual-clock` run on the manual clock.
//
// Real clock: scheduled events run on the timer thread (the old "interrupt time"), as soon as
// they are due.
// Manual clock: time stands still until advance_us/advance_to/run_next_event moves it; every
// event due up to the new time runs on the calling thread, in time order (events due at the same
// time run in the order they were scheduled), and now_us() inside an event is its due time.
// With AutoAdvance::when_idle, a message loop that finds its queue empty advances the clock to the
// next event instead of waiting, so work finishes as fast as the machine allows while every time
// stamp is the one the real clock would have given.
#pragma once

#include <cstdint>
#include <functional>

namespace orv::clock {

using Micros = std::int64_t;

enum class Kind { real, manual };
enum class AutoAdvance { never, when_idle };

// Switch to the manual clock at time 0. Call before any timer is set (tests call it in their
// fixture; pdtool calls it for --manual-clock). Switching back to the real clock is for tests.
void use_manual(AutoAdvance auto_advance = AutoAdvance::never);
void use_real();
Kind kind();
AutoAdvance auto_advance();

// Microseconds since the clock started (process start for the real clock, 0 for manual).
Micros now_us();

// Manual clock only: move time forward, running everything due on the way.
void advance_us(Micros delta);
void advance_to(Micros when);
// Manual clock only: move time to the earliest scheduled event and run everything due then.
// Returns false (time unchanged) when nothing is scheduled.
bool run_next_event();

using EventId = std::uint64_t;
inline constexpr EventId kNoEvent = 0;

// Run `fn` once at time `due` (immediately if already due). Returns an id for cancel().
// A periodic timer reschedules itself from its callback.
EventId schedule_at(Micros due, std::function<void()> fn);
// Cancel a scheduled event. When it returns, the event will not start, and if it was running
// on another thread that run has finished (cancelling from inside the event itself is allowed).
// Cancelling an unknown or finished id does nothing.
void cancel(EventId id);
// Time of the earliest pending event, or -1 when none.
Micros next_due();

// Called after every schedule_at on the manual clock (on the scheduling thread, outside the
// clock's lock), so that an idle message loop waiting for work looks at the clock again. One
// listener: the message queue's. Null removes it.
void set_schedule_listener(void (*listener)());

}  // namespace orv::clock
