// MIDI output backends: what a driver for MIDI output ports provides.
//
// A driver enumerates the ports of one kind of host device (the ALSA sequencer, a log file, the
// null port) and opens them. The platform numbers the ports of the configured driver 0..n-1 in the
// order ports() lists them; MIDI_MAPPER asks mapper_port() which one it means.
//
// Call order: ports() and mapper_port() at any time; open(i) for a port listed; then send() any
// number of times; then the port is destroyed (that closes it). The platform serialises every call
// on one port (never two at once), so a port needs no locking of its own; calls may come from any
// thread. The platform opens a port at most once at a time.
//
// Defaults: nothing is buffered by the platform; a port sends each message as it gets it.
#pragma once

#include <platform/mmsystem_devices.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace orv::mm {

struct MidiPortInfo {
  std::string name;         // shown in MIDIOUTCAPS/MIDIINCAPS (cut to 31 characters)
  std::string address;      // how the host names it ("128:0"), for `pdtool devices`
  WORD technology = MOD_MIDIPORT;  // MOD_SYNTH for a software synthesizer
};

class MidiOutPort {
 public:
  virtual ~MidiOutPort() = default;
  // One whole message: a channel or system message of 1 to 3 bytes with its status byte, or a
  // system exclusive message F0 .. F7. MMSYSERR_NOERROR, or an error when the host device is gone
  // (MMSYSERR_NODRIVER) or refuses it (MMSYSERR_ERROR); the platform returns it to the caller.
  virtual MMRESULT send(std::span<const std::uint8_t> message) = 0;
  // After a send failed: what went wrong, for the user ("cannot write PATH: REASON"); empty when
  // all there is to say is that the device went away.
  virtual std::string failure() const { return {}; }
};

class MidiOutDriver {
 public:
  virtual ~MidiOutDriver() = default;
  virtual std::vector<MidiPortInfo> ports() = 0;
  // Index of the port MIDI_MAPPER means, or an error: MIDIERR_NODEVICE when the configured port
  // does not exist, MMSYSERR_NODRIVER when there is no port at all.
  virtual MMRESULT mapper_port(std::size_t& index) = 0;
  // MMSYSERR_NOERROR and a port, or the open error (MIDIERR_NOTREADY, MIDIERR_NODEVICE, ...).
  virtual MMRESULT open(std::size_t index, std::unique_ptr<MidiOutPort>& port) = 0;
  // One line for `pdtool devices`: which port the mapper picks and why.
  virtual std::string mapper_reason() = 0;
};

}  // namespace orv::mm
