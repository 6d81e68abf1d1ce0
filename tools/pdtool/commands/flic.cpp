// pdtool flic info|frames: FLI and FLC animations through ANIMLIB's FLIC seek interface.
#include <animlib/animlib.h>
#include <platform/gdi_types.h>

#include <platform/kernel.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "io.h"
#include "image_output.h"

namespace pdtool {

namespace {

constexpr unsigned kFliMagic = 0xAF11;
constexpr unsigned kFlcMagic = 0xAF12;
constexpr unsigned kRaisedPeriodMs = 10;  // what the player makes of a period of 0

unsigned u16(const BYTE* at) { return at[0] | (at[1] << 8); }
std::uint32_t u32(const BYTE* at) { return u16(at) | (static_cast<std::uint32_t>(u16(at + 2)) << 16); }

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
    // The library takes host paths from the root.
    const std::string absolute = std::filesystem::absolute(path).string();
    std::ifstream in(absolute, std::ios::binary);
    BYTE header[128] = {};
    if (!in || !in.read(reinterpret_cast<char*>(header), sizeof header)) {
      fail(path + ": cannot read a FLIC header");
      return false;
    }
    if (u16(header + 4) != kFliMagic && u16(header + 4) != kFlcMagic) {
      fail(path + ": not a FLI or FLC animation");
      return false;
    }
    if (FLM_OPENFLIC(absolute.c_str(), &record_) == 0) {
      fail_file(path, "the first frame cannot be decoded");
      return false;
    }
    return true;
  }

  TFlicRecord& record() { return record_; }
  bool is_flc() const { return u16(record_.Header + 4) == kFlcMagic; }
  unsigned frames() const { return u16(record_.Header + 6); }
  int width() const { return static_cast<int>(u16(record_.Header + 8)); }
  int height() const { return static_cast<int>(u16(record_.Header + 10)); }
  // Milliseconds between frames as the player times them.
  unsigned period_ms() const {
    const std::uint32_t speed = u32(record_.Header + 16);
    return is_flc() ? speed : static_cast<unsigned>(static_cast<std::uint64_t>(speed) * 100 / 7);
  }

  // The bitmap seen through its colour table.
  RgbImage image() {
    RgbImage image{width(), height(), {}};
    image.rgb.reserve(static_cast<std::size_t>(image.width) * image.height * 3);
    LockedPixels pixels(record_.Pixels);
    const RGBQUAD* colors = record_.Info->bmiColors;
    for (int y = 0; y < image.height; ++y) {
      const std::uint8_t* row = pixels.bytes() + static_cast<std::size_t>(image.height - 1 - y) * record_.Stride;
      for (int x = 0; x < image.width; ++x) {
        const RGBQUAD& c = colors[row[x]];
        image.rgb.insert(image.rgb.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue});
      }
    }
    return image;
  }

 private:
  TFlicRecord record_{};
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
  if (!flic.open(args.positional()[0])) return 1;
  std::printf("kind: %s\nsize: %d x %d\nframes: %u\n", flic.is_flc() ? "FLC" : "FLI", flic.width(), flic.height(),
              flic.frames());
  if (flic.period_ms() == 0) {
    std::printf("frame period: 0 ms (played every %u ms)\n", kRaisedPeriodMs);
  } else {
    std::printf("frame period: %u ms\n", flic.period_ms());
  }
  return 0;
}

int run_frames(Args& args) {
  const long from = args.number("from", 0);
  const long to_given = args.number("to", -1);
  if (!args.ok()) return usage_error(args, args.error());
  if (args.positional().size() != 2) return usage_error(args, "expected FILE and PATTERN");
  const std::string& pattern = args.positional()[1];
  if (!valid_pattern(pattern)) return usage_error(args, "PATTERN needs exactly one integer conversion such as %03d");
  OpenFlic flic;
  if (!flic.open(args.positional()[0])) return 1;
  const long last = static_cast<long>(flic.frames()) - 1;
  const long to = args.value("to") ? to_given : last;
  if (from < 0 || to > last || from > to) {
    return usage_error(args, "frames " + std::to_string(from) + ".." + std::to_string(to) + " are not within 0.." +
                                    std::to_string(last));
  }
  for (long frame = from; frame <= to; ++frame) {
    if (FLM_SEEKFLIC(&flic.record(), static_cast<LONG>(frame)) == 0) {
      return fail(args.positional()[0] + ": frame " + std::to_string(frame) + " cannot be decoded");
    }
    const std::string error = write_image(frame_path(pattern, frame), flic.image());
    if (!error.empty()) return fail(error);
    if (interactive()) std::fprintf(stderr, "\rframe %ld of %ld", frame - from + 1, to - from + 1);
  }
  if (interactive()) std::fputc('\n', stderr);
  return 0;
}

}  // namespace

const Command commands::flic_info{
    "flic", "info", "FILE", "show a FLI or FLC animation's kind, size, frames and frame period", {}, &run_info};
const Command commands::flic_frames{
    "flic", "frames", "FILE PATTERN",
    "write frames N..M (counted from 0) to PATTERN, a .png or .ppm name with one %d for the number",
    {kFramesOptions}, &run_frames};

}  // namespace pdtool
