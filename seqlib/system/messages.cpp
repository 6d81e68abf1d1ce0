#include "system/messages.h"

#include <platform/user.h>

#include "system/pending_services.h"

namespace orv::seqlib {

void report(Message message) {
  char text[256] = {};
  char caption[256] = {};
  LoadString(instance(), message.text, text, sizeof text);
  LoadString(instance(), message.caption, caption, sizeof caption);
  MessageBeep(MB_ICONHAND);
  MessageBox(GetFocus != nullptr ? GetFocus() : nullptr, text, caption, MB_OK | MB_ICONHAND);
}

}  // namespace orv::seqlib
