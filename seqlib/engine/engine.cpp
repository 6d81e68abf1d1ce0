#include "engine/engine.h"

#include <platform/mmsystem.h>
#include <platform/user.h>

#include <algorithm>
#include <atomic>
#include <utility>

#include "engine/init_messages.h"
#include "engine/song_walk.h"
#include "engine/tempo_map.h"
#include "engine/time_conversion.h"
#include "model/kinds.h"
#include "names/names.h"
#include "system/messages.h"

namespace orv::seqlib::engine {

namespace {

void CALLBACK timer_procedure(UINT id, UINT, DWORD_PTR, DWORD, DWORD) {
  // The platform's timer thread is outside the library: nothing may be thrown into it. A clock
  // step that fails stops the song.
  try {
    Engine::Access engine(Engine::instance());
    engine->timer_fired(id);
  } catch (...) {
    Engine::Access engine(Engine::instance());
    engine->reset();
  }
}

// The platform's input thread (or the clock's, under the manual clock) is outside the library too.
void CALLBACK input_procedure(HMIDIIN, UINT message, DWORD_PTR, DWORD_PTR param, DWORD_PTR) {
  // MIM_OPEN and MIM_CLOSE come while MIDI_INIT and MIDI_DONE hold the lock.
  if (message != MIM_DATA && message != MIM_LONGDATA) return;
  try {
    Engine::Access engine(Engine::instance());
    engine->input(message, param);
  } catch (...) {
    // What could not be recorded is lost; the recording goes on.
  }
}

bool signed_at_or_before(DWORD a, DWORD b) { return static_cast<std::int32_t>(a) <= static_cast<std::int32_t>(b); }

std::atomic<std::uint64_t> g_render_limit_ms{0};

}  // namespace

void set_render_limit_ms(std::uint64_t ms) { g_render_limit_ms.store(ms); }
std::uint64_t render_limit_ms() { return g_render_limit_ms.load(); }

void forget_song(const TMidiSong* song) {
  Engine::Access engine(Engine::instance());
  engine->forget_song(song);
}

Engine& Engine::instance() {
  // Never destroyed: at exit the platform's device tables may be gone before it, and a program
  // that ends without MIDI_DONE would close its devices into them.
  static Engine* engine = new Engine;
  return *engine;
}

Engine::Access::Access(Engine& engine) : engine_(&engine) {
  engine_->mutex_.lock();
}

Engine::Access::~Access() {
  std::array<UINT, 8> ids = engine_->timers_to_kill_;
  const std::size_t count = engine_->timers_to_kill_count_;
  engine_->timers_to_kill_count_ = 0;
  const bool has_report = engine_->has_pending_report_;
  const Message message = engine_->pending_report_;
  engine_->has_pending_report_ = false;
  Recording* stopped = engine_->recording_stopped_ ? engine_->recording_ : nullptr;
  engine_->recording_stopped_ = false;
  HMIDIIN to_close = std::exchange(engine_->input_to_close_, nullptr);
  engine_->mutex_.unlock();
  // Outside the lock: a kill waits for a running callback, which may be waiting for the lock;
  // stopping an input device delivers its buffers to the input callback, which takes it.
  for (std::size_t i = 0; i < count; ++i) timeKillEvent(ids[i]);
  if (stopped != nullptr) stopped->after_stop();
  if (to_close != nullptr) {
    midiInReset(to_close);
    midiInClose(to_close);
  }
  if (!has_report) return;
  try {
    report(message);
  } catch (...) {
    // A box that cannot be shown (out of memory) must not end the program from a destructor.
  }
}

// ---- Devices

bool Engine::init(short in_device, short out_device, short wave_device, WORD timer_period, WORD timer_resolution) {
  if (init_count_ > 0) {
    ++init_count_;
    return true;
  }
  if (out_device != MIDI_DEVICE_NONE) {
    const MMRESULT result = midi_.open(out_device);
    if (result != MMSYSERR_NOERROR) {
      report_after_unlock(open_failure_message(result));
      return false;
    }
  }
  if (in_device >= MIDI_DEVICE_MAPPER) {
    const UINT device = in_device == MIDI_DEVICE_MAPPER ? MIDI_MAPPER : static_cast<UINT>(in_device);
    const MMRESULT result = midiInOpen(&in_, device, reinterpret_cast<DWORD_PTR>(&input_procedure), 0,
                                       CALLBACK_FUNCTION);
    if (result != MMSYSERR_NOERROR) {
      in_ = nullptr;
      // The output would stay open with nobody to close it: an init that failed is not counted.
      midi_.close();
      report_after_unlock(open_failure_message(result));
      return false;
    }
  }
  in_device_ = in_device;
  out_device_ = out_device;
  wave_device_ = wave_device;
  timer_period_ = timer_period;
  timer_resolution_ = timer_resolution;
  if (sound_ != nullptr) sound_->release_wavetable();
  init_count_ = 1;
  return true;
}

void Engine::done() {
  if (init_count_ == 1) {
    names::release();
    stop_timer();
    reset();
    if (sound_ != nullptr) sound_->release_wavetable();
    if (out_device_ != MIDI_DEVICE_NONE) midi_.close();
    input_to_close_ = std::exchange(in_, nullptr);
    song_ = nullptr;
    rec_song_ = nullptr;
  }
  if (init_count_ > 0) --init_count_;
}

// ---- Starting

void Engine::point_at_first_events() {
  current_.fill(kNoEvent);
  if (song_ == nullptr) return;
  for (std::size_t slot = 0; slot < song_->TrackCount; ++slot) {
    const TMidiTrack* track = song_->Tracks[slot];
    if (track != nullptr && event_count(*track) > 0) current_[slot] = 0;
  }
}

void Engine::common_start(HWND window, TMidiSong* song, DWORD start_pos, bool loop, BYTE solo_track) {
  notify_window_ = window;
  position_ = start_pos;
  song_ = song;
  point_at_first_events();
  next_time_ = 0;
  loop_ = loop;
  const BYTE last_slot = song != nullptr && song->TrackCount > 0 ? static_cast<BYTE>(song->TrackCount - 1) : 0;
  solo_ = std::min(solo_track, last_slot);
  set_all_programs_pending();
}

bool Engine::play_buffer(HWND window, const SynthRequest& synth, TMidiSong* song, DWORD start_pos, bool loop,
                         BYTE solo_track, WORD sysex_size) {
  if (init_count_ == 0) return false;
  // A song without tracks to walk is only for recording without accompaniment.
  if (song == nullptr && mode_ != MIDI_MODE_RECORDING) return false;
  // A second start while playing would leave the first timer running: stop the first song.
  if (mode_ == MIDI_MODE_PLAYING || mode_ == MIDI_MODE_SYNTHESIS) reset();
  // Division x Tempo below 60 (a division of 0 among them) gives no tick a second: the song has
  // no time to be played in, and its times convert to 0 ms. It is taken as corrupt.
  if (song != nullptr && ticks_per_second_at_bpm(song->Division, song->Tempo) == 0) {
    if (synth.show_errors) report_after_unlock(kCorruptFile);
    return false;
  }
  synth_request_ = synth;
  synth_request_.wave_device = wave_device_;
  const bool synthesis = synth.sample_rate != 0 && wave_device_ != MIDI_DEVICE_NONE && sound_ != nullptr &&
                         sound_->ready() && mode_ != MIDI_MODE_RECORDING;
  common_start(window, song, start_pos, loop, solo_track);
  if (synthesis) return start_synthesis();
  output_ = &midi_;
  return start_midi_output(start_pos, sysex_size);
}

bool Engine::start_synthesis() {
  Context context(*this);
  if (!sound_->open(context, synth_request_)) return false;
  output_ = sound_;
  start_clock(synth_request_.sample_rate);
  mode_ = MIDI_MODE_SYNTHESIS;
  seek(synth_request_.start_pos);
  if (synth_request_.has_wave_file) return render();
  service_sound();
  if (mode_ != MIDI_MODE_SYNTHESIS) return true;  // a song without events ended at once
  if (!start_timer()) {
    reset();
    return false;
  }
  return true;
}

bool Engine::render() {
  // The song is rendered outside mode 2: the timer and the exports see an idle engine.
  mode_ = MIDI_MODE_IDLE;
  const std::uint64_t rate = synth_request_.sample_rate;
  std::uint64_t max_ms = song_length_ms(song_) + kRenderTailMs;
  if (const std::uint64_t limit = render_limit_ms(); limit != 0) max_ms = std::min(max_ms, limit);
  Context context(*this);
  const bool ok = sound_->render(context, synth_request_, max_ms * rate / 1000);
  output_ = &midi_;
  return ok;
}

void Engine::service_sound() {
  Context context(*this);
  switch (sound_->service(context)) {
    case SoundState::playing:
      return;
    case SoundState::over:
      if (loop_) {
        restart();
        sound_->restart();
        return;
      }
      // The song ends once what is queued has been heard.
      if (sound_->drain()) reset();
      return;
    case SoundState::heard:
      reset();
      return;
    case SoundState::lost:
      reset(SM_PLAYEND_DEVICELOST);
      return;
  }
}

bool Engine::start_midi_output(DWORD start_pos, WORD sysex_size) {
  if (out_device_ == MIDI_DEVICE_NONE && mode_ != MIDI_MODE_RECORDING) return false;
  if (mode_ != MIDI_MODE_RECORDING) mode_ = MIDI_MODE_PLAYING;
  midi_.try_again();
  start_clock(1000 / std::max<WORD>(timer_period_, 1));
  if (song_ == nullptr) next_time_ = 0xFFFFFFFF;
  midi_.release_sysex();
  if (sysex_size > 0) midi_.prepare_sysex(sysex_size);
  if (mode_ == MIDI_MODE_PLAYING) seek(start_pos);
  clock_step();
  if (mode_ == MIDI_MODE_IDLE) return true;  // a song without events ended at its first step
  if (!start_timer()) {
    reset();
    return false;
  }
  return true;
}

void Engine::start_clock(std::uint32_t clocks_per_second) {
  const TMidiSong* song = timing_song();
  const std::uint32_t tps = song != nullptr ? ticks_per_second_at_bpm(song->Division, song->Tempo) : 0;
  clock_.start(tps, clocks_per_second);
}

bool Engine::start_timer() {
  stop_timer();
  timer_id_ = timeSetEvent(timer_period_, timer_resolution_, &timer_procedure, 0, TIME_PERIODIC);
  return timer_id_ != 0;
}

void Engine::stop_timer() {
  if (timer_id_ == 0) return;
  if (timers_to_kill_count_ < timers_to_kill_.size()) {
    timers_to_kill_[timers_to_kill_count_++] = timer_id_;
  }
  timer_id_ = 0;
}

// ---- The clock step

void Engine::timer_fired(UINT id) {
  if (id != timer_id_ || timer_id_ == 0) return;  // a timer stopped while this call waited
  if (mode_ == MIDI_MODE_SYNTHESIS) {
    if (sound_ != nullptr) service_sound();
  } else {
    clock_step();
  }
}

void Engine::callback(short reason) {
  if (init_count_ == 0) return;
  switch (reason) {
    case MIDI_CALLBACK_STEP:
      clock_step();
      break;
    case MIDI_CALLBACK_WAVEDONE:
      if (mode_ == MIDI_MODE_SYNTHESIS && sound_ != nullptr) service_sound();
      break;
    case MIDI_CALLBACK_RENDER:
      // Only MIDI_PLAYBUFFER's own render finds mode 2 with a wave file to write.
      if (mode_ == MIDI_MODE_SYNTHESIS && synth_request_.has_wave_file && sound_ != nullptr) render();
      break;
    default:
      break;
  }
}

void Engine::clock_step() {
  if (mode_ != MIDI_MODE_PLAYING && mode_ != MIDI_MODE_RECORDING) return;
  dispatch_due();
  // The port went away: the play stops as if reset, and its owner hears of it (SM_PLAYEND).
  if (mode_ == MIDI_MODE_PLAYING && midi_.lost()) {
    reset(SM_PLAYEND_DEVICELOST);
    return;
  }
  if (mode_ != MIDI_MODE_RECORDING && tracks_ended()) {
    if (!loop_) {
      reset();
      return;
    }
    restart();
  }
  advance_clock();
}

void Engine::advance_clock() {
  const std::uint32_t ticks = clock_.step();
  if (mode_ == MIDI_MODE_RECORDING && rec_song_ != nullptr) {
    for (std::uint32_t i = 0; i < ticks; ++i) {
      ++position_;
      metronome();
    }
    return;
  }
  position_ += ticks;
}

void Engine::metronome() {
  const std::int64_t whole = std::int64_t{rec_song_->Division} * 4;
  const WORD signature = rec_song_->TimeSigA;
  const int power = signature & 15;
  const std::int64_t beat = whole >> power;
  const std::int64_t bar = (whole * (signature >> 8)) >> power;
  if (beat == 0 || bar == 0) return;
  const std::int64_t position = position_;
  if (position % beat != 0) return;
  notify((position - beat) % bar == 0 ? SM_BAR : SM_BEAT, 0, 0);
}

bool Engine::tracks_ended() const {
  if (song_ == nullptr) return true;
  // A solo song ends with its track; the others are never walked.
  if (solo_ > 0) return current_[solo_] == kNoEvent;
  for (std::size_t slot = 0; slot < song_->TrackCount; ++slot) {
    if (current_[slot] != kNoEvent) return false;
  }
  return true;
}

void Engine::restart() {
  position_ = 0;
  next_time_ = 0;
  point_at_first_events();
  set_all_programs_pending();
  start_clock(clock_.clocks_per_second());
}

void Engine::dispatch_due() {
  if (!signed_at_or_before(next_time_, position_)) return;
  next_time_ = kNothingLeft;
  if (song_ == nullptr) return;
  for (std::size_t slot = 0; slot < song_->TrackCount; ++slot) {
    // A solo track plays alone: the other slots' tempo, lyrics and cues are left out too.
    if (solo_ != 0 && slot != solo_) continue;
    std::uint32_t index = current_[slot];
    const TMidiTrack* track = song_->Tracks[slot];
    if (index == kNoEvent || track == nullptr) continue;
    const std::uint32_t count = event_count(*track);
    while (index < count) {
      const TMidiEvent& event = track->Events[index];
      if (is_end_marker(event) || !signed_at_or_before(event.Time, position_)) break;
      handle(*track, event);
      ++index;
    }
    if (index >= count || is_end_marker(track->Events[index])) {
      current_[slot] = kNoEvent;
    } else {
      current_[slot] = index;
      const DWORD time = track->Events[index].Time;
      if (static_cast<std::int32_t>(time) < static_cast<std::int32_t>(next_time_)) next_time_ = time;
    }
    // The handling may have stopped the song (an output error ends it through reset).
    if (song_ == nullptr) return;
  }
}

void Engine::handle(const TMidiTrack& track, const TMidiEvent& event) {
  switch (event.Kind) {
    case kind::kLyric:
      notify(SM_LYRIC, 0, reinterpret_cast<LPARAM>(event.Block));
      return;
    case kind::kCueEvent:
      notify(SM_CUE, 0,
             static_cast<LPARAM>(DWORD{event.Data[0]} | DWORD{event.Data[1]} << 8 | DWORD{event.Data[2]} << 16 |
                                 DWORD{event.Data[3]} << 24));
      return;
    case kind::kTempo:
      apply_tempo(event);
      return;
    default:
      break;
  }
  if (event.Kind < 0x80) return;  // other meta events carry no sound
  Context context(*this);
  output_->play(context, track, event);
}

void Engine::apply_tempo(const TMidiEvent& event) {
  const TMidiSong* song = timing_song();
  if (song == nullptr) return;
  const std::uint32_t us = std::uint32_t{event.Data[0]} << 16 | std::uint32_t{event.Data[1]} << 8 | event.Data[2];
  clock_.set_ticks_per_second(ticks_per_second_at_us_per_quarter(song->Division, us));
}

bool Engine::take_pending_program(BYTE channel) {
  bool& pending = program_pending_[channel & 0x0F];
  const bool was = pending;
  pending = false;
  return was;
}

void Engine::notify(UINT message, WPARAM wparam, LPARAM lparam) const {
  if (notify_window_ != nullptr) PostMessage(notify_window_, message, wparam, lparam);
}

// ---- Seeking, tempo, reset

void Engine::seek(DWORD pos) {
  if (init_count_ == 0 || (mode_ != MIDI_MODE_PLAYING && mode_ != MIDI_MODE_SYNTHESIS)) return;
  if (song_ == nullptr) return;
  const DWORD target = static_cast<std::int32_t>(pos) < 0 ? 0 : pos;
  const BYTE mode = mode_;
  mode_ = MIDI_MODE_SEEKING;
  set_all_programs_pending();
  Context context(*this);
  output_->begin_seek(context);
  // Every slot, the conductor too, is walked from its start: the tempo in force at the target
  // comes from the header and the tempo events before it, whichever way the seek goes, and no
  // event of the conductor is left to burst out at the next dispatch.
  clock_.set_ticks_per_second(ticks_per_second_at_bpm(song_->Division, song_->Tempo));
  for (std::size_t slot = 0; slot < song_->TrackCount; ++slot) {
    const TMidiTrack* track = song_->Tracks[slot];
    if (track == nullptr) {
      current_[slot] = kNoEvent;
      continue;
    }
    const std::uint32_t count = event_count(*track);
    std::uint32_t index = 0;
    for (; index < count; ++index) {
      const TMidiEvent& event = track->Events[index];
      if (is_end_marker(event) || static_cast<std::int32_t>(event.Time) >= static_cast<std::int32_t>(target)) break;
      if (event.Kind == kind::kTempo) {
        apply_tempo(event);
      } else if (event.Kind >= kind::kKeyPressure) {
        if (event.Kind == kind::kProgramChange) clear_pending_program(track->Channel);
        output_->chase(context, *track, event);
      }
    }
    current_[slot] = index >= count || is_end_marker(track->Events[index]) ? kNoEvent : index;
  }
  position_ = target;
  next_time_ = target;
  mode_ = mode;
}

void Engine::set_tempo(BYTE beats_per_minute) {
  if (init_count_ == 0) return;
  const TMidiSong* song = timing_song();
  if (song == nullptr) return;
  clock_.set_ticks_per_second(ticks_per_second_at_bpm(song->Division, beats_per_minute));
}

void Engine::reset(WPARAM ended_by) {
  if (init_count_ == 0) return;
  loop_ = false;
  position_ = 0;
  const LPARAM song = reinterpret_cast<LPARAM>(song_);
  if (mode_ == MIDI_MODE_RECORDING && recording_ != nullptr) {
    Context context(*this);
    recording_->stop(context);
    recording_stopped_ = true;
  }
  if (mode_ == MIDI_MODE_SYNTHESIS && wave_device_ != MIDI_DEVICE_NONE) {
    stop_timer();
    mode_ = MIDI_MODE_IDLE;
    if (sound_ != nullptr) sound_->close();
    notify(SM_PLAYEND, ended_by, song);
  }
  if (out_device_ != MIDI_DEVICE_NONE) {
    if (mode_ == MIDI_MODE_PLAYING) {
      stop_timer();
      mode_ = MIDI_MODE_IDLE;
      notify(SM_PLAYEND, ended_by, song);
    }
    midi_.reset_if_sent();
    midi_.release_sysex();
  }
  if (mode_ == MIDI_MODE_RECORDING) {
    stop_timer();
    mode_ = MIDI_MODE_IDLE;
    const LPARAM recorded = reinterpret_cast<LPARAM>(rec_song_);
    rec_song_ = nullptr;
    notify(SM_RECEND, 0, recorded);
  }
  output_ = &midi_;
}

// ---- Recording

Recording* Engine::install_recording(Recording* recording) {
  if (mode_ == MIDI_MODE_RECORDING) reset();
  return std::exchange(recording_, recording);
}

bool Engine::record(const RecordRequest& request) {
  if (init_count_ == 0 || recording_ == nullptr) return false;
  if (mode_ != MIDI_MODE_IDLE) reset();
  notify_window_ = request.window;
  position_ = 0;
  rec_song_ = request.rec_song;
  song_ = nullptr;  // no accompaniment until the clock starts with one
  current_.fill(kNoEvent);
  mode_ = MIDI_MODE_RECORDING;
  Context context(*this);
  recording_->start(context, request);
  if (request.rec_song == nullptr) return true;
  // The clock, and the accompaniment when there is one; the recording stays in mode 3.
  SynthRequest midi_output;  // sample rate 0: the MIDI output's clock
  midi_output.show_errors = true;
  if (play_buffer(request.window, midi_output, request.play_song, 0, false, 0, request.sysex_size)) return true;
  if (mode_ == MIDI_MODE_RECORDING) reset();
  return false;
}

void Engine::input(UINT message, DWORD_PTR param) {
  if (mode_ != MIDI_MODE_RECORDING || recording_ == nullptr) return;  // a recording that stopped
  Context context(*this);
  recording_->input(context, message, param);
}

bool Engine::key(WPARAM virtual_key, LPARAM key_data) {
  if (mode_ != MIDI_MODE_RECORDING || recording_ == nullptr) return false;
  Context context(*this);
  return recording_->key(context, virtual_key, key_data);
}

void Engine::forget_song(const TMidiSong* song) {
  if (song == nullptr || (song != song_ && song != rec_song_)) return;
  if (mode_ == MIDI_MODE_PLAYING || mode_ == MIDI_MODE_SYNTHESIS || mode_ == MIDI_MODE_RECORDING) reset();
  if (song_ == song) song_ = nullptr;
  if (rec_song_ == song) rec_song_ = nullptr;
}

// ---- Messages and time

void Engine::send_message(BYTE channel, const TMidiEvent& event) {
  if (init_count_ == 0 || out_device_ == MIDI_DEVICE_NONE) return;
  Context context(*this);
  midi_.send(context, channel, event);
  if (mode_ == MIDI_MODE_RECORDING && event.Kind == kind::kProgramChange && recording_ != nullptr) {
    recording_->program_sent(event.Data[0]);
  }
}

SoundOutput* Engine::install_sound_output(SoundOutput* output) {
  if (mode_ == MIDI_MODE_SYNTHESIS) reset();
  SoundOutput* previous = sound_;
  sound_ = output;
  return previous;
}

void Engine::instruments_off() {
  loop_ = false;
  current_.fill(kNoEvent);
  if (sound_ != nullptr) sound_->ring_out();
}

DWORD Engine::play_time() const {
  if (init_count_ == 0 || mode_ == MIDI_MODE_IDLE) return 0;
  return position_to_ms(mode_ == MIDI_MODE_RECORDING ? rec_song_ : song_, position_);
}

// ---- What the outputs may ask

DWORD Context::position() const { return engine_.position_; }
BYTE Context::mode() const { return engine_.mode_; }
bool Context::take_pending_program(BYTE channel) { return engine_.take_pending_program(channel); }
void Context::clear_pending_program(BYTE channel) { engine_.clear_pending_program(channel); }
void Context::notify(UINT message, WPARAM wparam, LPARAM lparam) const { engine_.notify(message, wparam, lparam); }
void Context::report(Message message) { engine_.report_after_unlock(message); }
void Context::dispatch_due() { engine_.dispatch_due(); }
void Context::advance_clock() { engine_.advance_clock(); }
bool Context::tracks_ended() const { return engine_.tracks_ended(); }
TMidiSong* Context::recording_song() const { return engine_.rec_song_; }
HMIDIIN Context::input() const { return engine_.in_; }
short Context::input_device() const { return engine_.in_device_; }
void Context::send(BYTE channel, const TMidiEvent& event) { engine_.send_message(channel, event); }

}  // namespace orv::seqlib::engine
