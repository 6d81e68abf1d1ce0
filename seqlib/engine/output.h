// Where the sequencer's events go: the MIDI output device (mode 1, recording's mode 3) or the
// wavetable synthesizer (mode 2).
//
// The engine walks the tracks, keeps the clock and handles the meta events itself (lyrics, cues,
// tempo); every other due event of a track is handed to the output, which applies the track's
// mute, the pending programs and the volume scaling the way its path requires. Every call comes
// with the engine lock held (see Engine::Access), on the timer's thread or an export's thread:
// no blocking, no allocation on the way of a clock step, windows reached only by PostMessage.
#pragma once

#include <seqlib/seqlib.h>

#include <string>

namespace orv::seqlib::engine {

class Engine;

class Output {
 public:
  virtual ~Output() = default;
  // A due event of a track: channel messages, system exclusive, system common and real time.
  virtual void play(Engine& engine, const TMidiTrack& track, const TMidiEvent& event) = 0;
  // A seek begins (the engine has set every pending-program flag): put the channels into their
  // starting state and leave nothing sounding.
  virtual void begin_seek(Engine& engine) = 0;
  // An event before the seek position that brings its channel up to date: every kind from key
  // pressure up (never a note). The engine has already applied tempo events and cleared the
  // channel's pending program for a program change.
  virtual void chase(Engine& engine, const TMidiTrack& track, const TMidiEvent& event) = 0;
};

// MIDI_PLAYBUFFER's arguments for the synthesis, kept by the engine as they were given.
struct SynthRequest {
  HWND window = nullptr;
  DWORD sample_rate = 0;
  BYTE bits = 0;
  bool stereo = false;
  BYTE voices = 0;
  WORD buffer_size = 0;
  bool has_wave_file = false;
  std::string wave_file;  // render into this file instead of playing (has_wave_file)
  bool show_errors = false;
  DWORD start_pos = 0;
};

// The wavetable synthesizer as the engine sees it: an output, plus mode 2's start, buffer service,
// rendering and stop. It registers itself with set_synthesizer() when the library loads.
class Synthesizer : public Output {
 public:
  // A wavetable is loaded, so MIDI_PLAYBUFFER with a sample rate takes the synthesis path.
  virtual bool ready() const = 0;
  // The synthesis start of MIDI_PLAYBUFFER, after the engine's common start (song, position,
  // current events, loop, solo and pending programs are set). It sets the clock rates
  // (Engine::start_clock), enters mode 2, seeks to the start position and either starts the
  // timer (Engine::start_timer) or renders the song. Its result is MIDI_PLAYBUFFER's. Messages
  // go through Engine::report_after_unlock (a box must not be shown under the engine's lock).
  virtual bool start(Engine& engine, const SynthRequest& request) = 0;
  // MIDI_CALLBACK(957) and every timer tick in mode 2: fill and queue the done buffers, and end
  // or loop the song (Engine::tracks_ended, Engine::restart, Engine::reset).
  virtual void service(Engine& engine) = 0;
  // MIDI_CALLBACK(-2): render the whole song into the wave file.
  virtual void render(Engine& engine) = 0;
  // MIDI_RESET in mode 2, after the engine has killed the timer: stop and close the wave output
  // and release its buffers.
  virtual void stop(Engine& engine) = 0;
  // Restart of a looping song: voices cleared, key map and channel programs reset.
  virtual void restart(Engine& engine) = 0;
  // MIDI_INIT forgets and MIDI_DONE releases the loaded wavetable.
  virtual void release_wavetable(Engine& engine) = 0;
};

// Registers the one synthesizer (nil removes it). The engine never owns it.
void set_synthesizer(Synthesizer* synthesizer);

}  // namespace orv::seqlib::engine
