// SEQLIB's MIDI recorder: what the input device or the computer keyboard delivers, through the
// filter and the transposition, into the recording song at the tick clock's position, and thru
// to the MIDI output.
//
// Threads. Everything runs with the engine's lock held (engine/output.h, Recording): the input
// callback on the device's thread, the keyboard hook on the UI thread, the exports on theirs.
#pragma once

#include <platform/user.h>
#include <seqlib/seqlib.h>
#include <seqlib/song_tools.h>

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/output.h"
#include "record/keyboard_piano.h"
#include "record/sysex_input.h"

namespace orv::seqlib::record {

class Recorder final : public engine::Recording {
 public:
  void start(engine::Context& context, const engine::RecordRequest& request) override;
  void input(engine::Context& context, UINT message, DWORD_PTR param) override;
  bool key(engine::Context& context, WPARAM virtual_key, LPARAM key_data) override;
  void program_sent(BYTE program) override;
  void stop(engine::Context& context) override;
  void after_stop() override;

  void set_channel(BYTE channel) { rec_channel_ = channel; }
  void set_transpose(short transpose) { transpose_ = transpose; }
  RecordingMeter meter() const { return meter_; }

 private:
  // A message as the short-message path takes it: status, data 1, data 2.
  void feed(engine::Context& context, BYTE status, BYTE data1, BYTE data2);
  void long_data(engine::Context& context, MIDIHDR* header);
  void record_sysex(engine::Context& context, const std::vector<std::uint8_t>& message);
  bool accepts(BYTE kind) const;
  BYTE transposed(BYTE key) const;
  // The recorded key of a note on or off that arrived on `key`, kept for its sounding note.
  BYTE note_key(BYTE kind, BYTE channel, BYTE key, BYTE velocity);
  void count(BYTE kind, BYTE velocity);
  void feed_program(engine::Context& context, BYTE program);

  bool thru_ = false;
  bool has_filter_ = false;
  std::array<BYTE, MIDI_FILTERROWS> filter_{};
  BYTE rec_channel_ = MIDI_NOCHANNEL;
  short transpose_ = 0;

  HMIDIIN started_in_ = nullptr;
  std::mutex stopped_mutex_;  // stopped_in_ is taken without the engine's lock
  HMIDIIN stopped_in_ = nullptr;
  SysExInput sysex_;
  SysExJoiner joiner_;
  std::vector<std::vector<std::uint8_t>> complete_;  // scratch for the joiner

  HHOOK hook_ = nullptr;
  std::array<bool, 128> key_down_{};  // by scan code
  BYTE keyboard_program_ = 0;
  DigitEntry digits_;

  RecordingMeter meter_;
  static constexpr BYTE kSilent = 0xFF;
  std::array<BYTE, 16 * 128> sounding_{};  // by channel * 128 + arrival key: the key recorded, or kSilent
};

// The one recorder, installed into the engine by the library's start.
Recorder& recorder();

}  // namespace orv::seqlib::record
