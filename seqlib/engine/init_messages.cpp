#include "engine/init_messages.h"

#include "names/names.h"

namespace orv::seqlib::engine {

Message open_failure_message(MMRESULT result) {
  playback_strings();  // the texts are in the table before the box loads them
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
