// What the media-control tests share: the manual clock in a kernel sandbox, a window that
// collects MM_MCINOTIFY, and short forms of the commands.
#pragma once

#include <platform/clock.h>
#include <platform/mmsystem.h>
#include <platform/testing/hooks.h>
#include <platform/user.h>

#include <string>
#include <vector>

#include "support/kernel_fixture.h"

namespace orv::testing {

// Gives each media-control test a notification window, the manual clock and wrappers that fill the
// MCI parameter blocks. SetUp switches the clock before it creates the window, play() names that
// window as the callback, and notices() empties it of MM_MCINOTIFY. A test therefore starts a
// play, advances the clock and then collects. Notice compares member by member, so a whole list
// can be checked against the expected one at once.
struct Notice {
  WPARAM code;
  LPARAM device;
  std::int64_t at_us;
  bool operator==(const Notice&) const = default;
};

class MciTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    orv::testing_hooks::reset_windows_and_timers();
    orv::clock::use_manual();
    // A static initialiser runs once per process, while the window below is made anew for each
    // test. Registering the same class name again would fail.
    static const ATOM atom = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = &DefWindowProc;
      wc.lpszClassName = "Orv_MciTestWindow";
      return RegisterClass(&wc);
    }();
    (void)atom;
    window_ = CreateWindow("Orv_MciTestWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    // Devices are closed while the windows and the manual clock are still in place, and the real
    // clock comes back before the base class cleans up.
    mciSendCommand(MCI_ALL_DEVICE_ID, MCI_CLOSE, MCI_WAIT, 0);
    orv::testing_hooks::reset_windows_and_timers();
    orv::clock::use_real();
    KernelTest::TearDown();
  }

  static void advance_ms(std::int64_t ms) { orv::clock::advance_us(ms * 1000); }

  // The notifications that have arrived since the last call, with the time they were taken.
  std::vector<Notice> notices() {
    std::vector<Notice> out;
    MSG msg;
    // The window and message filter leaves everything else in the queue.
    while (PeekMessage(&msg, window_, MM_MCINOTIFY, MM_MCINOTIFY, PM_REMOVE)) {
      // The time is that of collecting, not of posting: a play that ends at 1000 ms but is
      // collected at 1100 ms gets 1100000.
      out.push_back({msg.wParam, msg.lParam, orv::clock::now_us()});
    }
    return out;
  }

  MCIERROR open_element(const std::string& file, MCIDEVICEID& id) {
    MCI_OPEN_PARMS p{};
    p.lpstrElementName = file.c_str();
    const MCIERROR e = mciSendCommand(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&p));
    // The block starts zeroed, so id becomes 0 if a failed open writes nothing to it.
    id = p.wDeviceID;
    return e;
  }
  MCIERROR open_type(const std::string& type, MCIDEVICEID& id, DWORD extra = MCI_OPEN_SHAREABLE) {
    MCI_OPEN_PARMS p{};
    p.lpstrDeviceType = type.c_str();
    const MCIERROR e = mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_WAIT | extra, reinterpret_cast<DWORD_PTR>(&p));
    id = p.wDeviceID;
    return e;
  }
  MCIERROR set_format(MCIDEVICEID id, DWORD format) {
    MCI_SET_PARMS p{};
    p.dwTimeFormat = format;
    return mciSendCommand(id, MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&p));
  }
  // A status item (with a track when `track` is not 0); ~0u when the command fails.
  static DWORD status(MCIDEVICEID id, DWORD item, DWORD track = 0) {
    MCI_STATUS_PARMS p{};
    p.dwItem = item;
    p.dwTrack = track;
    const DWORD flags = MCI_STATUS_ITEM | (track ? MCI_TRACK : 0);
    return mciSendCommand(id, MCI_STATUS, flags, reinterpret_cast<DWORD_PTR>(&p)) == 0 ? p.dwReturn : ~0u;
  }
  // Both from and to are always stored, but they count only with MCI_FROM and MCI_TO in flags,
  // just as the callback needs MCI_NOTIFY.
  MCIERROR play(MCIDEVICEID id, DWORD flags, DWORD from = 0, DWORD to = 0) {
    MCI_PLAY_PARMS p{};
    p.dwCallback = reinterpret_cast<DWORD_PTR>(window_);
    p.dwFrom = from;
    p.dwTo = to;
    return mciSendCommand(id, MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&p));
  }
  MCIERROR seek(MCIDEVICEID id, DWORD flags, DWORD to = 0) {
    MCI_SEEK_PARMS p{};
    p.dwTo = to;
    return mciSendCommand(id, MCI_SEEK, flags, reinterpret_cast<DWORD_PTR>(&p));
  }
  static std::string error_text(MCIERROR e) {
    // The starting "x" lets a caller tell an untouched buffer from an empty text.
    char text[256] = "x";
    mciGetErrorString(e, text, sizeof text);
    return text;
  }

  HWND window_ = nullptr;
};

}  // namespace orv::testing
