// pdtool flic info|frames: FLI and FLC animations through ANIMLIB's FLIC seek interface.
#include <animlib/animlib.h>
#include <animlib/flic_limits.h>
#include <base/byte_reader.h>
#include <base/png_writer.h>
#include <platform/gdi_types.h>
#include <platform/kernel.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands.h"
#include "interrupt.h"
#include "io.h"

namespace pdtool {

namespace {

constexpr unsigned kFliMagic = 0xAF11;
constexpr unsigned kFlcMagic = 0xAF12;
constexpr unsigned kRaisedPeriodMs = 10;  // what the player makes of a period of 0
constexpr std::size_t kHeaderBytes = 128;
// Rows are converted into a buffer of about this size and written together.
constexpr std::size_t kWriteBlockBytes = std::size_t{1} << 20;

unsigned header_u16(const BYTE* header, std::size_t offset) {
  return orv::base::le16_at({header, kHeaderBytes}, offset).value_or(0);
}

// The pixel block of an open record, locked while alive.
class LockedPixels {
 public:
  explicit LockedPixels(HGLOBAL block) : block_(block), bytes_(static_cast<const std::uint8_t*>(GlobalLock(block))) {}
  ~LockedPixels() { GlobalUnlock(block_); }
  LockedPixels(const LockedPixels&) = delete;
  LockedPixels& operator=(const LockedPixels&) = delete;
  const std::uint8_t* bytes() const { return bytes_; }

 private:
  HGLOBAL block_;
  const std::uint8_t* bytes_;
};

// Colour indices to RGB through the bitmap's colour table. Each entry is stored as 4 bytes, so a
// pixel is one 4-byte copy and the row moves on by 3; rows need one byte to spare at their end.
class RgbConverter {
 public:
  void set_palette(const RGBQUAD* colors) {
    for (std::size_t i = 0; i < table_.size(); ++i) table_[i] = {colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue, 0};
  }
  void convert(const std::uint8_t* indices, std::size_t width, std::uint8_t* rgb) const {
    for (std::size_t x = 0; x < width; ++x) std::memcpy(rgb + 3 * x, table_[indices[x]].data(), 4);
  }

 private:
  std::array<std::array<std::uint8_t, 4>, 256> table_{};
};

// A FLIC opened through the library; closed when it goes.
class OpenFlic {
 public:
  OpenFlic() = default;
  ~OpenFlic() { FLM_CLOSEFLIC(&record_); }
  OpenFlic(const OpenFlic&) = delete;
  OpenFlic& operator=(const OpenFlic&) = delete;

  // Prints the reason and returns false when FILE is no readable FLIC.
  bool open(const std::string& path) {
    if (check_input(path)) return false;
    const auto bytes = read_header(path);
    if (!bytes) return false;
    const unsigned magic = header_u16(bytes->data(), 4);
    if (magic != kFliMagic && magic != kFlcMagic) {
      fail(path + ": not a FLI or FLC animation");
      return false;
    }
    const unsigned width = header_u16(bytes->data(), 8);
    const unsigned height = header_u16(bytes->data(), 10);
    // The library refuses these as memory it cannot have; say what it was.
    const std::string feature = orv::animlib::frame_size_supported(width, height)
                                    ? ""
                                    : "frames of " + std::to_string(width) + " x " + std::to_string(height) +
                                          " pixels; at most 16384 a side and 64 Mpixel are decoded";
    // The library takes host paths from the root.
    if (FLM_OPENFLIC(std::filesystem::absolute(path).c_str(), &record_) == 0) {
      fail_file(path, "the first frame cannot be decoded", feature);
      return false;
    }
    return true;
  }

  TFlicRecord& record() { return record_; }
  bool is_flc() const { return field(4) == kFlcMagic; }
  unsigned frames() const { return field(6); }
  std::size_t width() const { return field(8); }
  std::size_t height() const { return field(10); }
  // Milliseconds between frames as the player times them.
  unsigned period_ms() const {
    const std::uint32_t speed = orv::base::le32_at({record_.Header, kHeaderBytes}, 16).value_or(0);
    return is_flc() ? speed : static_cast<unsigned>(static_cast<std::uint64_t>(speed) * 100 / 7);
  }

 private:
  unsigned field(std::size_t offset) const { return header_u16(record_.Header, offset); }

  static std::optional<std::array<std::uint8_t, kHeaderBytes>> read_header(const std::string& path) {
    std::array<std::uint8_t, kHeaderBytes> header{};
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) {
      fail(path + ": cannot read a FLIC header");
      return std::nullopt;
    }
    return header;
  }

  TFlicRecord record_{};
};

// Where the frames go: one image file each (PNG, binary PPM or raw RGB by the pattern's
// extension), or all of them as raw RGB into one stream (standard output, /dev/null).
enum class FrameFormat { png, ppm, raw, stream };

std::optional<FrameFormat> format_of(const std::string& pattern) {
  if (pattern == "-" || pattern == "/dev/null") return FrameFormat::stream;
  std::string extension = std::filesystem::path(pattern).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".png") return FrameFormat::png;
  if (extension == ".ppm") return FrameFormat::ppm;
  if (extension == ".rgb") return FrameFormat::raw;
  return std::nullopt;
}

// Writes the record's bitmap as it stands after each seek: rows converted straight from the
// bottom-up pixel block into one reused buffer.
class FrameWriter {
 public:
  FrameWriter(OpenFlic& flic, FrameFormat format)
      : flic_(flic),
        format_(format),
        row_bytes_(3 * flic.width()),
        rows_per_block_(std::max<std::size_t>(1, kWriteBlockBytes / std::max<std::size_t>(row_bytes_, 1))),
        block_(std::min(rows_per_block_, std::max<std::size_t>(flic.height(), 1)) * row_bytes_ + 1) {}

  // The stream every frame goes to, for FrameFormat::stream.
  bool open_stream(const std::string& path) {
    auto created = Output::create(path, Output::Mode::in_place);
    if (!created) return false;
    stream_.emplace(std::move(*created));
    return true;
  }
  bool finish_stream() { return stream_->commit(); }

  // False once the failure is printed.
  bool write(const std::string& path) {
    const TFlicRecord& record = flic_.record();
    if (record.PaletteChanged != 0 || !palette_set_) converter_.set_palette(record.Info->bmiColors);
    palette_set_ = true;
    LockedPixels pixels(record.Pixels);
    if (format_ == FrameFormat::png) return write_png(path, pixels.bytes());
    if (format_ == FrameFormat::stream) return write_rows(*stream_, pixels.bytes());
    auto out = Output::create(path);
    if (!out) return false;
    if (format_ == FrameFormat::ppm) {
      const std::string header = "P6\n" + std::to_string(flic_.width()) + " " + std::to_string(flic_.height()) + "\n255\n";
      if (!out->write({reinterpret_cast<const std::uint8_t*>(header.data()), header.size()})) return false;
    }
    return write_rows(*out, pixels.bytes()) && out->commit();
  }

 private:
  // Picture line y (0 = top) of the bottom-up block.
  const std::uint8_t* line(const std::uint8_t* pixels, std::size_t y) const {
    return pixels + (flic_.height() - 1 - y) * flic_.record().Stride;
  }

  bool write_rows(Output& out, const std::uint8_t* pixels) {
    const std::size_t height = flic_.height();
    for (std::size_t y = 0; y < height;) {
      const std::size_t rows = std::min(rows_per_block_, height - y);
      for (std::size_t r = 0; r < rows; ++r) converter_.convert(line(pixels, y + r), flic_.width(), &block_[r * row_bytes_]);
      if (!out.write({block_.data(), rows * row_bytes_})) return false;
      y += rows;
    }
    return true;
  }

  bool write_png(const std::string& path, const std::uint8_t* pixels) {
    const auto written = orv::base::write_png(
        path, static_cast<std::uint32_t>(flic_.width()), static_cast<std::uint32_t>(flic_.height()), 3,
        [&](std::uint32_t y) {
          converter_.convert(line(pixels, y), flic_.width(), block_.data());
          return block_.data();
        });
    if (!written) fail(written.error());
    return written.has_value();
  }

  OpenFlic& flic_;
  FrameFormat format_;
  std::size_t row_bytes_;
  std::size_t rows_per_block_;
  std::vector<std::uint8_t> block_;
  RgbConverter converter_;
  bool palette_set_ = false;
  std::optional<Output> stream_;
};

// True when `pattern` holds exactly one integer conversion (flags, width and precision
// allowed) and otherwise only text and "%%".
bool valid_pattern(const std::string& pattern) {
  int conversions = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    if (++i < pattern.size() && pattern[i] == '%') continue;
    while (i < pattern.size() && std::string_view("-+ 0#").find(pattern[i]) != std::string_view::npos) ++i;
    while (i < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[i]))) ++i;
    if (i < pattern.size() && pattern[i] == '.') {
      ++i;
      while (i < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[i]))) ++i;
    }
    if (i >= pattern.size() || std::string_view("diuxXo").find(pattern[i]) == std::string_view::npos) return false;
    ++conversions;
  }
  return conversions == 1;
}

std::string frame_path(const std::string& pattern, long frame) {
  const int size = std::snprintf(nullptr, 0, pattern.c_str(), static_cast<int>(frame));
  std::string path(static_cast<std::size_t>(size > 0 ? size : 0) + 1, '\0');
  std::snprintf(path.data(), path.size(), pattern.c_str(), static_cast<int>(frame));
  path.resize(path.size() - 1);
  return path;
}

constexpr Option kFramesOptions[] = {
    {"from", "N", "the first frame to write, counted from 0 (default 0)"},
    {"to", "M", "the last frame to write (default: the last of the animation)"},
};

int run_info(Args& args) {
  if (args.positional().size() != 1) return usage_error(args, "expected one FILE");
  OpenFlic flic;
  if (!flic.open(args.positional()[0])) return kExitFailure;
  std::printf("kind: %s\nsize: %zu x %zu\nframes: %u\n", flic.is_flc() ? "FLC" : "FLI", flic.width(), flic.height(),
              flic.frames());
  if (flic.period_ms() == 0) {
    std::printf("frame period: 0 ms (played every %u ms)\n", kRaisedPeriodMs);
  } else {
    std::printf("frame period: %u ms\n", flic.period_ms());
  }
  return kExitSuccess;
}

int run_frames(Args& args) {
  const long from = args.number("from", 0);
  const long to_given = args.number("to", -1);
  if (!args.ok()) return usage_error(args, args.error());
  if (args.positional().empty() || args.positional().size() > 2) return usage_error(args, "expected FILE and PATTERN");
  // Without a pattern every frame is decoded and converted, and the bytes go nowhere: for timing.
  const std::string pattern = args.positional().size() == 2 ? args.positional()[1] : "/dev/null";
  const auto format = format_of(pattern);
  if (!format) return usage_error(args, "PATTERN must end in .png, .ppm or .rgb, or be - or /dev/null");
  if (*format != FrameFormat::stream && !valid_pattern(pattern)) {
    return usage_error(args, "PATTERN needs exactly one integer conversion such as %03d");
  }
  OpenFlic flic;
  if (!flic.open(args.positional()[0])) return kExitFailure;
  const long last = static_cast<long>(flic.frames()) - 1;
  const long to = args.value("to") ? to_given : last;
  if (from < 0 || to > last || from > to) {
    return usage_error(args, "frames " + std::to_string(from) + ".." + std::to_string(to) + " are not within 0.." +
                                 std::to_string(last));
  }
  FrameWriter writer(flic, *format);
  if (*format == FrameFormat::stream && !writer.open_stream(pattern)) return kExitFailure;
  // Ctrl-C ends the work between two frames, so no frame file is left half written.
  InterruptScope interrupt_scope;
  StatusLine status(stderr);
  for (long frame = from; frame <= to && !interrupted(); ++frame) {
    if (FLM_SEEKFLIC(&flic.record(), static_cast<LONG>(frame)) == 0) {
      return fail_file(args.positional()[0], "frame " + std::to_string(frame) + " cannot be decoded");
    }
    if (!writer.write(frame_path(pattern, frame))) return kExitFailure;
    if (status.visible()) status.show("frame " + std::to_string(frame - from + 1) + " of " + std::to_string(to - from + 1));
  }
  if (interrupted()) return kExitInterrupted;
  if (*format == FrameFormat::stream && !writer.finish_stream()) return kExitFailure;
  return kExitSuccess;
}

}  // namespace

const Command commands::flic_info{
    "flic", "info", "FILE", "show a FLI or FLC animation's kind, size, frames and frame period", {}, &run_info};
const Command commands::flic_frames{
    "flic", "frames", "FILE [PATTERN]",
    "write frames N..M (counted from 0) to PATTERN: a .png, .ppm or .rgb name with one %d for the number, or - or "
    "/dev/null for all of them as raw RGB (the default)",
    {kFramesOptions}, &run_frames};

}  // namespace pdtool
