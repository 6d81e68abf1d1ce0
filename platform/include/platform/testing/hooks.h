// Hooks that let tests stand in for the user: answering message boxes, observing beeps.
// The product never sets them.
#pragma once

#include <platform/types.h>

#include <functional>

namespace orv::testing_hooks {

// Replaces how MessageBox shows its box; the handler returns the button id. Pass an empty
// function to restore the normal box.
using MessageBoxHandler = std::function<int(HWND owner, LPCSTR text, LPCSTR caption, UINT style)>;
void set_message_box_handler(MessageBoxHandler handler);

// Observes MessageBeep calls (the beep type); empty restores the normal beep.
using BeepHandler = std::function<void(UINT type)>;
void set_beep_handler(BeepHandler handler);

// Forgets every window, window timer, multimedia timer and queued message without sending
// anything (window procedures of an earlier test may point at objects that are gone); window
// classes and string tables stay registered. The manual clock fixture calls it around each test.
void reset_windows_and_timers();

// A device that goes away while it plays, for programs a test runs: ORVANE_DEVICE_LOSS="midi:N"
// in the environment lets the MIDI log take N messages and "wave:MS" lets the wave capture take
// MS milliseconds of sound; the next write fails as an unplugged device's does ("No such
// device"), the call returns MMSYSERR_ERROR and so does every later one on that device.

}  // namespace orv::testing_hooks
