/*
 * Turns a caller's callback flags into a Notifier and posts its window messages. A window target
 * of 0 is accepted when the device opens and then simply gets no messages.
 */
#include "mmsystem/notify.h"

#include <platform/user.h>

namespace orv::mm {

MMRESULT Notifier::make(DWORD_PTR target_value, DWORD_PTR instance_value, DWORD flags, Notifier& out) {
  // Cleared first, so a rejected or CALLBACK_NULL request leaves a notifier that sends nothing.
  out = Notifier{};
  const DWORD type_value = flags & CALLBACK_TYPEMASK;
  switch (type_value) {
    case CALLBACK_NULL: return MMSYSERR_NOERROR;
    case CALLBACK_WINDOW: break;
    case CALLBACK_FUNCTION:
      if (target_value == 0) return MMSYSERR_INVALPARAM;
      break;
    default: return MMSYSERR_INVALFLAG;
  }
  out.type = type_value;
  out.target = target_value;
  out.instance = instance_value;
  return MMSYSERR_NOERROR;
}

void Notifier::post_window(DWORD_PTR device, UINT msg, DWORD_PTR p1) const {
  if (target != 0) {
    PostMessage(reinterpret_cast<HWND>(target), msg, static_cast<WPARAM>(device), static_cast<LPARAM>(p1));
  }
}

}  // namespace orv::mm
