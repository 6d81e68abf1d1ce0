// MIDI output under the old names: device numbers, handles, headers and the reset, over the
// port of the configured driver.
#include <platform/mmsystem_devices.h>

#include <array>
#include <bitset>
#include <cstring>
#include <mutex>

#include "mmsystem/device_failure.h"
#include "mmsystem/device_table.h"
#include "mmsystem/drivers.h"
#include "mmsystem/midi_devices.h"
#include "mmsystem/midi_messages.h"

namespace orv::mm {
namespace {

struct MidiOutDevice : OpenDevice<HMIDIOUT, MidiOutDriver, MidiOutPort> {
  std::array<std::bitset<128>, 16> sounding;  // keys with a note on not yet ended, for the reset

  // A long message is sent before midiOutLongMsg returns: no buffer stays with the device.
  bool busy() const { return false; }

  // Sends with port_mutex held. The first send that fails is kept for the user: the caller only
  // sees a code, and a player stops quietly on it.
  MMRESULT send(std::span<const std::uint8_t> message) {
    const MMRESULT r = port->send(message);
    if (r != MMSYSERR_NOERROR && !failed_) {
      failed_ = true;
      note_playing_device_failed("MIDI output", name, port->failure());
    }
    return r;
  }

 private:
  bool failed_ = false;
};

struct MidiOutKind {
  using Handle = HMIDIOUT;
  using Device = MidiOutDevice;
  using Header = MIDIHDR;
  static constexpr DeviceMessage opened{MM_MOM_OPEN, MOM_OPEN};
  static constexpr DeviceMessage closed{MM_MOM_CLOSE, MOM_CLOSE};
  static constexpr DeviceMessage done{MM_MOM_DONE, MOM_DONE};
  static bool preparable(const MIDIHDR* h, UINT size) { return header_has_data(h, size); }
};

DeviceTable<MidiOutKind>& table() { return device_table<MidiOutKind>(); }

void track(MidiOutDevice& d, std::span<const std::uint8_t> msg) {
  if (msg.size() < 3) return;
  const std::uint8_t kind = msg[0] & 0xF0;
  const std::uint8_t channel = msg[0] & 0x0F;
  const std::uint8_t key = msg[1] & 0x7F;
  if (kind == midi::kNoteOn && msg[2] != 0) d.sounding[channel].set(key);
  if (kind == midi::kNoteOff || (kind == midi::kNoteOn && msg[2] == 0)) d.sounding[channel].reset(key);
}

}  // namespace
}  // namespace orv::mm

UINT midiOutGetNumDevs() { return orv::mm::midi_port_count(orv::mm::midi_out_driver); }

MMRESULT midiOutGetDevCaps(UINT device, MIDIOUTCAPS* caps, UINT size) {
  if (!caps || size == 0) return MMSYSERR_INVALPARAM;
  auto choice = orv::mm::midi_out_driver();
  if (!choice.driver) return MMSYSERR_NODRIVER;
  MIDIOUTCAPS filled{};
  filled.wChannelMask = 0xFFFF;
  if (device == MIDI_MAPPER) {
    std::strncpy(filled.szPname, "MIDI Mapper", MAXPNAMELEN - 1);
    filled.wTechnology = MOD_MAPPER;
  } else {
    const auto ports = choice.driver->ports();
    if (device >= ports.size()) return MMSYSERR_BADDEVICEID;
    std::strncpy(filled.szPname, ports[device].name.c_str(), MAXPNAMELEN - 1);
    filled.wTechnology = ports[device].technology;
    if (filled.wTechnology == MOD_SYNTH) filled.wVoices = filled.wNotes = 128;
  }
  return orv::mm::copy_caps(filled, caps, size);
}

MMRESULT midiOutOpen(LPHMIDIOUT out, UINT device, DWORD_PTR callback, DWORD_PTR instance, DWORD flags) {
  using namespace orv::mm;
  return open_midi_device<MidiOutKind>(out, device, callback, instance, flags, midi_out_driver);
}

MMRESULT midiOutClose(HMIDIOUT out) { return orv::mm::table().close(out); }

MMRESULT midiOutShortMsg(HMIDIOUT out, DWORD msg) {
  using namespace orv::mm;
  std::uint8_t bytes[3] = {static_cast<std::uint8_t>(msg & 0xFF), static_cast<std::uint8_t>((msg >> 8) & 0x7F),
                           static_cast<std::uint8_t>((msg >> 16) & 0x7F)};
  const std::size_t length = midi::short_message_length(bytes[0]);
  return table().with_port(out, [&](MidiOutDevice& dev) {
    if (length == 0) return MMSYSERR_INVALPARAM;  // no status byte, or a system exclusive byte
    const std::span<const std::uint8_t> message(bytes, length);
    const MMRESULT r = dev.send(message);
    if (r == MMSYSERR_NOERROR) track(dev, message);
    return r;
  });
}

MMRESULT midiOutPrepareHeader(HMIDIOUT out, LPMIDIHDR header, UINT size) {
  return orv::mm::table().prepare(out, header, size);
}

MMRESULT midiOutUnprepareHeader(HMIDIOUT out, LPMIDIHDR header, UINT size) {
  return orv::mm::table().unprepare(out, header, size);
}

MMRESULT midiOutLongMsg(HMIDIOUT out, LPMIDIHDR header, UINT size) {
  using namespace orv::mm;
  auto dev = table().find(out);
  if (!dev) return MMSYSERR_INVALHANDLE;
  if (!header_has_data(header, size)) return MMSYSERR_INVALPARAM;
  if (!(header->dwFlags & MHDR_PREPARED)) return MIDIERR_UNPREPARED;
  if (header->dwFlags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
  MMRESULT r = MMSYSERR_NOERROR;
  {
    std::lock_guard guard(dev->port_mutex);
    if (!dev->port) return MMSYSERR_NODRIVER;
    header->dwFlags &= ~MHDR_DONE;
    if (header->dwBufferLength > 0) {
      r = dev->send({reinterpret_cast<const std::uint8_t*>(header->lpData), header->dwBufferLength});
    }
    header->dwFlags |= MHDR_DONE;
  }
  // Outside the lock: the callback may send the next message.
  dev->notify(MidiOutKind::done, reinterpret_cast<DWORD_PTR>(header));
  return r;
}

MMRESULT midiOutReset(HMIDIOUT out) {
  using namespace orv::mm;
  return table().with_port(out, [](MidiOutDevice& dev) {
    MMRESULT result = MMSYSERR_NOERROR;
    auto send = [&](std::uint8_t status, std::uint8_t d1, std::uint8_t d2) {
      const std::uint8_t bytes[3] = {status, d1, d2};
      if (MMRESULT r = dev.send(bytes); r != MMSYSERR_NOERROR) result = r;
    };
    // First end every note we know sounds (some synthesizers ignore "all notes off"), then bring
    // each channel's controllers back: sustain off, all notes off, reset all controllers.
    for (std::uint8_t ch = 0; ch < 16; ++ch) {
      for (std::uint8_t key = 0; key < 128; ++key) {
        if (dev.sounding[ch].test(key)) send(midi::kNoteOff | ch, key, 0);
      }
      dev.sounding[ch].reset();
    }
    for (std::uint8_t ch = 0; ch < 16; ++ch) {
      send(midi::kControlChange | ch, midi::kSustainPedal, 0);
      send(midi::kControlChange | ch, midi::kAllNotesOff, 0);
      send(midi::kControlChange | ch, midi::kResetAllControllers, 0);
    }
    return result;
  });
}
