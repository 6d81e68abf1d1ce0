#include "system/messages.h"

#include "resources/seqlib/strings.h"

namespace orv::seqlib {

HINSTANCE instance() {
  // The one registration of the table, whichever part of the library needs it first (normally
  // the library's start).
  static const HINSTANCE registered = [] {
    orv::resources::register_module("SEQLIB", strings::song_files());
    orv::resources::register_module("SEQLIB", strings::playback());
    return orv::resources::register_module("SEQLIB", strings::synthesis());
  }();
  return registered;
}

void report(Message message) { orv::resources::report_failure(instance(), message.text, message.caption); }

}  // namespace orv::seqlib
