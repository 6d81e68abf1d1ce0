// The desktop's icon for PDECK: the program's own icon (number 1), its sixteen colours and mask
// turned into RGBA and enlarged by whole pixels, so menus and file managers show the same deck the
// window does.
#include "artwork.h"

#include <base/png_writer.h>
#include <resources/pdeck/resources.h>

#include <array>
#include <cstddef>

namespace orv::pdeck::artwork {

namespace {

constexpr int kSide = 32;
constexpr std::size_t kHeaderBytes = 40;
constexpr std::size_t kColourTableBytes = 16 * 4;
constexpr std::size_t kPictureRowBytes = kSide / 2;
constexpr std::size_t kMaskRowBytes = kSide / 8;
constexpr std::size_t kIconBytes = kHeaderBytes + kColourTableBytes + kSide * (kPictureRowBytes + kMaskRowBytes);

// Top-down RGBA pixels of an icon image as draw_icon writes it (bottom-up rows, 4-bit picture,
// 1-bit mask with transparent pixels set).
std::vector<std::uint8_t> icon_rgba(const std::vector<std::uint8_t>& icon) {
  std::vector<std::uint8_t> rgba(kSide * kSide * 4, 0);
  const std::uint8_t* table = icon.data() + kHeaderBytes;
  const std::uint8_t* picture = table + kColourTableBytes;
  const std::uint8_t* mask = picture + kSide * kPictureRowBytes;
  for (int y = 0; y < kSide; ++y) {
    const int row = kSide - 1 - y;
    for (int x = 0; x < kSide; ++x) {
      if ((mask[row * kMaskRowBytes + x / 8] & (0x80 >> (x % 8))) != 0) continue;
      const std::uint8_t pair = picture[row * kPictureRowBytes + x / 2];
      const int index = x % 2 == 0 ? pair >> 4 : pair & 0x0F;
      std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * kSide + x) * 4];
      out[0] = table[index * 4 + 2];
      out[1] = table[index * 4 + 1];
      out[2] = table[index * 4];
      out[3] = 255;
    }
  }
  return rgba;
}

}  // namespace

bool write_desktop_icon(const std::vector<Piece>& pieces, int scale, const std::string& path, std::string* error) {
  for (const Piece& piece : pieces) {
    if (piece.kind != resources::kIconEntry || piece.number != 1) continue;
    if (piece.bytes.size() < kIconBytes) break;
    const std::vector<std::uint8_t> small = icon_rgba(piece.bytes);
    const std::uint32_t side = static_cast<std::uint32_t>(kSide * scale);
    std::vector<std::uint8_t> row(side * 4);
    auto written = base::write_png(path, side, side, 4, [&](std::uint32_t y) {
      const std::uint8_t* source = &small[(y / scale) * kSide * 4];
      for (std::uint32_t x = 0; x < side; ++x) {
        for (int c = 0; c < 4; ++c) row[x * 4 + c] = source[(x / scale) * 4 + c];
      }
      return row.data();
    });
    if (!written && error != nullptr) *error = written.error();
    return written.has_value();
  }
  if (error != nullptr) *error = "the artwork has no program icon";
  return false;
}

}  // namespace orv::pdeck::artwork
