// SEQLIB's sequencer: one engine for the process, its devices, its tick clock, the walk over the
// tracks, seeking, the end of a song and the notifications.
//
// Threads. The exports run on their callers' threads and the clock step on the multimedia
// timer's thread; everything here is guarded by one lock, taken through Engine::Access. Methods
// are called with it held. A timer is never killed under the lock (its callback may be waiting
// for it): stopping a timer only forgets its id, and Access kills it once the lock is released.
// A callback of a forgotten timer finds its id stale and does nothing.
//
// The outputs (engine/output.h) see none of this class: only the Context it hands them.
#pragma once

#include <seqlib/seqlib.h>

#include <array>
#include <cstdint>
#include <mutex>

#include "engine/midi_output.h"
#include "engine/output.h"
#include "engine/tick_clock.h"
#include "system/messages.h"

namespace orv::seqlib::engine {

inline constexpr std::uint32_t kNoEvent = 0xFFFFFFFF;        // a track that reached its end marker
inline constexpr std::uint32_t kNothingLeft = 0x7FFFFFFF;    // NextTime when no event is left
inline constexpr std::size_t kMaxTracks = 256;               // every slot of a song

class Engine {
 public:
  class Access {
   public:
    explicit Access(Engine& engine);
    ~Access();
    Access(const Access&) = delete;
    Access& operator=(const Access&) = delete;
    Engine* operator->() const { return engine_; }
    Engine& operator*() const { return *engine_; }

   private:
    Engine* engine_;
  };

  // ---- The exports' work
  bool init(short in_device, short out_device, short wave_device, WORD timer_period, WORD timer_resolution);
  void done();
  bool play_buffer(HWND window, const SynthRequest& synth, TMidiSong* song, DWORD start_pos, bool loop,
                   BYTE solo_track, WORD sysex_size);
  void callback(short reason);
  void seek(DWORD pos);
  void set_tempo(BYTE beats_per_minute);
  // `ended_by` is SM_PLAYEND's wParam: 0, or SM_PLAYEND_DEVICELOST when the output failed.
  void reset(WPARAM ended_by = 0);
  BYTE mode_for_caller() const { return init_count_ > 0 ? mode_ : 0; }
  void send_message(BYTE channel, const TMidiEvent& event);
  DWORD play_time() const;
  void timer_fired(UINT id);
  // MIDI_DELETEFILE is about to release `song`: if it is being played or recorded into, the
  // playback stops first, so that no clock step walks its tracks once they are gone.
  void forget_song(const TMidiSong* song);

  BYTE mode() const { return mode_; }
  DWORD position() const { return position_; }
  bool initialised() const { return init_count_ > 0; }
  short wave_device() const { return wave_device_; }

  // MIDI_INSTRUMENTSOFF: no further event is dispatched and the song does not loop; the sound
  // output lets its voices ring out.
  void instruments_off();

  // The sound output (the synthesizer) installed by the library's start; returns the one it
  // replaces. The engine never owns it.
  SoundOutput* install_sound_output(SoundOutput* output);

  // The recorder installed by the library's start; returns the one it replaces. Never owned.
  Recording* install_recording(Recording* recording);
  // MIDI_RECORD: mode 3, the input started, the clock and the accompaniment with a song to record
  // into. False when not initialised or the accompaniment cannot start.
  bool record(const RecordRequest& request);
  // The MIDI input callback's and the keyboard hook's way in.
  void input(UINT message, DWORD_PTR param);
  bool key(WPARAM virtual_key, LPARAM key_data);

  // Recording (mode 3) as tests set it up without input: the song that receives the events gives
  // the clock and the metronome.
  void set_mode(BYTE mode) { mode_ = mode; }
  void set_recording_song(TMidiSong* song) { rec_song_ = song; }

  // For tests.
  const TickClock& tick_clock() const { return clock_; }

  // The one engine.
  static Engine& instance();

 private:
  friend class Access;
  friend class Context;

  void common_start(HWND window, TMidiSong* song, DWORD start_pos, bool loop, BYTE solo_track);
  bool start_midi_output(DWORD start_pos, WORD sysex_size);
  bool start_synthesis();
  bool render();
  void service_sound();
  void clock_step();
  void dispatch_due();
  void advance_clock();
  bool tracks_ended() const;
  void restart();
  void start_clock(std::uint32_t clocks_per_second);
  bool start_timer();
  void stop_timer();
  void report_after_unlock(Message message) {
    pending_report_ = message;
    has_pending_report_ = true;
  }
  void notify(UINT message, WPARAM wparam, LPARAM lparam) const;
  bool take_pending_program(BYTE channel);
  void clear_pending_program(BYTE channel) { program_pending_[channel & 0x0F] = false; }
  void set_all_programs_pending() { program_pending_.fill(true); }
  void point_at_first_events();
  void handle(const TMidiTrack& track, const TMidiEvent& event);
  void apply_tempo(const TMidiEvent& event);
  void metronome();
  const TMidiSong* timing_song() const { return song_ != nullptr ? song_ : rec_song_; }

  mutable std::mutex mutex_;
  std::array<UINT, 8> timers_to_kill_{};
  std::size_t timers_to_kill_count_ = 0;
  // Input work that waits for the lock to be released (see Recording): the recorder's after_stop,
  // and the input device MIDI_DONE closes.
  bool recording_stopped_ = false;
  HMIDIIN input_to_close_ = nullptr;
  Message pending_report_{};
  bool has_pending_report_ = false;

  WORD init_count_ = 0;
  short in_device_ = MIDI_DEVICE_NONE;
  short out_device_ = MIDI_DEVICE_NONE;
  short wave_device_ = MIDI_DEVICE_NONE;
  WORD timer_period_ = 10;
  WORD timer_resolution_ = 10;
  UINT timer_id_ = 0;
  BYTE mode_ = MIDI_MODE_IDLE;
  TMidiSong* song_ = nullptr;
  TMidiSong* rec_song_ = nullptr;
  HWND notify_window_ = nullptr;
  DWORD position_ = 0;
  DWORD next_time_ = 0;
  std::array<std::uint32_t, kMaxTracks> current_{};
  bool loop_ = false;
  BYTE solo_ = 0;
  std::array<bool, 16> program_pending_{};
  TickClock clock_;
  SynthRequest synth_request_;

  MidiOutput midi_;
  Output* output_ = &midi_;
  SoundOutput* sound_ = nullptr;
  Recording* recording_ = nullptr;
  HMIDIIN in_ = nullptr;
};

// The same through the engine's lock, for the song model.
void forget_song(const TMidiSong* song);

// The longest render (MIDI_PLAYBUFFER with a wave file) in milliseconds of sound, for the whole
// process; 0: only the song's own bound, its length by the tempo map and a tail.
void set_render_limit_ms(std::uint64_t ms);
std::uint64_t render_limit_ms();
// Room after the last event for the last notes to sound out: a one-shot sample of 65535 bytes
// at 11025 Hz played two octaves below its root lasts under 24 s.
inline constexpr std::uint64_t kRenderTailMs = 60000;

}  // namespace orv::seqlib::engine
