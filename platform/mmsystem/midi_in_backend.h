// MIDI input backends: what a driver for MIDI input ports provides.
//
// Call order: ports(); open(i); start(sink) .. stop() any number of times; destroy (closes).
// Between start() and the return of stop() the port delivers each complete message it receives,
// in order, from one thread of its own (or, under the manual clock, from the clock's events):
// short messages with their status byte (running status already resolved), system exclusive
// messages whole (F0 .. F7; a long one may come in pieces, each a call, the last ending in F7).
// After stop() returns, nothing is delivered. The time stamp is the clock's now_us() when the
// message arrived. The platform serialises open/start/stop/destroy on one port.
#pragma once

#include <platform/mmsystem_devices.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "mmsystem/midi_out_backend.h"  // MidiPortInfo

namespace orv::mm {

class MidiInSink {
 public:
  virtual ~MidiInSink() = default;
  virtual void short_message(std::span<const std::uint8_t> bytes, std::int64_t time_us) = 0;
  virtual void sysex(std::span<const std::uint8_t> bytes, std::int64_t time_us) = 0;
};

class MidiInPort {
 public:
  virtual ~MidiInPort() = default;
  virtual MMRESULT start(MidiInSink& sink) = 0;
  virtual void stop() = 0;
};

class MidiInDriver {
 public:
  virtual ~MidiInDriver() = default;
  virtual std::vector<MidiPortInfo> ports() = 0;
  // The port MIDI_MAPPER (device -1) opens: the configured one, else the first.
  virtual MMRESULT mapper_port(std::size_t& index) = 0;
  virtual MMRESULT open(std::size_t index, std::unique_ptr<MidiInPort>& port) = 0;
};

}  // namespace orv::mm
