/*
 * Turns MIDI input or computer key presses into timed events, appends them to the recording song
 * and, with thru on, sends them out. Short messages and piano keys meet in feed, which filters,
 * transposes and counts; system-exclusive data is first joined into whole messages and then takes
 * its own path through record_sysex. start resets the state both paths share, so it has to come
 * before any input. stop ends the recording, and after_stop must follow it to reset the device and
 * let the buffer go.
 */
#include "record/recorder.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "engine/engine.h"
#include "model/append.h"
#include "model/data_block.h"
#include "model/kinds.h"
#include "readers/readers.h"
#include "record/filter.h"

namespace orv::seqlib::record {

namespace {

constexpr BYTE kMaxData = 127;
constexpr BYTE kPianoVelocity = 127;
constexpr BYTE kKeyboardChannel = 0;
constexpr BYTE kDrumChannel = 9;
// Bit 31 of a keyboard hook's key data is set when the key is released.
constexpr LPARAM kKeyUp = static_cast<LPARAM>(DWORD{1} << 31);
// Bit 24 marks the extended keys, which reuse scan codes of the main block.
constexpr LPARAM kExtendedKey = LPARAM{1} << 24;

std::atomic<HHOOK> g_hook{nullptr};  // for the next hook in the chain

// The system-wide keyboard hook while recording from the computer keyboard.
LRESULT CALLBACK keyboard_hook(int code, WPARAM virtual_key, LPARAM key_data) {
  // A negative code must be passed on untouched. Returning 1 swallows the key, so the application
  // does not see it as well.
  if (code >= 0) {
    try {
      engine::Engine::Access engine(engine::Engine::instance());
      if (engine->key(virtual_key, key_data)) return 1;
    } catch (...) {
      // The key goes on to the next hook as if it were not ours.
    }
  }
  return CallNextHookEx(g_hook.load(), code, virtual_key, key_data);
}

}  // namespace

Recorder& recorder() {
  // Never destroyed, like the engine it belongs to.
  static Recorder* instance = new Recorder;
  return *instance;
}

void Recorder::start(engine::Context& context, const engine::RecordRequest& request) {
  rec_channel_ = MIDI_NOCHANNEL;
  transpose_ = 0;
  has_filter_ = request.filter != nullptr;
  if (has_filter_) std::copy_n(request.filter, MIDI_FILTERROWS, filter_.begin());
  thru_ = request.thru;
  meter_ = RecordingMeter{};
  // One entry per channel and key, holding the key actually played, or kSilent.
  sounding_.fill(kSilent);
  joiner_.clear();
  if (HMIDIIN in = context.input(); in != nullptr) {
    if (request.sysex_size > 0 && sysex_.start(in, request.sysex_size)) joiner_.reserve(request.sysex_size);
    midiInStart(in);
    // Remembered so that stop hands over the device that was started here, whatever the context
    // reports by then.
    started_in_ = in;
  } else if (context.input_device() == MIDI_DEVICE_KEYBOARD) {
    keyboard_program_ = 0;
    digits_.restart();
    key_down_.fill(false);
    hook_ = SetWindowsHookEx(WH_KEYBOARD, &keyboard_hook, nullptr, nullptr);
    g_hook.store(hook_);
  }
}

void Recorder::input(engine::Context& context, UINT message, DWORD_PTR param) {
  if (message == MIM_DATA) {
    const auto packed = static_cast<DWORD>(param);
    // The status is the lowest byte: 0x00643C90 is status 0x90, key 0x3C, velocity 0x64.
    const auto status = static_cast<BYTE>(packed);
    if (status < 0x80) return;  // the device resolves running status
    feed(context, status, static_cast<BYTE>(packed >> 8), static_cast<BYTE>(packed >> 16));
  } else if (message == MIM_LONGDATA) {
    long_data(context, reinterpret_cast<MIDIHDR*>(param));
  }
}

bool Recorder::accepts(BYTE kind) const {
  // Without a filter even kinds that have no row pass; with one, those kinds are refused.
  if (!has_filter_) return true;
  const int row = filter_row(kind);
  return row != kNoRow && filter_[static_cast<std::size_t>(row)] != 0;
}

BYTE Recorder::transposed(BYTE key) const {
  // Below 0 the key is kept at 0 rather than wrapping to 127.
  return static_cast<BYTE>(std::clamp(int{key} + transpose_, 0, int{kMaxData}));
}

// Status 0x92 splits into kind 0x90 and channel 2, recorded in slot 3. System messages have no
// channel and go to slot 1. A refused message returns before note_key, so it leaves the table of
// sounding notes alone; thru works even when there is no song or the append fails.
void Recorder::feed(engine::Context& context, BYTE status, BYTE data1, BYTE data2) {
  const bool system = status >= kind::kSysEx;
  const BYTE k = system ? status : static_cast<BYTE>(status & 0xF0);
  const BYTE channel = system ? 0 : static_cast<BYTE>(status & 0x0F);
  if (!accepts(k)) return;
  TMidiEvent event = make_event(context.position(), k, data1, data2);
  if (k == kind::kNoteOn || k == kind::kNoteOff) event.Data[0] = note_key(k, channel, data1, data2);
  if (TMidiSong* song = context.recording_song(); song != nullptr) {
    if (append_event(*song, static_cast<BYTE>(channel + 1), system ? MIDI_NOCHANNEL : channel, event)) {
      count(k, event.Data[1]);
    }
  }
  if (thru_) context.send(rec_channel_ == MIDI_NOCHANNEL ? channel : rec_channel_, event);
}

// With a transposition of 12, key 60 starts as 72; if the transposition then returns to 0, the
// release of 60 still gives 72 and marks the entry silent.
BYTE Recorder::note_key(BYTE kind, BYTE channel, BYTE key, BYTE velocity) {
  // A note ends on the key it started on, even when the transposition changed while it sounded:
  // otherwise the note would hang.
  BYTE& started = sounding_[std::size_t{channel} * 128 + (key & kMaxData)];
  if (kind == kind::kNoteOn && velocity > 0) {
    // A key struck again while it sounds is not counted twice, as a single release ends it.
    if (started == kSilent) ++meter_.held;
    started = transposed(key);
    return started;
  }
  // A release without a start leaves the held count alone, which keeps it from going below zero.
  if (started == kSilent) return transposed(key);
  const BYTE key_played = started;
  started = kSilent;
  --meter_.held;
  return key_played;
}

// The velocity shown is that of the last note struck; releases and other kinds count only as
// events.
void Recorder::count(BYTE kind, BYTE velocity) {
  ++meter_.events;
  if (kind == kind::kNoteOn && velocity > 0) {
    ++meter_.notes;
    meter_.velocity = velocity;
  }
}

void Recorder::long_data(engine::Context& context, MIDIHDR* header) {
  if (!sysex_.owns(header) || (header->dwFlags & MHDR_DONE) == 0) return;  // a buffer of a stopped recording
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(header->lpData);
  complete_.clear();
  // The bytes must be taken before add_again returns the buffer to the device, which may then
  // overwrite it. One buffer can complete no message or several.
  joiner_.add({bytes, header->dwBytesRecorded}, complete_);
  sysex_.add_again();
  for (const auto& message : complete_) record_sysex(context, message);
}

void Recorder::record_sysex(engine::Context& context, const std::vector<std::uint8_t>& message) {
  if (!accepts(kind::kSysEx)) return;
  // The block holds the message as received, its F0 included, as every system-exclusive block does.
  void* block = data::new_sysex(message);
  if (block == nullptr) return;
  TMidiEvent event = make_block_event(context.position(), kind::kSysEx, block);
  TMidiSong* song = context.recording_song();
  // Once appended, the block belongs to the song. Otherwise song is set to null as the sign that
  // the block is still ours, to be released only after thru has sent it.
  if (song != nullptr && append_event(*song, 1, MIDI_NOCHANNEL, event)) {
    count(kind::kSysEx, 0);
  } else {
    song = nullptr;
  }
  if (thru_) context.send(rec_channel_ == MIDI_NOCHANNEL ? 0 : rec_channel_, event);
  if (song == nullptr) data::release(block);
}

// Keeps the plus and minus keys counting from a program that was set elsewhere, and drops a
// half-typed number.
void Recorder::program_sent(BYTE program) {
  keyboard_program_ = program;
  digits_.restart();
}

void Recorder::feed_program(engine::Context& context, BYTE program) {
  keyboard_program_ = program;
  feed(context, kind::kProgramChange | kKeyboardChannel, program, 0);
}

bool Recorder::key(engine::Context& context, WPARAM virtual_key, LPARAM key_data) {
  if (hook_ == nullptr) return false;
  const bool up = (key_data & kKeyUp) != 0;
  const auto scan = static_cast<BYTE>(key_data >> 16);
  // The keypad's divide key has scan code 0x35 like a piano key, and only the extended bit keeps
  // it from playing note 70.
  if ((key_data & kExtendedKey) == 0) {
    if (const int note = piano_key(scan); note != kNoNote) {
      bool& down = key_down_[scan & 0x7F];
      // A held key repeats its key-down message; only the first one starts a note.
      if (!up && !down) {
        down = true;
        feed(context, kind::kNoteOn | kKeyboardChannel, static_cast<BYTE>(note), kPianoVelocity);
      } else if (up && down) {
        down = false;
        feed(context, kind::kNoteOff | kKeyboardChannel, static_cast<BYTE>(note), kPianoVelocity);
      }
      return true;
    }
  }
  const auto vk = static_cast<int>(virtual_key);
  auto transpose = [&](TransposeKey which) {
    // Releases of the command keys are swallowed too but do nothing, so a press acts once.
    if (up) return true;
    transpose_ = static_cast<short>(transpose_after(transpose_, which));
    context.notify(SM_TRANSPOSE, 0, static_cast<LPARAM>(transpose_));
    return true;
  };
  switch (vk) {
    case VK_MULTIPLY:
    case VK_DIVIDE:
      if (up) return true;
      // Changes the channel thru sends on; feed still records the keys on kKeyboardChannel.
      rec_channel_ = vk == VK_MULTIPLY ? kDrumChannel : 0;
      digits_.restart();
      context.notify(SM_KEYCHANNEL, rec_channel_, 0);
      return true;
    case VK_ADD:
    case VK_SUBTRACT:
      if (up) return true;
      // Adding 127 modulo 128 steps down without going negative: 0 becomes 127, and plus takes 127
      // back to 0.
      feed_program(context, static_cast<BYTE>((keyboard_program_ + (vk == VK_ADD ? 1 : kMaxData)) % (kMaxData + 1)));
      return true;
    case VK_PRIOR: return transpose(TransposeKey::octave_up);
    case VK_NEXT: return transpose(TransposeKey::octave_down);
    case VK_UP: return transpose(TransposeKey::semitone_up);
    case VK_DOWN: return transpose(TransposeKey::semitone_down);
    default: break;
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
    if (up) return true;
    // Nothing is sent until the third digit: 0, 4, 0 selects program 40, and 999 is limited to
    // 127.
    if (const auto program = digits_.add(vk - VK_NUMPAD0)) feed_program(context, *program);
    return true;
  }
  return false;
}

void Recorder::stop(engine::Context& context) {
  if (hook_ != nullptr) {
    UnhookWindowsHookEx(hook_);
    hook_ = nullptr;
  }
  // The device is reset and the buffer let go once the lock is released (after_stop).
  if (started_in_ != nullptr) {
    std::lock_guard guard(stopped_mutex_);
    // Handed over under its own mutex, because after_stop runs without the engine lock.
    stopped_in_ = std::exchange(started_in_, nullptr);
  }
  sysex_.retire();
  joiner_.clear();
  if (TMidiSong* song = context.recording_song(); song != nullptr) finish_tracks(*song);
}

// Taking the handle by exchange means a second call finds null and does not reset the device
// again.
void Recorder::after_stop() {
  HMIDIIN in = nullptr;
  {
    std::lock_guard guard(stopped_mutex_);
    in = std::exchange(stopped_in_, nullptr);
  }
  // The device gives the buffer back (to an input callback that finds the recording stopped)
  // before the buffer is let go.
  if (in != nullptr) midiInReset(in);
  sysex_.release_stopped();
}

}  // namespace orv::seqlib::record
