// Photo CD images: the 768 x 512 base resolution, converted from luminance and chrominance.
#include "core/dib.h"
#include "core/working_memory.h"
#include "readers/readers.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

namespace orv::imglib {

namespace {

constexpr std::size_t kMinFileBytes = 786'431;
constexpr std::size_t kImageOffset = 196'608;  // third entry of the resolution table
constexpr std::size_t kOrientationOffset = 0x2F84B;
constexpr std::size_t kWidth = 768;
constexpr std::size_t kHeight = 512;
constexpr std::size_t kStride = kWidth * 3;
constexpr std::size_t kGroupBytes = kWidth * 2 + kWidth;  // two luminance rows, two half chroma rows

// The file has no signature of its own; one that begins with another reader's is not Photo CD,
// however large it is (a GIF89a its reader declines, say).
bool has_other_signature(PictureSource& file) {
  std::array<std::uint8_t, 6> start{};
  if (!read_exact(file, start)) return false;
  auto begins_with = [&start](std::string_view tag) { return base::ByteReader(start).expect(tag); };
  return begins_with("GIF87a") || begins_with("GIF89a") || begins_with("BM");
}

// Clamped to 0..255, then rounded to the nearest integer, halves to even (the default rounding
// mode of rint).
std::uint8_t to_byte(double v) {
  if (v > 255.0) v = 255.0;
  if (v < 0.0) v = 0.0;
  return static_cast<std::uint8_t>(std::rint(v));
}

void convert_row(const std::uint8_t* luma, const std::uint8_t* c1_row, const std::uint8_t* c2_row, std::uint8_t* out) {
  for (std::size_t x = 0; x < kWidth; ++x) {
    const double c1 = static_cast<double>(c1_row[x / 2]) - 156.0;
    const double c2 = static_cast<double>(c2_row[x / 2]) - 137.0;
    const double y = 1.3584 * luma[x];
    out[x * 3] = to_byte(y + 2.2179 * c1);                         // blue
    out[x * 3 + 1] = to_byte(y - 0.4302726 * c1 - 0.9271435 * c2);  // green
    out[x * 3 + 2] = to_byte(y + 1.8215 * c2);                      // red
  }
}

// A quarter turn anticlockwise: column x of row r (from the top) becomes column r of row
// 767 - x. In DIB rows (bottom-up) that is: old DIB row R, column x -> new DIB row x, column
// 511 - R. Returns false (picture untouched) when the memory for the copy is not available.
bool turn_quarter(std::uint8_t* pixels, BITMAPINFOHEADER& h) {
  constexpr std::size_t kNewWidth = kHeight;
  constexpr std::size_t kNewHeight = kWidth;
  constexpr std::size_t kNewStride = (kNewWidth * 24 + 31) / 32 * 4;
  const auto turned = working_memory<std::array<std::uint8_t, kNewStride * kNewHeight>>();
  if (!turned) return false;
  for (std::size_t old_row = 0; old_row < kHeight; ++old_row) {
    const std::uint8_t* src = pixels + old_row * kStride;
    const std::size_t new_column = kNewWidth - 1 - old_row;
    for (std::size_t x = 0; x < kWidth; ++x) {
      std::memcpy(turned->data() + x * kNewStride + new_column * 3, src + x * 3, 3);
    }
  }
  std::memcpy(pixels, turned->data(), kNewStride * kNewHeight);  // the same number of bytes
  h.biWidth = static_cast<LONG>(kNewWidth);
  h.biHeight = static_cast<LONG>(kNewHeight);
  h.biSizeImage = static_cast<DWORD>(kNewStride * kNewHeight);
  return true;
}

}  // namespace

ReadResult read_pcd(PictureSource& file, PictureSink& sink) {
  // Anything this large is taken as Photo CD, unless it says it is something else.
  if (file.size() < kMinFileBytes || has_other_signature(file)) return ReadResult::not_this_format;
  BITMAPINFO* header = sink.allocate_header();
  if (!header) return ReadResult::no_memory;
  BITMAPINFOHEADER& h = header->bmiHeader;
  set_basic_header(h, kWidth, kHeight, 24);
  h.biSizeImage = static_cast<DWORD>(kStride * kHeight);
  h.biClrUsed = 256;

  std::uint8_t* pixels = sink.allocate_pixels(h.biSizeImage);
  if (!pixels) return ReadResult::no_memory;

  // Only the bytes used are read: the orientation byte and the base resolution's groups.
  std::array<std::uint8_t, 1> orientation{};
  if (!read_exact_at(file, kOrientationOffset, orientation)) return ReadResult::error;
  if (!file.seek(kImageOffset)) return ReadResult::error;
  std::array<std::uint8_t, kGroupBytes> group_bytes;
  for (std::size_t group = 0; group < kHeight / 2; ++group) {
    if (!read_exact(file, group_bytes)) return ReadResult::error;
    const std::uint8_t* y1 = group_bytes.data();
    const std::uint8_t* y2 = y1 + kWidth;
    const std::uint8_t* c1 = y2 + kWidth;
    const std::uint8_t* c2 = c1 + kWidth / 2;
    convert_row(y1, c1, c2, pixels + (kHeight - 1 - 2 * group) * kStride);
    convert_row(y2, c1, c2, pixels + (kHeight - 2 - 2 * group) * kStride);
  }

  if (orientation[0] % 4 != 0) turn_quarter(pixels, h);  // stays as decoded without memory
  return ReadResult::ok;
}

}  // namespace orv::imglib
