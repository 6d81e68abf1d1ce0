// waveaudio: a RIFF WAVE file, read whole, played through waveOut. One track; positions count
// in samples.
#include <cstring>
#include <fstream>
#include <iterator>

#include "mci/mci_drivers.h"
#include "mci/wave_player.h"
#include "mmsystem/wav_file.h"

namespace orv::mci {
namespace {

// Keeps the whole file image alive and serves frames from it, so the bytes last as long as any
// holder of the shared source.
class MemorySource final : public PcmSource {
 public:
  MemorySource(std::vector<std::uint8_t> file, std::span<const std::uint8_t> data, std::uint32_t block_align)
      : file_(std::move(file)), data_(data), block_align_(block_align) {}

  bool read(std::uint64_t frame, std::span<std::uint8_t> out) override {
    const std::uint64_t offset = frame * block_align_;
    // The first test keeps the unsigned subtraction from wrapping. With 4-byte frames and 400 data
    // bytes, frame 90 gives offset 360: a 40-byte read fits, a 44-byte one is refused and copies
    // nothing.
    if (offset > data_.size() || data_.size() - offset < out.size()) return false;
    std::memcpy(out.data(), data_.data() + offset, out.size());
    return true;
  }

 private:
  std::vector<std::uint8_t> file_;
  std::span<const std::uint8_t> data_;  // inside file_
  std::uint32_t block_align_;
};

// Adapts the player to the Medium interface. Units are sample frames throughout, so positions pass
// to and from player_ without conversion.
class WaveAudio final : public Medium {
 public:
  WaveAudio(mm::PcmFormat format, std::uint64_t frames, std::shared_ptr<PcmSource> source)
      : format_(format), frames_(frames), player_(format, std::move(source)) {}

  std::uint32_t units_per_second() const override { return format_.rate_hz; }
  // One unit is one frame across all channels: 4 bytes for 16-bit stereo.
  std::uint32_t bytes_per_unit() const override { return format_.block_align(); }
  std::vector<Track> tracks() override { return {{0, frames_, true}}; }
  DWORD mode() override { return player_.playing() ? MCI_MODE_PLAY : MCI_MODE_STOP; }
  std::uint64_t position() override { return player_.position(); }
  MCIERROR play(std::uint64_t from, std::uint64_t to, PlayEnded ended) override {
    return player_.play(from, to, std::move(ended));
  }
  void stop() override { player_.stop(); }
  MCIERROR seek(std::uint64_t to) override {
    player_.set_position(to);
    return 0;
  }
  std::string product() const override { return "Orvane wave audio"; }

 private:
  mm::PcmFormat format_;
  std::uint64_t frames_;
  WavePlayer player_;
};

OpenResult open_wave(const OpenRequest& request) {
  std::ifstream in(request.element, std::ios::binary);
  if (!in) return base::unexpected(MCIERR_FILE_NOT_FOUND);
  std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return base::unexpected(MCIERR_FILE_READ);
  mm::WavImage wav;
  if (mm::parse_wav(file, wav) != mm::WavError::none) return base::unexpected(MCIERR_INVALID_FILE);
  // The parsed format goes into a PCMWAVEFORMAT because check_pcm_format takes that record; the
  // frame size and the player use the format it gives back.
  PCMWAVEFORMAT wf{};
  wf.wf.wFormatTag = WAVE_FORMAT_PCM;
  wf.wf.nChannels = wav.format.channels;
  wf.wf.nSamplesPerSec = wav.format.rate_hz;
  wf.wf.nAvgBytesPerSec = wav.format.bytes_per_second();
  wf.wf.nBlockAlign = static_cast<WORD>(wav.format.block_align());
  wf.wBitsPerSample = wav.format.bits;
  mm::PcmFormat format;
  if (mm::check_pcm_format(&wf.wf, format) != MMSYSERR_NOERROR) return base::unexpected(MCIERR_WAVE_OUTPUTSUNSUITABLE);
  // The division drops an incomplete last frame: 1003 bytes of 4-byte frames count as 250 frames.
  const std::uint64_t frames = wav.data.size() / format.block_align();
  const auto data = wav.data;
  // Moving the vector hands over its buffer without relocating the bytes, so the span taken before
  // the move still points into the file. Copying it instead would leave the span tied to the local
  // vector.
  auto source = std::make_shared<MemorySource>(std::move(file), data, format.block_align());
  return std::unique_ptr<Medium>(std::make_unique<WaveAudio>(format, frames, std::move(source)));
}

}  // namespace

Driver waveaudio_driver() {
  Driver d;
  d.name = "waveaudio";
  d.uses_files = true;
  d.default_time_format = MCI_FORMAT_MILLISECONDS;
  d.time_formats = {MCI_FORMAT_MILLISECONDS, MCI_FORMAT_SAMPLES, MCI_FORMAT_BYTES};
  d.open = open_wave;
  return d;
}

}  // namespace orv::mci
