// MIDI output under the old names: device numbers, handles, headers and the reset, over the
// port of the configured driver.
#include <platform/mmsystem_devices.h>

#include <array>
#include <bitset>
#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <utility>

#include "mmsystem/drivers.h"
#include "mmsystem/handle_table.h"
#include "mmsystem/midi_messages.h"
#include "mmsystem/notify.h"

namespace orv::mm {
namespace {

struct MidiOutDevice {
  std::mutex mutex;  // one message at a time, in the order the callers got it
  std::shared_ptr<MidiOutDriver> driver;
  std::size_t index = 0;
  std::unique_ptr<MidiOutPort> port;
  Notifier notifier;
  std::array<std::bitset<128>, 16> sounding;  // keys with a note on not yet ended, for the reset
};

HandleTable<HMIDIOUT, MidiOutDevice>& table() {
  static HandleTable<HMIDIOUT, MidiOutDevice> t;
  return t;
}

// Ports in use: (driver, index). One open per port, as the old drivers allowed.
std::mutex& allocated_mutex() {
  static std::mutex m;
  return m;
}
std::set<std::pair<const void*, std::size_t>>& allocated() {
  static std::set<std::pair<const void*, std::size_t>> s;
  return s;
}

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

using orv::mm::MidiOutDevice;

UINT midiOutGetNumDevs() {
  auto choice = orv::mm::midi_out_driver();
  return choice.driver ? static_cast<UINT>(choice.driver->ports().size()) : 0;
}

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
  std::memcpy(caps, &filled, std::min<std::size_t>(size, sizeof filled));
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutOpen(LPHMIDIOUT out, UINT device, DWORD_PTR callback, DWORD_PTR instance, DWORD flags) {
  using namespace orv::mm;
  if (!out) return MMSYSERR_INVALPARAM;
  *out = nullptr;
  try {
    Notifier notifier;
    if (MMRESULT r = Notifier::make(callback, instance, flags, notifier); r != MMSYSERR_NOERROR) return r;
    auto choice = midi_out_driver();
    if (!choice.driver) return MMSYSERR_NODRIVER;
    std::size_t index = device;
    if (device == MIDI_MAPPER) {
      if (MMRESULT r = choice.driver->mapper_port(index); r != MMSYSERR_NOERROR) return r;
    } else if (device >= choice.driver->ports().size()) {
      return MMSYSERR_BADDEVICEID;
    }
    const auto key = std::pair<const void*, std::size_t>(choice.driver.get(), index);
    {
      std::lock_guard guard(allocated_mutex());
      if (allocated().count(key)) return MMSYSERR_ALLOCATED;
      allocated().insert(key);
    }
    auto dev = std::make_shared<MidiOutDevice>();
    dev->driver = choice.driver;
    dev->index = index;
    dev->notifier = notifier;
    MMRESULT r = choice.driver->open(index, dev->port);
    if (r == MMSYSERR_NOERROR && !dev->port) r = MMSYSERR_ERROR;
    if (r != MMSYSERR_NOERROR) {
      std::lock_guard guard(allocated_mutex());
      allocated().erase(key);
      return r;
    }
    *out = table().add(dev);
    dev->notifier.send(*out, MM_MOM_OPEN, MOM_OPEN, 0, 0);
    return MMSYSERR_NOERROR;
  } catch (const std::bad_alloc&) {
    return MMSYSERR_NOMEM;
  } catch (...) {
    return MMSYSERR_ERROR;
  }
}

MMRESULT midiOutClose(HMIDIOUT out) {
  using namespace orv::mm;
  auto dev = table().remove(out);
  if (!dev) return MMSYSERR_INVALHANDLE;
  {
    std::lock_guard guard(dev->mutex);
    dev->port.reset();
  }
  {
    std::lock_guard guard(allocated_mutex());
    allocated().erase({dev->driver.get(), dev->index});
  }
  dev->notifier.send(out, MM_MOM_CLOSE, MOM_CLOSE, 0, 0);
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutShortMsg(HMIDIOUT out, DWORD msg) {
  using namespace orv::mm;
  auto dev = table().find(out);
  if (!dev) return MMSYSERR_INVALHANDLE;
  std::uint8_t bytes[3] = {static_cast<std::uint8_t>(msg & 0xFF), static_cast<std::uint8_t>((msg >> 8) & 0x7F),
                           static_cast<std::uint8_t>((msg >> 16) & 0x7F)};
  const std::size_t length = midi::short_message_length(bytes[0]);
  if (length == 0) return MMSYSERR_INVALPARAM;  // no status byte, or a system exclusive byte
  const std::span<const std::uint8_t> message(bytes, length);
  std::lock_guard guard(dev->mutex);
  if (!dev->port) return MMSYSERR_NODRIVER;
  const MMRESULT r = dev->port->send(message);
  if (r == MMSYSERR_NOERROR) track(*dev, message);
  return r;
}

MMRESULT midiOutPrepareHeader(HMIDIOUT out, LPMIDIHDR header, UINT size) {
  if (!orv::mm::table().find(out)) return MMSYSERR_INVALHANDLE;
  if (!header || size < sizeof(MIDIHDR) || !header->lpData) return MMSYSERR_INVALPARAM;
  header->dwFlags |= MHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutUnprepareHeader(HMIDIOUT out, LPMIDIHDR header, UINT size) {
  if (!orv::mm::table().find(out)) return MMSYSERR_INVALHANDLE;
  if (!header || size < sizeof(MIDIHDR)) return MMSYSERR_INVALPARAM;
  if (header->dwFlags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
  header->dwFlags &= ~MHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutLongMsg(HMIDIOUT out, LPMIDIHDR header, UINT size) {
  using namespace orv::mm;
  auto dev = table().find(out);
  if (!dev) return MMSYSERR_INVALHANDLE;
  if (!header || size < sizeof(MIDIHDR) || !header->lpData) return MMSYSERR_INVALPARAM;
  if (!(header->dwFlags & MHDR_PREPARED)) return MIDIERR_UNPREPARED;
  if (header->dwFlags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
  MMRESULT r = MMSYSERR_NOERROR;
  {
    std::lock_guard guard(dev->mutex);
    if (!dev->port) return MMSYSERR_NODRIVER;
    header->dwFlags &= ~MHDR_DONE;
    if (header->dwBufferLength > 0) {
      r = dev->port->send({reinterpret_cast<const std::uint8_t*>(header->lpData), header->dwBufferLength});
    }
    header->dwFlags |= MHDR_DONE;
  }
  dev->notifier.send(out, MM_MOM_DONE, MOM_DONE, reinterpret_cast<DWORD_PTR>(header), 0);
  return r;
}

MMRESULT midiOutReset(HMIDIOUT out) {
  using namespace orv::mm;
  auto dev = table().find(out);
  if (!dev) return MMSYSERR_INVALHANDLE;
  std::lock_guard guard(dev->mutex);
  if (!dev->port) return MMSYSERR_NODRIVER;
  MMRESULT result = MMSYSERR_NOERROR;
  auto send = [&](std::uint8_t status, std::uint8_t d1, std::uint8_t d2) {
    const std::uint8_t bytes[3] = {status, d1, d2};
    if (MMRESULT r = dev->port->send(bytes); r != MMSYSERR_NOERROR) result = r;
  };
  // First end every note we know sounds (some synthesizers ignore "all notes off"), then bring
  // each channel's controllers back: sustain off, all notes off, reset all controllers.
  for (std::uint8_t ch = 0; ch < 16; ++ch) {
    for (std::uint8_t key = 0; key < 128; ++key) {
      if (dev->sounding[ch].test(key)) send(midi::kNoteOff | ch, key, 0);
    }
    dev->sounding[ch].reset();
  }
  for (std::uint8_t ch = 0; ch < 16; ++ch) {
    send(midi::kControlChange | ch, midi::kSustainPedal, 0);
    send(midi::kControlChange | ch, midi::kAllNotesOff, 0);
    send(midi::kControlChange | ch, midi::kResetAllControllers, 0);
  }
  return result;
}
