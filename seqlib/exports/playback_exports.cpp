// The playback exports: each takes the engine's lock for its whole work.
#include <seqlib/seqlib.h>

#include "engine/engine.h"
#include "engine/init_messages.h"
#include "engine/time_conversion.h"
#include "exports/library.h"
#include "synth/synthesis.h"

using orv::seqlib::engine::Engine;
using orv::seqlib::exports::guarded;
using orv::seqlib::exports::OnFailure;

namespace {

// The temporary returned here lives to the end of the caller's full expression, so a one-line call
// holds the lock through the work and the reading of its result. Two calls in one body would be
// two separate holds.
Engine::Access engine() { return Engine::Access(Engine::instance()); }

// A playback export that fails half way leaves the engine stopped.
constexpr OnFailure kStop{.stop_playback = true};

}  // namespace

BOOL MIDI_INIT(short in_device, short out_device, short wave_device, WORD timer_period, WORD timer_resolution) {
  return guarded<BOOL>(FALSE, {.no_memory = orv::seqlib::engine::kMidiNoMemory}, [&] {
    return engine()->init(in_device, out_device, wave_device, timer_period, timer_resolution) ? TRUE : FALSE;
  });
}

void MIDI_DONE() {
  guarded(kStop, [] { engine()->done(); });
}

BOOL MIDI_PLAYBUFFER(HWND wnd, DWORD sample_rate, BYTE bits, BOOL stereo, BYTE voices, WORD buffer_size,
                     const char* wave_file, TMidiSong* song, DWORD start_pos, BOOL loop, BYTE solo_track,
                     BOOL show_errors, WORD sysex_size) {
  // recover() shows no_memory only when its text is not 0, so without show_errors running out of
  // memory brings up no box from the barrier. With it the message follows the output asked for: a
  // sample_rate of 22050 picks the one for buffers, 0 the MIDI one.
  OnFailure on_failure = kStop;
  if (show_errors) {
    on_failure.no_memory = sample_rate != 0 ? orv::seqlib::synth::kNoMemoryForBuffers : orv::seqlib::engine::kMidiNoMemory;
  }
  return guarded<BOOL>(FALSE, on_failure, [&] {
    orv::seqlib::engine::SynthRequest synth;
    synth.window = wnd;
    synth.sample_rate = sample_rate;
    synth.bits = bits;
    synth.stereo = stereo != FALSE;
    synth.voices = voices;
    synth.buffer_size = buffer_size;
    synth.has_wave_file = wave_file != nullptr;
    if (wave_file != nullptr) synth.wave_file = wave_file;
    synth.show_errors = show_errors != FALSE;
    synth.start_pos = start_pos;
    return engine()->play_buffer(wnd, synth, song, start_pos, loop != FALSE, solo_track, sysex_size) ? TRUE : FALSE;
  });
}

void MIDI_CALLBACK(short reason) {
  guarded(kStop, [&] { engine()->callback(reason); });
}

void MIDI_SEEK(DWORD pos) {
  guarded(kStop, [&] { engine()->seek(pos); });
}

void MIDI_SETTEMPO(BYTE tempo) {
  guarded(kStop, [&] { engine()->set_tempo(tempo); });
}

void MIDI_RESET() {
  // No stop_playback here: the recovery would only repeat the reset() that has just failed.
  guarded({}, [] { engine()->reset(); });
}

BYTE MIDI_GETMODE() {
  return guarded<BYTE>(MIDI_MODE_IDLE, {}, [] { return engine()->mode_for_caller(); });
}

void MIDI_SENDMESSAGE(BYTE channel, const TMidiEvent* event) {
  guarded({}, [&] {
    // A nil event is dropped before the lock is taken.
    if (event != nullptr) engine()->send_message(channel, *event);
  });
}

DWORD MIDI_GETPLAYPOSITION() {
  return guarded<DWORD>(0, {}, [] { return engine()->position(); });
}

DWORD MIDI_GETPLAYTIME() {
  return guarded<DWORD>(0, {}, [] { return engine()->play_time(); });
}

DWORD MIDI_POSTOTIME(const TMidiSong* song, DWORD pos) {
  // Works from the song alone, so this step takes no engine lock. With Division 480 and Tempo 120,
  // pos 960 gives 960 / 480 / 120 x 60000 = 1000 ms.
  return guarded<DWORD>(0, {}, [&] { return orv::seqlib::engine::position_to_ms(song, pos); });
}

DWORD MIDI_TIMETOPOS(const TMidiSong* song, DWORD ms) {
  // The way back, also without the lock: for the same song 500 ms gives 500 / 60000 x 480 x 120 =
  // 480 ticks.
  return guarded<DWORD>(0, {}, [&] { return orv::seqlib::engine::ms_to_position(song, ms); });
}

DWORD MIDI_GETMAXPOS(const TMidiSong* song, short track) {
  return guarded<DWORD>(0, {}, [&] { return orv::seqlib::engine::max_position(song, track); });
}
