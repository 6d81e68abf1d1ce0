// Multimedia services under their old names and constant values: the multimedia timer here;
// MIDI, wave and MCI join this header in sections of their own.
#pragma once

#include <platform/types.h>

using MMRESULT = UINT;
using DWORD_PTR = std::uintptr_t;

// ---- Multimedia timer
//
// Callbacks run on the clock's timer thread (the old "interrupt time") on the real clock, and on
// the thread that advances the manual clock in tests. A periodic timer fires on its exact grid,
// start + n * period, whatever the lateness of earlier callbacks; on the real clock a backlog of
// more than kMaxTimerBacklogMs is skipped, staying on the grid. Timers of any kind (these and
// window timers) due at the same instant fire in the order they were scheduled.
// A callback must not block on the UI thread (no SendMessage): it reaches windows by PostMessage.

inline constexpr MMRESULT TIMERR_NOERROR = 0;
inline constexpr MMRESULT TIMERR_NOCANDO = 97;
inline constexpr MMRESULT TIMERR_STRUCT = 129;

inline constexpr UINT TIME_ONESHOT = 0;
inline constexpr UINT TIME_PERIODIC = 1;

inline constexpr UINT kTimerPeriodMin = 1;
inline constexpr UINT kTimerPeriodMax = 65535;
inline constexpr UINT kMaxTimerBacklogMs = 200;

// `msg` is 0; `dw1` and `dw2` are 0. `user` is pointer-sized so it can carry a window or an object.
using LPTIMECALLBACK = void(CALLBACK*)(UINT id, UINT msg, DWORD_PTR user, DWORD dw1, DWORD dw2);

struct TIMECAPS {
  UINT wPeriodMin = 0;
  UINT wPeriodMax = 0;
};
using LPTIMECAPS = TIMECAPS*;

// Starts a timer that calls `callback` after `delay_ms` (and, with TIME_PERIODIC, every
// `delay_ms` after that). `resolution_ms` is accepted and has no effect. Returns the timer's id,
// or 0 when the delay is outside 1..65535, the callback is null or the flags are unknown.
UINT timeSetEvent(UINT delay_ms, UINT resolution_ms, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags);
// When it returns, the callback is not running (unless this is called from inside it) and will
// not run again. A one-shot timer that has fired is gone: killing it then returns TIMERR_NOCANDO.
MMRESULT timeKillEvent(UINT id);
MMRESULT timeGetDevCaps(LPTIMECAPS caps, UINT size);
MMRESULT timeBeginPeriod(UINT period_ms);
MMRESULT timeEndPeriod(UINT period_ms);
// Milliseconds from the clock, like GetTickCount.
DWORD timeGetTime();

// ---- MIDI and wave devices, sndPlaySound
#include <platform/mmsystem_devices.h>

// ---- Media Control Interface
#include <platform/mmsystem_mci.h>
