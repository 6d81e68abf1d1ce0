/*
 * Turns the result of a failed device open into the message for the user; results with the same
 * remedy share one, and any unlisted code becomes the driver error.
 */
#include "engine/init_messages.h"

namespace orv::seqlib::engine {

Message open_failure_message(MMRESULT result) {
  switch (result) {
    case MMSYSERR_ALLOCATED:
    case MIDIERR_NOTREADY:
      return kMidiDeviceUsed;
    case MMSYSERR_NOMEM:
      return kMidiNoMemory;
    case MMSYSERR_BADDEVICEID:
      return kMidiDeviceNotFound;
    case MMSYSERR_NODRIVER:
      return kMidiNoDriver;
    case MIDIERR_NODEVICE:
      return kMidiNoDevice;
    default:
      return kMidiDriverError;
  }
}

}  // namespace orv::seqlib::engine
