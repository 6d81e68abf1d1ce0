// pdtool flic info|frames: FLI and FLC animations through ANIMLIB's FLIC seek interface.
#include <animlib/animlib.h>
#include <animlib/flic_limits.h>
#include <base/byte_reader.h>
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
#include "frame_writer.h"
#include "interrupt.h"
#include "io.h"

namespace pdtool {

namespace {

// Opens a FLI or FLC file through ANIMLIB and either prints its header facts or converts a range
// of decoded frames to RGB. OpenFlic checks the header itself before the library gets the file,
// then owns the TFlicRecord the rest works from. For each frame run_frames seeks that record and
// FlicFrameWriter reads the pixels and colours out of it, so a write must follow its own seek. A
// stream format puts the frames into one output that is opened before the loop and finished after
// it.
constexpr unsigned kFliMagic = 0xAF11;
constexpr unsigned kFlcMagic = 0xAF12;
constexpr unsigned kRaisedPeriodMs = 10;  // what the player makes of a period of 0
constexpr std::size_t kHeaderBytes = 128;

// header must point to at least kHeaderBytes bytes, as that length is assumed and not checked. An
// offset beyond it reads as 0.
unsigned header_u16(const BYTE* header, std::size_t offset) {
  return orv::base::le16_at({header, kHeaderBytes}, offset).value_or(0);
}

// A FLIC opened through the library; closed when it goes.
class OpenFlic {
 public:
  OpenFlic() = default;
  ~OpenFlic() { FLM_CLOSEFLIC(&record_); }
  // A copy would close the same record a second time.
  OpenFlic(const OpenFlic&) = delete;
  OpenFlic& operator=(const OpenFlic&) = delete;

  // Prints the reason and returns false when FILE is no readable FLIC.
  bool open(const std::string& path) {
    // A value from check_input is an exit code and means refusal; only its presence matters here.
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
      // feature is empty when the size is within the limits, and the message then gives the
      // general reason alone.
      fail_file(path, "the first frame cannot be decoded", feature);
      return false;
    }
    return true;
  }

  TFlicRecord& record() { return record_; }
  // This and the getters below read the header in record_, so they mean something only after
  // open() returned true.
  bool is_flc() const { return field(4) == kFlcMagic; }
  unsigned frames() const { return field(6); }
  std::size_t width() const { return field(8); }
  std::size_t height() const { return field(10); }
  // Milliseconds between frames as the player times them.
  unsigned period_ms() const {
    const std::uint32_t speed = orv::base::le32_at({record_.Header, kHeaderBytes}, 16).value_or(0);
    // A FLC holds milliseconds, a FLI seventieths of a second: a speed of 5 gives 5 * 100 / 7 = 71
    // ms, rounded down. The product is formed in 64 bits so that a large speed cannot overflow it.
    return is_flc() ? speed : static_cast<unsigned>(static_cast<std::uint64_t>(speed) * 100 / 7);
  }

 private:
  unsigned field(std::size_t offset) const { return header_u16(record_.Header, offset); }

  static std::optional<std::array<std::uint8_t, kHeaderBytes>> read_header(const std::string& path) {
    std::array<std::uint8_t, kHeaderBytes> header{};
    std::ifstream in(path, std::ios::binary);
    // read() fails unless it fills the array, so a file shorter than 128 bytes is refused here.
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) {
      fail(path + ": cannot read a FLIC header");
      return std::nullopt;
    }
    return header;
  }

  // Zeroed from the start, because the destructor hands it to FLM_CLOSEFLIC even when open()
  // stopped before the library was called.
  TFlicRecord record_{};
};

// Writes the record's bitmap as it stands after each seek: rows converted straight from the
// bottom-up pixel block through its colour table.
class FlicFrameWriter {
 public:
  // flic must be open by now, since its size is read here, and must outlive the writer, which
  // keeps a reference to it.
  FlicFrameWriter(OpenFlic& flic, FrameFormat format) : flic_(flic), writer_(flic.width(), flic.height(), format) {}

  bool open_stream(const std::string& path) { return writer_.open_stream(path); }
  bool finish_stream() { return writer_.finish_stream(); }

  // False once the failure is printed.
  bool write(const std::string& path) {
    const TFlicRecord& record = flic_.record();
    // The colour table is converted again only when the seek reports a change. palette_set_ forces
    // it for the first frame written, whatever the seek reports.
    if (record.PaletteChanged != 0 || !palette_set_) converter_.set_palette(record.Info->bmiColors);
    palette_set_ = true;
    // Keeps the pixel block locked until the frame is written, as the row callback reads through
    // its pointer.
    orv::ScopedGlobalLock pixels(record.Pixels);
    const std::size_t height = flic_.height();
    const std::size_t width = flic_.width();
    return writer_.write(path, [&](std::size_t y, std::uint8_t* out) {
      // Output row 0 is the top one, which is stored last: with a height of 200, y = 0 reads
      // stored row 199. Rows lie Stride bytes apart, which may be more than the width.
      converter_.convert(pixels.bytes() + (height - 1 - y) * record.Stride, width, out);
    });
  }

 private:
  OpenFlic& flic_;
  FrameWriter writer_;
  RgbConverter converter_;
  bool palette_set_ = false;
};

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
  const auto format = frame_format_of(pattern);
  if (!format) return usage_error(args, "PATTERN must end in .png, .ppm or .rgb, or be - or /dev/null");
  // A stream takes all frames under one name, so only single-frame formats need a number in the
  // pattern.
  if (*format != FrameFormat::stream && !valid_frame_pattern(pattern)) {
    return usage_error(args, "PATTERN needs exactly one integer conversion such as %03d");
  }
  OpenFlic flic;
  if (!flic.open(args.positional()[0])) return kExitFailure;
  // An animation of 0 frames gives -1 here, and the range check below then refuses any choice of
  // frames.
  const long last = static_cast<long>(flic.frames()) - 1;
  // Decided by the option's presence and not by its value, so a given -1 is not mistaken for a
  // missing --to.
  const long to = args.value("to") ? to_given : last;
  if (from < 0 || to > last || from > to) {
    return usage_error(args, "frames " + std::to_string(from) + ".." + std::to_string(to) + " are not within 0.." +
                                 std::to_string(last));
  }
  FlicFrameWriter writer(flic, *format);
  // Opened after the range check, so a wrong range does not touch the output.
  if (*format == FrameFormat::stream && !writer.open_stream(pattern)) return kExitFailure;
  // Ctrl-C ends the work between two frames, so no frame file is left half written.
  InterruptScope interrupt_scope;
  StatusLine status(stderr);
  for (long frame = from; frame <= to && !interrupted(); ++frame) {
    if (FLM_SEEKFLIC(&flic.record(), static_cast<LONG>(frame)) == 0) {
      return fail_file(args.positional()[0], "frame " + std::to_string(frame) + " cannot be decoded");
    }
    if (!writer.write(frame_path(pattern, frame))) return kExitFailure;
    // Counts within the chosen range: with --from 10 --to 19 the first frame shows as 1 of 10.
    if (status.visible()) status.show("frame " + std::to_string(frame - from + 1) + " of " + std::to_string(to - from + 1));
  }
  // Tested before finish_stream, so a stream cut short is reported as interrupted and not
  // completed.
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
