// Wave input backends: what a driver for wave input devices provides.
//
// Call order: devices(); open(i, format, sink); start() .. stop() any number of times; destroy.
// Between start() and the return of stop() the source delivers the recorded bytes in order through
// sink.recorded(bytes) (whole frames, any amount per call) from its own thread or, under the
// manual clock, from the clock's events; after stop() returns nothing is delivered. The platform
// copies the bytes into the caller's buffers and drops what arrives while no buffer waits, as a
// sound card does. When the host device goes away the source calls sink.lost() once. The platform
// serialises start/stop/destroy.
#pragma once

#include <platform/mmsystem_devices.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "mmsystem/wave_out_backend.h"  // WaveDeviceInfo, PcmFormat

namespace orv::mm {

class WaveInSink {
 public:
  virtual ~WaveInSink() = default;
  virtual void recorded(std::span<const std::uint8_t> bytes) = 0;
  virtual void lost() = 0;
};

class WaveInSource {
 public:
  virtual ~WaveInSource() = default;
  virtual MMRESULT start() = 0;
  virtual void stop() = 0;
};

class WaveInDriver {
 public:
  virtual ~WaveInDriver() = default;
  virtual std::vector<WaveDeviceInfo> devices() = 0;
  virtual MMRESULT supports(std::size_t index, const PcmFormat& format) = 0;
  virtual MMRESULT open(std::size_t index, const PcmFormat& format, WaveInSink& sink,
                        std::unique_ptr<WaveInSource>& source) = 0;
};

}  // namespace orv::mm
