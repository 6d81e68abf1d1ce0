// The synthesis path of MIDI_PLAYBUFFER: the engine's synthesizer. Every note starts a voice
// that replays a sample of the loaded wavetable; the voices are mixed into two wave buffers on
// the wave output, kept filled by the buffer service, or into a WAV file in one go.
//
// The engine calls in with its lock held (on the timer's thread or an export's), so the timer
// and a host that forwards MM_WOM_DONE as MIDI_CALLBACK(957) never service at the same time; and
// only buffers marked done are filled, so no buffer is filled twice.
#pragma once

#include <platform/mmsystem_devices.h>
#include <seqlib/seqlib.h>

#include <array>
#include <cstdint>

#include "engine/output.h"
#include "synth/mixer.h"
#include "synth/voices.h"
#include "system/messages.h"

namespace orv::seqlib::synth {

inline constexpr Message kNoMemoryForBuffers{31000, 31001};
inline constexpr Message kFormatNotSupported{31006, 31007};
inline constexpr Message kSoundCardUsed{31008, 31009};
inline constexpr Message kSoundCardNotFound{31010, 31011};
inline constexpr Message kNoWaveDriver{31012, 31013};
inline constexpr Message kWaveDriverError{31014, 31015};
inline constexpr Message kWaveWriteError{31047, 31045};

// The message for a failed waveOutOpen.
Message open_error_message(MMRESULT result);

class Synthesis final : public engine::SoundOutput {
 public:
  Synthesis() = default;
  ~Synthesis() override;
  Synthesis(const Synthesis&) = delete;
  Synthesis& operator=(const Synthesis&) = delete;

  bool ready() const override;
  // Playing: the buffers and the open wave output, both buffers marked done. Rendering: only the
  // format. Then the voices configured and cleared.
  bool open(engine::Context& context, const engine::SynthRequest& request) override;
  engine::SoundState service(engine::Context& context) override;
  bool drain() override;
  bool render(engine::Context& context, const engine::SynthRequest& request, std::uint64_t max_frames) override;
  void close() override;
  void restart() override;
  void ring_out() override;
  void release_wavetable() override;

  void play(engine::Context& context, const TMidiTrack& track, const TMidiEvent& event) override;
  void begin_seek(engine::Context& context) override;
  void chase(engine::Context& context, const TMidiTrack& track, const TMidiEvent& event) override;

  // MIDI_SETINSTRUMENTDATA, in mode 2.
  void set_instrument_data(int index, std::uint32_t sample_rate_hz, std::uint8_t root_key, std::uint16_t loop_start,
                           std::uint16_t loop_end);

  const Voices& voices() const { return voices_; }
  const OutputFormat& format() const { return format_; }
  std::uint32_t buffer_bytes() const { return buffer_bytes_; }
  bool output_open() const { return out_ != nullptr; }

 private:
  struct Buffer {
    HGLOBAL header_block = nullptr;
    HGLOBAL data_block = nullptr;
    WAVEHDR* header = nullptr;
    std::uint8_t* data = nullptr;
  };

  bool allocate_buffers();
  void release_buffers();
  bool open_output(engine::Context& context, const engine::SynthRequest& request);
  void close_output();
  // The end test: no track has events left and every voice is silent. A voice whose loop would
  // repeat for ever once no note off can come is let go to play its sample to the end.
  bool song_over(const engine::Context& context);
  bool queue_empty() const;
  void fill(engine::Context& context, std::span<std::uint8_t> bytes) { mix_buffer(bytes, format_, context, voices_); }

  Voices voices_;
  OutputFormat format_;
  const TSampleCollection* samples_ = nullptr;
  std::uint32_t buffer_bytes_ = 0;
  std::array<Buffer, 2> buffers_{};
  HWAVEOUT out_ = nullptr;
  bool draining_ = false;  // the song is over; the queued buffers are still playing
};

// The library's synthesizer, which the library's start installs as the engine's sound output.
Synthesis& synthesis();

}  // namespace orv::seqlib::synth
