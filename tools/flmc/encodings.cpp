/*
 * Turns a picture into the four byte layouts of an FLM film and back. The encoders build a fresh
 * byte vector and report no errors, while decode_picture checks lengths before it writes and
 * returns nothing on bad data. Runs and literals must cover the picture exactly, so their decoder
 * tracks a fill position; a pixel list may leave gaps, which keep what the base picture had.
 */
#include "encodings.h"

#include <base/byte_reader.h>
#include <base/byte_writer.h>

#include "flm/opcodes.h"

#include <algorithm>

namespace orv::flmc {
namespace {

namespace flm = orv::animlib::flm;

constexpr std::size_t kLongestRun = 255;       // runs: a count byte
constexpr std::size_t kLongestLiteralRun = 127;  // literals and runs: 0x81..0xFF
// A byte up to this value stands for itself; above it, the excess is a run length, so 0x83 means
// three pixels.
constexpr std::uint8_t kHighestLiteral = 0x80;
constexpr std::size_t kLongestSkip = 255;
constexpr std::size_t kLongestGroup = 0xFFFF;

// The caller must pass `at` inside the picture. The result is at least 1, which keeps the encoding
// loops advancing.
std::size_t run_length(Pixels picture, std::size_t at, std::size_t limit) {
  std::size_t n = 1;
  while (n < limit && at + n < picture.size() && picture[at + n] == picture[at]) ++n;
  return n;
}

void put16(std::vector<std::uint8_t>& out, std::size_t value) {
  out.resize(out.size() + 2);
  (void)base::put_le16(out, out.size() - 2, static_cast<std::uint16_t>(value));
}

}  // namespace

std::vector<std::uint8_t> encode_raw(Pixels picture) { return {picture.begin(), picture.end()}; }

std::vector<std::uint8_t> encode_runs(Pixels picture) {
  std::vector<std::uint8_t> out;
  for (std::size_t at = 0; at < picture.size();) {
    const std::size_t n = run_length(picture, at, kLongestRun);
    out.push_back(static_cast<std::uint8_t>(n));
    out.push_back(picture[at]);
    at += n;
  }
  return out;
}

// A lone colour up to 0x80 costs one byte; everything else is a marker and a colour. Three pixels
// of 5 become 0x83 0x05, and a lone 0x90 becomes 0x81 0x90, because written bare it would read as
// a run of 16.
std::vector<std::uint8_t> encode_literals(Pixels picture) {
  std::vector<std::uint8_t> out;
  for (std::size_t at = 0; at < picture.size();) {
    const std::size_t n = run_length(picture, at, kLongestLiteralRun);
    if (n == 1 && picture[at] <= kHighestLiteral) {
      out.push_back(picture[at]);
    } else {
      out.push_back(static_cast<std::uint8_t>(kHighestLiteral + n));
      out.push_back(picture[at]);
    }
    at += n;
  }
  return out;
}

std::vector<std::uint8_t> encode_pixel_list(Pixels picture, const std::vector<bool>& keep) {
  std::vector<std::uint8_t> out;
  // An offset rather than a pointer, since push_back may move the buffer.
  std::size_t count_at = 0;  // where the open group's count goes
  std::size_t count = 0;
  std::size_t last = 0;
  bool open = false;
  for (std::size_t at = 0; at < picture.size(); ++at) {
    if (!keep.empty() && keep[at]) continue;
    if (open && (at - last > kLongestSkip || count == kLongestGroup)) {
      (void)base::put_le16(out, count_at, static_cast<std::uint16_t>(count));
      open = false;
    }
    if (!open) {
      put16(out, at);
      count_at = out.size();
      put16(out, 0);
      count = 0;
      // Starting `last` at the pixel itself gives the first pair a skip of 0. Pixels 10 and 12
      // thus come out as start 10, count 2, then skips 0 and 2, each followed by its colour.
      last = at;
      open = true;
    }
    out.push_back(static_cast<std::uint8_t>(at - last));
    out.push_back(picture[at]);
    last = at;
    ++count;
  }
  if (open) (void)base::put_le16(out, count_at, static_cast<std::uint16_t>(count));
  return out;
}

std::optional<std::vector<std::uint8_t>> decode_picture(std::uint8_t encoding, std::span<const std::uint8_t> data,
                                                        int width, int height, std::vector<std::uint8_t> base,
                                                        std::vector<bool>* listed) {
  const std::size_t size = static_cast<std::size_t>(width) * height;
  if (width <= 0 || height <= 0 || base.size() != size) return std::nullopt;
  std::vector<std::uint8_t>& out = base;
  std::size_t filled = 0;
  const auto fill = [&](std::size_t n, std::uint8_t colour) {
    // `filled` never exceeds `size`, so the subtraction cannot wrap, and a run that is too long is
    // refused before any of it is written.
    if (size - filled < n) return false;
    std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(filled), n, colour);
    filled += n;
    return true;
  };
  switch (encoding) {
    case flm::kEncodingRaw:
      if (data.size() != size) return std::nullopt;
      return std::vector<std::uint8_t>(data.begin(), data.end());
    case flm::kEncodingRuns:
      if (data.size() % 2 != 0) return std::nullopt;
      for (std::size_t i = 0; i < data.size(); i += 2) {
        if (!fill(data[i], data[i + 1])) return std::nullopt;
      }
      break;
    case flm::kEncodingLiterals:
      for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i] <= kHighestLiteral) {
          if (!fill(1, data[i])) return std::nullopt;
        } else if (i + 1 >= data.size() || !fill(data[i] - kHighestLiteral, data[i + 1])) {
          return std::nullopt;
        } else {
          ++i;
        }
      }
      break;
    case flm::kEncodingPixelList: {
      if (listed) listed->assign(size, false);
      for (std::size_t i = 0; i < data.size();) {
        if (data.size() - i < 4) return std::nullopt;
        std::size_t s = base::load_le16(&data[i]);
        const std::size_t n = base::load_le16(&data[i + 2]);
        i += 4;
        // Enough bytes for all n pairs are confirmed here, so the inner loop needs no length check
        // of its own.
        if ((data.size() - i) / 2 < n) return std::nullopt;
        for (std::size_t k = 0; k < n; ++k, i += 2) {
          s = (s + data[i]) & 0xFFFF;
          if (s >= size) return std::nullopt;
          out[s] = data[i + 1];
          if (listed) (*listed)[s] = true;
        }
      }
      return out;
    }
    default: return std::nullopt;
  }
  if (filled != size) return std::nullopt;
  return out;
}

}  // namespace orv::flmc
