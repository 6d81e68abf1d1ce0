// The recording exports: each takes the engine's lock for its whole work.
#include <seqlib/seqlib.h>
#include <seqlib/song_tools.h>

#include "engine/engine.h"
#include "exports/library.h"
#include "record/recorder.h"

using orv::seqlib::engine::Engine;
using orv::seqlib::exports::guarded;
using orv::seqlib::record::recorder;

namespace {

Engine::Access locked_engine() { return Engine::Access(Engine::instance()); }

constexpr orv::seqlib::exports::OnFailure kStop{.stop_playback = true};

}  // namespace

BOOL MIDI_RECORD(HWND wnd, TMidiSong* rec_song, TMidiSong* play_song, BOOL thru, const BYTE* filter, WORD sysex_size) {
  return guarded<BOOL>(FALSE, kStop, [&] {
    // What runs is stopped first in a call of its own: a recording's input device is reset only
    // once the lock is released, and must be before it starts again.
    if (locked_engine()->mode() != MIDI_MODE_IDLE) locked_engine()->reset();
    orv::seqlib::engine::RecordRequest request;
    request.window = wnd;
    request.rec_song = rec_song;
    request.play_song = play_song;
    request.thru = thru != FALSE;
    request.filter = filter;
    request.sysex_size = sysex_size;
    return locked_engine()->record(request) ? TRUE : FALSE;
  });
}

void MIDI_SETRECCHANNEL(BYTE channel) {
  guarded({}, [&] {
    auto locked = locked_engine();
    recorder().set_channel(channel);
  });
}

void MIDI_SETRECTRANSPOSE(short transpose) {
  guarded({}, [&] {
    auto locked = locked_engine();
    recorder().set_transpose(transpose);
  });
}

namespace orv::seqlib {

RecordingMeter recording_meter() {
  return guarded<RecordingMeter>({}, {}, [] {
    auto locked = locked_engine();
    return recorder().meter();
  });
}

}  // namespace orv::seqlib
