// Wave output backends: what a driver for wave output devices provides.
//
// A driver lists its devices and opens a stream on one with a PCM format (already checked by the
// platform to be 8/16 bit, 1/2 channels, 8000..48000 Hz). The platform keeps the caller's WAVEHDR
// records, their flags and the notifications; a stream only plays bytes.
//
// Call order: devices(); supports(i, format) any time; open(i, format, sink); then any sequence of
// submit(), pause(), resume(), reset(), played_bytes(); then destroy (which stops and closes: no
// sink call and no read of submitted bytes after the destructor returns).
//
// Contract of a stream:
// - submit(token, bytes): append the bytes to what plays; the stream may read `bytes` until it has
//   reported that token finished or until reset()/the destructor returns. Tokens arrive in
//   increasing order and must be reported finished in that order (sink.finished(token)), once
//   each, when the last byte of that submit has played.
// - pause(): stop consuming at once, keep everything; resume(): go on from there. Paused before
//   the first submit means nothing starts (waveOutPause before waveOutWrite).
// - reset(): drop everything submitted and stop reading it; the position goes back to 0; a paused
//   stream stays paused. A finished() already on its way on another thread may still arrive: the
//   platform ignores tokens it no longer holds.
// - played_bytes(): bytes consumed since open or the last reset (the device's position).
// - When the host device goes away, the stream calls sink.lost() once (from any thread) and
//   reports nothing after; the platform then returns the caller's buffers and fails later calls
//   with MMSYSERR_NODRIVER. A stream that cannot keep what it played (a capture file that cannot
//   be written) calls sink.failed(why) in the same way, `why` saying it for the user ("cannot
//   write PATH: REASON"); later calls fail with MMSYSERR_ERROR.
// The platform serialises submit/pause/resume/reset/played_bytes on one stream. The stream calls
// the sink from a thread of its own (the clock's timer thread, or the test thread under the manual
// clock), never from inside one of those calls and never while a host audio lock is held: the sink
// runs the caller's callback, which may call the device again. The destructor waits for a sink
// call in progress (sink_gate.h does that bookkeeping).
#pragma once

#include <platform/mmsystem_devices.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "mmsystem/pcm_format.h"

namespace orv::mm {

class WaveOutSink {
 public:
  virtual ~WaveOutSink() = default;
  virtual void finished(std::uint64_t token) = 0;
  virtual void lost() = 0;
  virtual void failed(const std::string& why) = 0;
};

class WaveOutStream {
 public:
  virtual ~WaveOutStream() = default;
  virtual void submit(std::uint64_t token, std::span<const std::uint8_t> bytes) = 0;
  virtual void pause() = 0;
  virtual void resume() = 0;
  virtual void reset() = 0;
  virtual std::uint64_t played_bytes() = 0;
};

struct WaveDeviceInfo {
  std::string name;    // for WAVEOUTCAPS/WAVEINCAPS (cut to 31 characters)
  std::string detail;  // for `pdtool devices`: the host device or file behind it
};

class WaveOutDriver {
 public:
  virtual ~WaveOutDriver() = default;
  virtual std::vector<WaveDeviceInfo> devices() = 0;
  // MMSYSERR_NOERROR or WAVERR_BADFORMAT for a format this device cannot play.
  virtual MMRESULT supports(std::size_t index, const PcmFormat& format) = 0;
  // MMSYSERR_NOERROR and a stream, or the open error (MMSYSERR_NODRIVER, MMSYSERR_NOMEM,
  // MMSYSERR_ALLOCATED when the host device is busy, WAVERR_BADFORMAT, MMSYSERR_ERROR).
  virtual MMRESULT open(std::size_t index, const PcmFormat& format, WaveOutSink& sink,
                        std::unique_ptr<WaveOutStream>& stream) = 0;
};

}  // namespace orv::mm
