// How an open device reports to its owner: a posted window message (CALLBACK_WINDOW), a call
// (CALLBACK_FUNCTION) or nothing.
#pragma once

#include <platform/mmsystem_devices.h>

namespace orv::mm {

struct Notifier {
  DWORD type = CALLBACK_NULL;
  DWORD_PTR target = 0;
  DWORD_PTR instance = 0;

  // MMSYSERR_INVALFLAG for an unknown type or CALLBACK_TASK; MMSYSERR_INVALPARAM for a null
  // function.
  static MMRESULT make(DWORD_PTR target, DWORD_PTR instance, DWORD flags, Notifier& out);

  // Window: PostMessage(window, window_msg, device, p1). Function: fn(device, msg, instance, p1, p2)
  // with the device's own handle type (MIDIINPROC, WAVEOUTPROC ...).
  template <typename Handle>
  void send(Handle device, UINT window_msg, UINT callback_msg, DWORD_PTR p1, DWORD_PTR p2) const {
    if (type == CALLBACK_WINDOW) {
      post_window(reinterpret_cast<DWORD_PTR>(device), window_msg, p1);
    } else if (type == CALLBACK_FUNCTION) {
      using Proc = void(CALLBACK*)(Handle, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR);
      reinterpret_cast<Proc>(target)(device, callback_msg, instance, p1, p2);
    }
  }

 private:
  void post_window(DWORD_PTR device, UINT msg, DWORD_PTR p1) const;
};

}  // namespace orv::mm
