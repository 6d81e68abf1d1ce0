// The MIDI output device as the sequencer's output: short messages, system exclusive through one
// prepared buffer, and the reset that leaves nothing sounding.
#pragma once

#include <platform/mmsystem_devices.h>

#include "engine/output.h"

namespace orv::seqlib::engine {

class MidiOutput final : public Output {
 public:
  MidiOutput() = default;
  MidiOutput(const MidiOutput&) = delete;
  MidiOutput& operator=(const MidiOutput&) = delete;
  ~MidiOutput() override;

  // midiOutOpen without a callback; `device` -1 is the mapper.
  MMRESULT open(short device);
  void close();
  bool is_open() const { return out_ != nullptr; }

  // Room for system-exclusive messages shorter than `size` bytes; 0 = none. False when the
  // buffer could not be had (then there is no system-exclusive output).
  bool prepare_sysex(WORD size);
  void release_sysex();
  WORD sysex_max() const { return sysex_max_; }

  // MIDI_SENDMESSAGE: one event on `channel`. Meta events send nothing.
  void send(Context& context, BYTE channel, const TMidiEvent& event);
  // midiOutReset when anything was sent since the last one.
  void reset_if_sent();
  bool sent() const { return sent_; }
  // A send met MMSYSERR_ERROR or MMSYSERR_NODRIVER: the port has gone. try_again() forgets it,
  // so a new play finds out anew.
  bool lost() const { return lost_; }
  void try_again() { lost_ = false; }

  void play(Context& context, const TMidiTrack& track, const TMidiEvent& event) override;
  void begin_seek(Context& context) override;
  void chase(Context& context, const TMidiTrack& track, const TMidiEvent& event) override;

 private:
  void send_sysex(const void* block);
  void note_result(MMRESULT result);

  HMIDIOUT out_ = nullptr;
  bool sent_ = false;
  bool lost_ = false;
  MIDIHDR header_{};
  HGLOBAL buffer_ = nullptr;
  char* buffer_data_ = nullptr;  // locked while the header is prepared
  WORD sysex_max_ = 0;
};

}  // namespace orv::seqlib::engine
