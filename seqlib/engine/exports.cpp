// The playback exports: each takes the engine's lock for the whole call.
#include <seqlib/seqlib.h>

#include "engine/engine.h"
#include "engine/time_conversion.h"

using orv::seqlib::engine::Engine;

namespace {
// Access cannot be copied, so returning it by value relies on C++17 elision: the lock is taken
// once, in the caller's temporary. That temporary lives to the end of the full expression, so
// engine()->seek(Pos) holds the lock until the semicolon.
Engine::Access engine() { return Engine::Access(Engine::instance()); }
}  // namespace

BOOL MIDI_INIT(short InDevice, short OutDevice, short WaveDevice, WORD TimerPeriod, WORD TimerResolution) {
  return engine()->init(InDevice, OutDevice, WaveDevice, TimerPeriod, TimerResolution) ? TRUE : FALSE;
}

void MIDI_DONE() { engine()->done(); }

BOOL MIDI_PLAYBUFFER(HWND Wnd, DWORD SampleRate, BYTE Bits, BOOL Stereo, BYTE Voices, WORD BufferSize,
                     const char* WaveFile, TMidiSong* Song, DWORD StartPos, BOOL Loop, BYTE SoloTrack, BOOL ShowErrors,
                     WORD SysExSize) {
  orv::seqlib::engine::SynthRequest synth;
  synth.window = Wnd;
  synth.sample_rate = SampleRate;
  synth.bits = Bits;
  synth.stereo = Stereo != FALSE;
  synth.voices = Voices;
  synth.buffer_size = BufferSize;
  // A std::string must not be built from a null pointer, so null leaves wave_file empty; this flag
  // is what tells the two cases apart.
  synth.has_wave_file = WaveFile != nullptr;
  if (WaveFile != nullptr) synth.wave_file = WaveFile;
  synth.show_errors = ShowErrors != FALSE;
  synth.start_pos = StartPos;
  return engine()->play_buffer(Wnd, synth, Song, StartPos, Loop != FALSE, SoloTrack, SysExSize) ? TRUE : FALSE;
}

void MIDI_CALLBACK(short Reason) { engine()->callback(Reason); }

void MIDI_SEEK(DWORD Pos) { engine()->seek(Pos); }

void MIDI_SETTEMPO(BYTE Tempo) { engine()->set_tempo(Tempo); }

void MIDI_RESET() { engine()->reset(); }

// Reads 0 while no MIDI_INIT is in force, whatever mode_ holds.
BYTE MIDI_GETMODE() { return engine()->mode_for_caller(); }

void MIDI_SENDMESSAGE(BYTE Channel, const TMidiEvent* Event) {
  // Checked before the lock is taken, because the next line dereferences Event.
  if (Event == nullptr) return;
  engine()->send_message(Channel, *Event);
}

DWORD MIDI_GETPLAYPOSITION() { return engine()->position(); }

DWORD MIDI_GETPLAYTIME() { return engine()->play_time(); }

// No Access is taken here or in the two exports below: they work from the song passed in, which
// the caller must keep unchanged meanwhile.
DWORD MIDI_POSTOTIME(const TMidiSong* Song, DWORD Pos) { return orv::seqlib::engine::position_to_ms(Song, Pos); }

DWORD MIDI_TIMETOPOS(const TMidiSong* Song, DWORD Ms) { return orv::seqlib::engine::ms_to_position(Song, Ms); }

DWORD MIDI_GETMAXPOS(const TMidiSong* Song, short Track) { return orv::seqlib::engine::max_position(Song, Track); }
