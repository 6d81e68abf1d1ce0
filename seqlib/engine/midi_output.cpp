/*
 * Sends sequencer events to a MIDI output port. Events due in playback enter through play, which
 * applies mute, pending programs and volume, while seeking uses begin_seek and chase; all of them
 * end in send, which picks a short message or the system-exclusive buffer by the event's kind.
 * That buffer is prepared against the open handle, so open comes before prepare_sysex, and the
 * buffer is released before the handle closes. Send results feed lost_, and sent_ decides whether
 * a reset is needed.
 */
#include "engine/midi_output.h"

#include <platform/global_memory.h>

#include <algorithm>
#include <cstring>

#include "model/data_block.h"
#include "model/kinds.h"

namespace orv::seqlib::engine {

namespace {
constexpr BYTE kMaxVelocity = 127;
constexpr WORD kUnchangedVolume = 100;

TMidiEvent program_change(BYTE program) { return make_event(0, kind::kProgramChange, program); }
}  // namespace

MidiOutput::~MidiOutput() { close(); }

// Any earlier port is closed first. On failure out_ stays null, which makes later sends return
// without effect; lost_ is not touched here, only by try_again.
MMRESULT MidiOutput::open(short device) {
  close();
  const UINT id = device == MIDI_DEVICE_MAPPER ? MIDI_MAPPER : static_cast<UINT>(device);
  HMIDIOUT out = nullptr;
  const MMRESULT result = midiOutOpen(&out, id, 0, 0, CALLBACK_NULL);
  if (result == MMSYSERR_NOERROR) out_ = out;
  sent_ = false;
  return result;
}

void MidiOutput::close() {
  // Must precede midiOutClose: unpreparing the header needs the handle still open.
  release_sysex();
  if (out_ != nullptr) midiOutClose(out_);
  out_ = nullptr;
  sent_ = false;
}

bool MidiOutput::prepare_sysex(WORD size) {
  release_sysex();
  if (out_ == nullptr || size == 0) return false;
  buffer_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, size);
  buffer_data_ = buffer_ != nullptr ? static_cast<char*>(GlobalLock(buffer_)) : nullptr;
  if (buffer_data_ != nullptr) {
    header_ = MIDIHDR{};
    header_.lpData = buffer_data_;
    header_.dwBufferLength = size;
    if (midiOutPrepareHeader(out_, &header_, sizeof header_) == MMSYSERR_NOERROR) {
      sysex_max_ = size;
      return true;
    }
  }
  // Reached when allocation, locking or preparing failed; release_sysex checks how far it got and
  // undoes just that.
  release_sysex();
  return false;
}

void MidiOutput::release_sysex() {
  if (buffer_ == nullptr) return;
  if (out_ != nullptr && buffer_data_ != nullptr) midiOutUnprepareHeader(out_, &header_, sizeof header_);
  if (buffer_data_ != nullptr) GlobalUnlock(buffer_);
  GlobalFree(buffer_);
  buffer_ = nullptr;
  buffer_data_ = nullptr;
  sysex_max_ = 0;
  header_ = MIDIHDR{};
}

void MidiOutput::note_result(MMRESULT result) {
  // Other errors, such as a busy port, are ignored so that one refused message does not count as a
  // lost device.
  if (result == MMSYSERR_ERROR || result == MMSYSERR_NODRIVER) lost_ = true;
}

void MidiOutput::send(Context& context, BYTE channel, const TMidiEvent& event) {
  if (out_ == nullptr) return;
  const BYTE k = event.Kind;
  if (is_channel_kind(k)) {
    // The channel fills the low four bits: note on 0x90 for channel 3 becomes 0x93, and channel 16
    // wraps to 0.
    const auto status = static_cast<BYTE>(k | (channel & 0x0F));
    note_result(midiOutShortMsg(out_, MIDI_MAKEEVENT(status, event.Data[0], event.Data[1], event.Data[2])));
    if (k == kind::kProgramChange && context.mode() == MIDI_MODE_RECORDING) {
      context.notify(SM_PROGRAM, event.Data[0], 0);
    }
  } else if (k == kind::kSysEx) {
    send_sysex(event.Block);
  } else if (k > kind::kSysEx) {
    note_result(midiOutShortMsg(out_, MIDI_MAKEEVENT(k, event.Data[0], event.Data[1], event.Data[2])));
  }
  sent_ = true;
}

void MidiOutput::send_sysex(const void* block) {
  if (buffer_data_ == nullptr) return;
  const auto bytes = data::sysex_bytes(block);
  // The stored length must be below the buffer size; a longer message is dropped.
  if (bytes.empty() || bytes.size() >= sysex_max_) return;
  // A block without its status byte holds what follows it; the device expects the F0 first.
  std::size_t length = 0;
  // The strict size test above leaves room for this byte: with a 256-byte buffer at most 255 bytes
  // pass, and F0 makes 256.
  if (bytes[0] != kind::kSysEx) buffer_data_[length++] = static_cast<char>(kind::kSysEx);
  std::memcpy(buffer_data_ + length, bytes.data(), bytes.size());
  length += bytes.size();
  header_.dwBufferLength = static_cast<DWORD>(length);
  header_.dwFlags = MHDR_PREPARED;
  note_result(midiOutLongMsg(out_, &header_, sizeof header_));
}

void MidiOutput::reset_if_sent() {
  if (!sent_) return;
  sent_ = false;
  if (out_ != nullptr) midiOutReset(out_);
}

void MidiOutput::play(Context& context, const TMidiTrack& track, const TMidiEvent& event) {
  if (track.Mute != 0) return;
  const BYTE channel = track.Channel;
  // The track's own program change replaces the pending one, which would otherwise be sent before
  // the next note and override it.
  if (event.Kind == kind::kProgramChange) context.clear_pending_program(channel);
  if (event.Kind == kind::kNoteOn && event.Data[1] != 0) {
    if (context.take_pending_program(channel)) send(context, channel, program_change(track.Program));
    const WORD volume = track.Volume;
    if (volume != kUnchangedVolume) {
      TMidiEvent scaled = event;
      // Percent scaling, held to 1..127: volume 150 turns velocity 100 into 150, sent as 127;
      // volume 50 turns velocity 1 into 0, sent as 1, since a note on with velocity 0 means note
      // off.
      const DWORD velocity = std::min<DWORD>(DWORD{volume} * event.Data[1] / 100, kMaxVelocity);
      scaled.Data[1] = static_cast<BYTE>(std::max<DWORD>(velocity, 1));  // never a note off
      send(context, channel, scaled);
      return;
    }
  }
  send(context, channel, event);
}

void MidiOutput::begin_seek(Context& context) {
  // Two full passes, so that a device that missed one still ends on program 0 everywhere.
  for (int pass = 0; pass < 2; ++pass) {
    for (BYTE channel = 0; channel < 16; ++channel) send(context, channel, program_change(0));
  }
}

// Unlike play, this ignores Mute, so a muted track's channel still gets its controllers and
// programs.
void MidiOutput::chase(Context& context, const TMidiTrack& track, const TMidiEvent& event) {
  send(context, track.Channel, event);
}

}  // namespace orv::seqlib::engine
