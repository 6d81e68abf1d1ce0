// Reading device-independent bitmaps: rows of 1, 4, 8, 16, 24 or 32 bits into XRGB pixels.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "gdi/gdi_internal.h"
#include "gdi/index_rows.h"

namespace orv::gdi {

class DibView {
 public:
  // A DIB given as the old calls take it: the header with its colour table behind it, and the
  // rows elsewhere. Colour indices go through `palette` with DIB_PAL_COLORS. Nullopt for headers
  // this GDI cannot draw (compressed, unknown depth, sizes out of range).
  static std::optional<DibView> from_info(const BITMAPINFO* info, const void* bits, UINT color_use,
                                          const PaletteObject* palette);
  // A packed DIB or a .bmp file, every part checked against the bytes present.
  static std::optional<DibView> from_packed(std::span<const std::uint8_t> bytes);
  // A header read from bytes, its RGB colour table and its rows, each checked against its span.
  static std::optional<DibView> from_parts(const BITMAPINFOHEADER& header, std::span<const std::uint8_t> table,
                                           std::span<const std::uint8_t> rows);
  // The header fields of a packed DIB at the start of `bytes`, or nullopt when too short.
  static std::optional<BITMAPINFOHEADER> read_header(std::span<const std::uint8_t> bytes);
  // Entries in the colour table of a header: biClrUsed, or all the depth can address.
  static std::size_t table_entries(const BITMAPINFOHEADER& header);

  int width() const { return width_; }
  int height() const { return height_; }
  int bits_per_pixel() const { return bpp_; }
  const std::array<std::uint32_t, 256>& colour_table() const { return table_; }
  // The bytes of the row shown `row`-th from the top.
  const std::uint8_t* visible_row_bytes(int row) const {
    const int memory_row = top_down_ ? row : height_ - 1 - row;
    return bits_ + static_cast<std::size_t>(memory_row - first_row_) * stride_;
  }
  std::size_t stride() const { return stride_; }
  bool top_down() const { return top_down_; }

  // `count` pixels of the row stored `memory_row`-th in the block (0 = first in memory), from
  // column x. Both must lie inside the picture.
  void read_memory_row(int memory_row, int x, int count, std::uint32_t* out) const;
  // The same by row of the picture as seen, 0 = top.
  void read_visible_row(int row, int x, int count, std::uint32_t* out) const {
    read_memory_row(top_down_ ? row : height_ - 1 - row, x, count, out);
  }
  // Rows before `first` are not in the block (SetDIBitsToDevice bands).
  void set_first_memory_row(int first) { first_row_ = first; }

 private:
  bool init_header(const BITMAPINFOHEADER& h);
  int width_ = 0;
  int height_ = 0;
  bool top_down_ = false;
  int bpp_ = 0;
  std::size_t stride_ = 0;
  int first_row_ = 0;
  const std::uint8_t* bits_ = nullptr;
  std::array<std::uint32_t, 256> table_{};
  IndexRows index_rows_;
};

// SetDIBitsToDevice's pixel work: `rows` rows of `view` from visible row `source_top`, columns
// from `source_x`, to (x, y) of the context, clipped; no stretch, no raster operation.
void copy_rows(DcObject& dc, int x, int y, int width, int rows, const DibView& view, int source_x, int source_top);

// Bytes per row of a DIB: padded to 32 bits.
constexpr std::size_t dib_stride(int width, int bits_per_pixel) {
  return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits_per_pixel) + 31) / 32 * 4;
}

}  // namespace orv::gdi
