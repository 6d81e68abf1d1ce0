// Bitmaps and the block transfers between contexts: BitBlt, StretchBlt, PatBlt.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "gdi/gdi_internal.h"

namespace orv::gdi {
namespace {

// Largest bitmap side accepted: keeps width * height * 4 far inside size_t and memory sane.
constexpr int kMaxBitmapSide = 16384;

// The returned reader keeps only a pointer to the surface, so `s` must outlive the RowSource.
// `read` checks no bounds: the caller keeps y inside the surface and x + count within its width.
RowSource surface_rows(const Surface& s) {
  RowSource src;
  src.width = s.width();
  src.height = s.height();
  const Surface* p = &s;
  src.read = [p](int x, int y, int count, std::uint32_t* out) {
    std::memcpy(out, p->row(y) + x, static_cast<std::size_t>(count) * sizeof(std::uint32_t));
  };
  return src;
}

// The rectangle a corner and signed sizes span, cut to what an int coordinate can hold.
Rect normalized(int x, int y, int w, int h) {
  // Half the int range on either side is the widest cut at which right minus left of two clamped
  // edges still fits an int.
  auto clamp = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT32_MIN / 2, INT32_MAX / 2)); };
  // Added in 64 bits so a large corner plus a large size cannot overflow. A negative size puts the
  // far edge first: x = 10, w = -4 spans 6 to 10.
  const long long x2 = static_cast<long long>(x) + w;
  const long long y2 = static_cast<long long>(y) + h;
  return {clamp(std::min<long long>(x, x2)), clamp(std::min<long long>(y, y2)), clamp(std::max<long long>(x, x2)),
          clamp(std::max<long long>(y, y2))};
}

// The caller holds the GDI lock and has already checked that `rop` needs no source.
BOOL pattern_only(DcObject& dest, int x, int y, int w, int h, std::uint8_t rop) {
  std::uint32_t pattern = 0;
  if (rop_uses_pattern(rop)) {
    auto brush = brush_pixel(dest, dest.state.brush);
    if (!brush) return TRUE;  // the null brush paints nothing
    pattern = *brush;
  }
  pattern_rect(dest, normalized(x, y, w, h), pattern, rop);
  return TRUE;
}

// Shared path of BitBlt and StretchBlt. The source handle is looked up only when the raster
// operation reads a source, so a pattern-only operation works with a null `source_dc`.
BOOL blit(HDC dest_dc, int x, int y, int w, int h, HDC source_dc, int sx, int sy, int sw, int sh, DWORD code) {
  Lock lock(gdi_mutex());
  DcObject* dest = find_dc(dest_dc);
  if (!dest) return FALSE;
  const std::uint8_t rop = rop_index(code);
  if (!rop_uses_source(rop)) return pattern_only(*dest, x, y, w, h, rop);
  DcObject* source = find_dc(source_dc);
  if (!source) return FALSE;
  const Surface* from = target_surface(*source);
  if (!from) return FALSE;
  std::uint32_t pattern = 0;
  if (rop_uses_pattern(rop)) {
    auto brush = brush_pixel(*dest, dest->state.brush);
    if (!brush) return TRUE;
    pattern = *brush;
  }
  // From here the source corner is in surface coordinates. The destination corner goes to transfer
  // as the caller gave it.
  sx += source->origin.x;
  sy += source->origin.y;
  // Surfaces are compared, not handles, so two contexts drawing on the same surface also take this
  // path.
  if (from == target_surface(*dest)) {
    // Source and destination share pixels: read from a copy so overlapping copies come out
    // as if the source had been taken whole first.
    const Rect needed = normalized(sx, sy, sw, sh).intersect(from->bounds());
    Surface copy(needed.width(), needed.height());
    for (int row = 0; row < needed.height(); ++row) {
      std::memcpy(copy.row(row), from->row(needed.top + row) + needed.left,
                  static_cast<std::size_t>(needed.width()) * sizeof(std::uint32_t));
    }
    RowSource rows = surface_rows(copy);
    // The source corner is rebased onto the copy, while anything off the surface stays off it.
    // With sx = 30 the copy starts at 30 and 0 is passed; with sx = -5 the copy starts at 0 and -5
    // is passed.
    transfer(*dest, x, y, w, h, rows, sx - needed.left, sy - needed.top, sw, sh, pattern, rop);
    return TRUE;
  }
  transfer(*dest, x, y, w, h, surface_rows(*from), sx, sy, sw, sh, pattern, rop);
  return TRUE;
}

// Sizes are checked before anything is allocated. `monochrome` is only recorded: the surface is
// made the same way for both kinds.
HBITMAP new_bitmap(int width, int height, bool monochrome) {
  if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide) return nullptr;
  auto bitmap = std::make_unique<BitmapObject>();
  bitmap->surface.resize(width, height);
  bitmap->monochrome = monochrome;
  // Ownership moves to the object table here, which is why create_bitmap_object has to look the
  // object up again by handle.
  return reinterpret_cast<HBITMAP>(add_object(std::move(bitmap)));
}

}  // namespace

// The lock ends with the call, so the pointer is good only while the bitmap exists.
const Surface* bitmap_surface(HBITMAP bitmap) {
  Lock lock(gdi_mutex());
  const BitmapObject* b = find_bitmap(bitmap);
  return b ? &b->surface : nullptr;
}

// Takes no lock itself; the callers hold it. `*out` is borrowed from the object table and is set
// to null when creation fails.
HBITMAP create_bitmap_object(int width, int height, bool monochrome, BitmapObject** out) {
  HBITMAP h = new_bitmap(width, height, monochrome);
  if (out) *out = h ? find_bitmap(h) : nullptr;
  return h;
}

}  // namespace orv::gdi

using namespace orv::gdi;

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int source_x, int source_y, DWORD rop) {
  return blit(dest, x, y, width, height, source, source_x, source_y, width, height, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int source_x, int source_y,
                int source_width, int source_height, DWORD rop) {
  return blit(dest, x, y, width, height, source, source_x, source_y, source_width, source_height, rop);
}

// There is no source context to read, so an operation that needs one is refused.
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD code) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  const std::uint8_t rop = rop_index(code);
  if (!d || rop_uses_source(rop)) return FALSE;
  return pattern_only(*d, x, y, width, height, rop);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, LPCVOID bits) {
  Lock lock(gdi_mutex());
  if (planes != 1) return nullptr;
  const bool mono = bits_per_pixel == 1;
  if (!mono && bits_per_pixel != 24 && bits_per_pixel != 32) return nullptr;
  BitmapObject* b = nullptr;
  HBITMAP h = create_bitmap_object(width, height, mono, &b);
  // Without bits the handle is returned with no pixels written. Past this line `b` is set, because
  // `h` is.
  if (!h || !bits) return h;
  // Device-dependent rows: padded to 16 bits; 1 bit: set bits are white; 24/32: blue, green, red.
  const auto* data = static_cast<const std::uint8_t*>(bits);
  // Rounds the row's bits up to whole 16-bit words: 3 pixels at 24 bits are 72 bits, so 87 / 16 =
  // 5 words, or 10 bytes.
  const std::size_t stride = (static_cast<std::size_t>(width) * bits_per_pixel + 15) / 16 * 2;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = data + static_cast<std::size_t>(y) * stride;
    std::uint32_t* out = b->surface.row(y);
    for (int x = 0; x < width; ++x) {
      if (mono) {
        // The leftmost pixel is the top bit of its byte: x = 10 reads byte 1, shifted right by 5.
        out[x] = (row[x >> 3] >> (7 - (x & 7))) & 1 ? 0x00FFFFFFu : 0u;
      } else {
        // At 32 bits the step is 4 bytes and the fourth is ignored.
        const std::uint8_t* p = row + static_cast<std::size_t>(x) * (bits_per_pixel / 8);
        out[x] = xrgb(p[2], p[1], p[0]);
      }
    }
  }
  return h;
}

// The context only has to exist; nothing is taken from it.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  Lock lock(gdi_mutex());
  if (!find_dc(dc)) return nullptr;
  // Always a colour bitmap: every surface here is true colour, even a fresh memory context's.
  return create_bitmap_object(width, height, false, nullptr);
}
