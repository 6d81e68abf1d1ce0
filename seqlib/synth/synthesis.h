// The synthesis path of MIDI_PLAYBUFFER: two wave buffers on the wave output, kept filled by the
// buffer service, or a WAV file rendered in one go.
//
// Call order (the engine's): start() after the common start of MIDI_PLAYBUFFER; when playing,
// service() at once and then on every timer tick and every MM_WOM_DONE the host forwards, until
// it answers Service::ended, once the end of the song has been heard (then the engine resets); when rendering, start() has already written
// the whole file. stop() from MIDI_RESET closes the output and releases the buffers.
//
// Threads: service() may be entered from the timer thread and from the host's window procedure at
// the same time; one fill runs at a time (a second caller finds the buffers taken and returns),
// and only buffers marked done are filled, so no buffer is filled twice. The exports that touch
// the voices take the same short lock.
#pragma once

#include <platform/mmsystem_devices.h>
#include <seqlib/seqlib.h>

#include <array>
#include <cstdint>
#include <mutex>

#include "synth/mixer.h"
#include "synth/transport.h"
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

struct StartArgs {
  HWND notify = nullptr;
  std::uint32_t sample_rate_hz = 22050;
  int bits = 8;
  bool stereo = false;
  int voices = 8;
  std::uint32_t buffer_size = 8192;
  const char* wave_file = nullptr;  // nil: play through the wave output
  TMidiSong* song = nullptr;
  std::uint32_t start_position = 0;
  bool loop = false;
  std::uint8_t solo = 0;
  bool show_errors = true;
  UINT wave_device = WAVE_MAPPER;
};

enum class Service { playing, ended };

class Synthesis {
 public:
  Synthesis();
  ~Synthesis();
  Synthesis(const Synthesis&) = delete;
  Synthesis& operator=(const Synthesis&) = delete;

  // Playing: opens the output and fills both buffers. Rendering: writes the whole file.
  // False (with its message) when it cannot.
  bool start(const StartArgs& args, const TSampleCollection* samples);
  Service service();
  void stop();
  bool playing() const { return out_ != nullptr; }

  // MIDI_SEEK while playing: voices silenced, program changes chased.
  void seek(std::uint32_t position);
  void instruments_off();
  void set_instrument_data(int index, std::uint32_t sample_rate_hz, std::uint8_t root_key, std::uint16_t loop_start,
                           std::uint16_t loop_end);

  const Transport& transport() const { return transport_; }
  const Voices& voices() const { return voices_; }
  std::uint32_t buffer_bytes() const { return buffer_bytes_; }
  const OutputFormat& format() const { return format_; }

 private:
  struct Buffer {
    HGLOBAL header_block = nullptr;
    HGLOBAL data_block = nullptr;
    WAVEHDR* header = nullptr;
    std::uint8_t* data = nullptr;
  };

  void configure(const StartArgs& args, const TSampleCollection* samples);
  bool allocate_buffers(std::uint32_t bytes);
  void release_buffers();
  bool open_output(const StartArgs& args);
  bool render(const char* file_name);
  // The end test: the song is over when no track has events left and every voice is silent.
  // A voice whose loop would repeat for ever once no note off can come is let go to its end.
  bool song_over();
  bool queue_empty() const;
  void restart();
  void fill(std::span<std::uint8_t> bytes) { mix_buffer(bytes, format_, transport_, voices_, samples_); }

  std::mutex lock_;
  Voices voices_;
  Transport transport_;
  OutputFormat format_;
  const TSampleCollection* samples_ = nullptr;
  std::uint32_t buffer_bytes_ = 0;
  std::array<Buffer, 2> buffers_{};
  HWAVEOUT out_ = nullptr;
  bool draining_ = false;  // the song is over; the queued buffers are still playing
};

// The library's synthesis.
Synthesis& synthesis();

}  // namespace orv::seqlib::synth
