// Plays a stretch of PCM sound through waveOut, a few buffers ahead, for the drivers that sound
// through the wave output (wave audio, CD audio). Positions are in sample frames of the source.
#pragma once

#include <platform/mmsystem.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include <platform/mci_driver.h>

#include "mmsystem/pcm_format.h"

namespace orv::mci {

class PcmSource {
 public:
  virtual ~PcmSource() = default;
  // Fills `out` (whole frames) with the sound from frame `frame` on; false when it cannot be read.
  virtual bool read(std::uint64_t frame, std::span<std::uint8_t> out) = 0;
};

class WavePlayer {
 public:
  WavePlayer(mm::PcmFormat format, std::shared_ptr<PcmSource> source);
  ~WavePlayer();
  WavePlayer(const WavePlayer&) = delete;
  WavePlayer& operator=(const WavePlayer&) = delete;

  // MCIERR_WAVE_OUTPUTSINUSE when another owner holds the wave output, MCIERR_WAVE_OUTPUTSUNSUITABLE
  // when it cannot play the format. `ended` as Medium::play has it.
  MCIERROR play(std::uint64_t from, std::uint64_t to, PlayEnded ended);
  void stop();
  bool playing();
  std::uint64_t position();
  void set_position(std::uint64_t frame);

 private:
  static void CALLBACK done(HWAVEOUT, UINT msg, DWORD_PTR instance, DWORD_PTR header, DWORD_PTR);
  void on_done(WAVEHDR* header);
  // Fills `header`'s buffer from next_; false when there is nothing left. Caller holds mutex_.
  bool fill(WAVEHDR& header);
  void release_device();
  void lose_device();

  mm::PcmFormat format_;
  std::shared_ptr<PcmSource> source_;
  std::mutex mutex_;
  HWAVEOUT device_ = nullptr;
  std::vector<std::vector<std::uint8_t>> buffers_;
  std::vector<WAVEHDR> headers_;
  bool active_ = false;
  std::uint64_t start_ = 0;  // frame the play began at
  std::uint64_t next_ = 0;   // next frame to queue
  std::uint64_t to_ = 0;
  std::uint64_t position_ = 0;  // while not playing
  int queued_ = 0;
  PlayEnded ended_;
  std::atomic<int> in_callback_{0};
};

}  // namespace orv::mci
