/*
 * Writes PCM sound to a WAV file piece by piece, without knowing its length beforehand. create()
 * puts down a provisional header, write() appends sound and counts it, and finish() pads an odd
 * length, settles the sizes and commits the file. Where the output can be rewound, the header is
 * also rewritten after about each second of sound; a stream keeps its first one.
 */
#include <base/byte_writer.h>
#include <base/wav_writer.h>

#include <limits>

namespace orv::base {

std::array<std::uint8_t, kWavHeaderBytes> wav_header(const WavFormat& format, std::uint32_t data_bytes) {
  const std::uint32_t padded = data_bytes + (data_bytes & 1u);
  ByteWriter out(kWavHeaderBytes);
  out.text("RIFF");
  // Counts the 36 header bytes that follow this field plus the padded sound: 5 bytes of sound give
  // 36 + 6 = 42, while the data size stays 5. Too large a sum saturates instead of wrapping.
  out.u32le(padded > std::numeric_limits<std::uint32_t>::max() - 36 ? std::numeric_limits<std::uint32_t>::max()
                                                                     : 36 + padded);
  out.text("WAVEfmt ");
  out.u32le(16);
  out.u16le(1);  // PCM
  out.u16le(format.channels);
  out.u32le(format.rate_hz);
  out.u32le(format.bytes_per_second());
  out.u16le(static_cast<std::uint16_t>(format.block_align()));
  out.u16le(format.bits);
  out.text("data");
  out.u32le(data_bytes);
  std::array<std::uint8_t, kWavHeaderBytes> header{};
  const auto bytes = out.view();
  std::copy(bytes.begin(), bytes.end(), header.begin());
  return header;
}

Expected<WavWriter, std::string> WavWriter::create(const std::filesystem::path& path, const WavFormat& format,
                                                   OutputFile::Mode mode) {
  auto file = OutputFile::create(path, mode);
  if (!file) return unexpected(file.error());
  WavWriter writer(std::move(*file), format);
  // A stream cannot be rewound for the sizes: it says "as long as there is".
  const auto header = wav_header(format, writer.file_.is_stream() ? std::numeric_limits<std::uint32_t>::max() - 36 : 0);
  if (!writer.file_.write(header)) return unexpected(writer.file_.error());
  return writer;
}

bool WavWriter::write(Bytes sound) {
  if (!limit_error_.empty()) return false;
  // Keeps the total at or below 4,294,967,294, so neither data_bytes_ nor its rounding up to even
  // can overflow. The error sticks, and finish() then refuses to commit.
  if (sound.size() > std::numeric_limits<std::uint32_t>::max() - data_bytes_ - 1) {
    limit_error_ = "cannot write " + file_.path().string() + ": a WAV file holds at most 4 GiB of sound";
    return false;
  }
  if (!file_.write(sound)) return false;
  data_bytes_ += static_cast<std::uint32_t>(sound.size());
  unsized_bytes_ += static_cast<std::uint32_t>(sound.size());
  if (!file_.is_stream() && unsized_bytes_ >= format_.bytes_per_second()) return write_sizes();
  return true;
}

bool WavWriter::write_sizes() {
  unsized_bytes_ = 0;
  const auto header = wav_header(format_, data_bytes_);
  return file_.write_at(0, header);
}

bool WavWriter::finish() {
  if (!limit_error_.empty()) return false;
  if ((data_bytes_ & 1u) != 0) {
    const std::uint8_t pad = 0;
    if (!file_.write(Bytes(&pad, 1))) return false;
  }
  if (!file_.is_stream() && !write_sizes()) return false;
  return file_.commit();
}

}  // namespace orv::base
