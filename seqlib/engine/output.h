// Between the sequencer and where its events go. The engine walks the tracks, keeps the tick clock
// and handles the meta events itself (lyrics, cues, tempo); every other due event of a track goes
// to its current output, which applies the track's mute, the pending programs and the volume
// scaling the way its path requires.
//
// Outputs: the MIDI output device (mode 1, and mode 3 while recording), and the wavetable
// synthesizer (mode 2), a sound output that also steps the clock, once per frame of sound. The
// MIDI recorder is a client of the same context: its input callback takes the engine's lock and
// reads the position, sends thru and posts its notifications through it (Recording, below). The
// media-control "sequencer" device is not: it sits above the library and drives it through its
// exports.
//
// Call order. MIDI_PLAYBUFFER: for the synthesis SoundOutput::open, then (the engine has set the
// clock and entered mode 2) begin_seek and chase for the start position, then either render
// (back outside mode 2, the file written in one call), or service at once and on every timer
// tick. While playing: play for each due event; MIDI_SEEK: begin_seek, then chase for each event
// before the new position. The end of a synthesized song: service reports SoundState::over; a
// looping song restarts (restart), another drains (drain) and ends when drain says nothing is
// queued or service reports SoundState::heard. MIDI_RESET in mode 2: close.
//
// Threads. Every call comes on the timer's thread or an export's thread with the engine's lock
// held (Engine::Access): two calls never overlap. The calls on a clock step (play, service)
// must not block or allocate, and reach windows only by posting (Context::notify).
#pragma once

#include <platform/mmsystem_devices.h>
#include <seqlib/seqlib.h>

#include <cstdint>
#include <string>

#include "system/messages.h"

namespace orv::seqlib::engine {

class Engine;

// What an output may ask of the engine during one of its calls. Valid for that call only.
class Context {
 public:
  explicit Context(Engine& engine) : engine_(engine) {}

  // Song position in ticks.
  DWORD position() const;
  BYTE mode() const;
  // Whether the track's program must still be applied on `channel` before its next note; the
  // flag is cleared either way.
  bool take_pending_program(BYTE channel);
  void clear_pending_program(BYTE channel);
  // Posts to the window given to MIDI_PLAYBUFFER, when there is one.
  void notify(UINT message, WPARAM wparam, LPARAM lparam) const;
  // Shown once the engine's lock is released (a box runs a message loop whose windows may call
  // the library). The last one asked for in a call is shown.
  void report(Message message);

  // For a sound output, per frame: the due events (through play), then one step of the clock.
  void dispatch_due();
  void advance_clock();
  // Every track that is played has reached its end marker.
  bool tracks_ended() const;

  // For the recorder: the song that receives the events (nil: none), the input device opened by
  // MIDI_INIT (nil for the computer keyboard or none) and its number, and MIDI_SENDMESSAGE.
  TMidiSong* recording_song() const;
  HMIDIIN input() const;
  short input_device() const;
  void send(BYTE channel, const TMidiEvent& event);

 private:
  Engine& engine_;
};

class Output {
 public:
  virtual ~Output() = default;
  // A due event of a track: channel messages, system exclusive, system common and real time.
  virtual void play(Context& context, const TMidiTrack& track, const TMidiEvent& event) = 0;
  // A seek begins (every pending-program flag is set): put the channels into their starting
  // state and leave nothing sounding.
  virtual void begin_seek(Context& context) = 0;
  // An event before the seek position that brings its channel up to date: every kind from key
  // pressure up (never a note). The engine has already applied tempo events and cleared the
  // channel's pending program for a program change.
  virtual void chase(Context& context, const TMidiTrack& track, const TMidiEvent& event) = 0;
};

// MIDI_RECORD's arguments.
struct RecordRequest {
  HWND window = nullptr;
  TMidiSong* rec_song = nullptr;
  TMidiSong* play_song = nullptr;
  bool thru = false;
  const BYTE* filter = nullptr;  // MIDI_FILTERROWS accept flags, or nil: everything
  WORD sysex_size = 0;
};

// The MIDI recorder as the engine sees it. Call order: start (MIDI_RECORD, mode 3 entered, before
// the clock starts); input and key for whatever arrives while the engine is in mode 3;
// program_sent for every program change sent in mode 3; stop (MIDI_RESET in mode 3, before the
// timer stops and the MIDI output is reset), then after_stop once the lock of that call is
// released: midiInReset hands the buffers back through the input callback, which takes the lock.
class Recording {
 public:
  virtual ~Recording() = default;
  virtual void start(Context& context, const RecordRequest& request) = 0;
  // The MIDI input callback's messages (MIM_DATA, MIM_LONGDATA) and their first parameter.
  virtual void input(Context& context, UINT message, DWORD_PTR param) = 0;
  // The keyboard hook's key (its virtual key and key data): true when it is consumed.
  virtual bool key(Context& context, WPARAM virtual_key, LPARAM key_data) = 0;
  virtual void program_sent(BYTE program) = 0;
  // The input ends and the recording song is put into shape.
  virtual void stop(Context& context) = 0;
  // Without the engine's lock.
  virtual void after_stop() = 0;
};

// MIDI_PLAYBUFFER's arguments for the synthesis as they were given, with MIDI_INIT's wave device.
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
  short wave_device = -1;
};

enum class SoundState {
  playing,  // more to come
  over,     // the tracks have ended and every voice is silent
  heard,    // after drain: the last queued sound has been played
  lost,     // the wave output went away (a write met MMSYSERR_ERROR or MMSYSERR_NODRIVER)
};

// The wavetable synthesizer as the engine sees it. Its clock runs at the request's sample rate.
class SoundOutput : public Output {
 public:
  // A wavetable is loaded: MIDI_PLAYBUFFER with a sample rate takes this path.
  virtual bool ready() const = 0;
  // Opens the wave output (or, with a wave file, prepares the render) and sets the voices up.
  // False, with its message reported, when it cannot.
  virtual bool open(Context& context, const SynthRequest& request) = 0;
  // MIDI_CALLBACK(957) and every timer tick in mode 2: fills and queues the buffers the device
  // has done with.
  virtual SoundState service(Context& context) = 0;
  // The song is over and does not loop: no more filling. True when nothing queued is left.
  virtual bool drain() = 0;
  // Writes the song into the request's wave file, at most `max_frames` frames of it, outside
  // mode 2. False, with its message reported, when the file could not be written.
  virtual bool render(Context& context, const SynthRequest& request, std::uint64_t max_frames) = 0;
  // MIDI_RESET in mode 2: stop and close the wave output and release its buffers.
  virtual void close() = 0;
  // A looping song starts again: voices cleared, key map and channel programs reset.
  virtual void restart() = 0;
  // MIDI_INSTRUMENTSOFF: every sounding voice plays its sample to the end.
  virtual void ring_out() = 0;
  // MIDI_INIT forgets and MIDI_DONE releases the loaded wavetable.
  virtual void release_wavetable() = 0;
};

}  // namespace orv::seqlib::engine
