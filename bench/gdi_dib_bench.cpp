// Cost of the DIB drawing calls the picture and play windows use, in nanoseconds per destination
// pixel: a 320 x 200 film frame with palette indices, a photo-sized 24-bit picture, and the
// doubled and window-fitted stretches.
#include <platform/gdi.h>
#include <platform/gdi_surface.h>

#include <optional>
#include <vector>

#include "support/compare.h"

namespace {

// A DIB in memory with a repeatable byte pattern for its rows. The colour table must directly
// follow the header, because info() hands out both as one BITMAPINFO.
struct Picture {
  BITMAPINFOHEADER header{};
  RGBQUAD colors[256]{};
  std::vector<std::uint8_t> rows;

  Picture(int width, int height, int bits, UINT color_use) {
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bits);
    // Rows are padded to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
    // words, so 12 bytes.
    const std::size_t stride = (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32 * 4;
    rows.resize(stride * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>(i * 7 + i / 311);
    // With DIB_PAL_COLORS the table holds 16-bit indices into the DC's palette instead of colours,
    // so the same memory is filled as WORDs, entry i naming palette entry i.
    auto* indices = reinterpret_cast<WORD*>(colors);
    for (int i = 0; i < 256; ++i) {
      if (color_use == DIB_PAL_COLORS) {
        indices[i] = static_cast<WORD>(i);
      } else {
        colors[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), 0};
      }
    }
  }
  const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(&header); }
};

// A memory DC with its own bitmap and 256-entry palette selected, so the draws never touch a
// window. It owns all three handles and remembers the bitmap it displaced.
struct Target {
  HDC dc;
  HBITMAP bitmap;
  HBITMAP previous;
  HPALETTE palette;
  Target(int width, int height) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateCompatibleBitmap(dc, width, height);
    previous = SelectObject(dc, bitmap);
    // LOGPALETTE declares room for a single entry, so the 256 entries need a larger buffer behind
    // it.
    std::vector<std::uint8_t> storage(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = 256;
    palette = CreatePalette(logical);
    SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
  }
  ~Target() {
    // GDI objects must not be deleted while selected, so the stock palette and the earlier bitmap
    // go back in first.
    SelectPalette(dc, reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
    DeleteObject(palette);
  }
};

constexpr int kDrawsPerRun = 200;

// kDrawsPerRun calls of `draw`, each drawing `pixels` destination pixels: nanoseconds per pixel.
template <class Draw>
std::optional<orv::bench::Figures> run_draws(long pixels, Draw draw) {
  bool ok = true;
  const orv::bench::Timing timing = orv::bench::time_call([&] {
    // draw() stands before ok so that every call still runs after a failure; one zero result
    // spoils the whole measurement.
    for (int i = 0; i < kDrawsPerRun; ++i) ok = draw() != 0 && ok;
  });
  if (!ok) return std::nullopt;
  // For 320 x 200 this is 64,000 x 200 = 12.8 million pixels, a factor of 78.125: a run of 0.0128
  // seconds means 1 ns per pixel.
  return orv::bench::time_figures(timing, 1e9 / (static_cast<double>(pixels) * kDrawsPerRun), "ns/pixel");
}

// Source and destination of one case, drawn by SetDIBitsToDevice at the source's size or by
// StretchDIBits to the destination's.
struct DrawCase {
  const char* title;
  int width, height, bits;
  UINT color_use;
  int target_width, target_height;
  bool stretch;
};

std::optional<orv::bench::Figures> run_case(const DrawCase& c, const Picture& picture, const Target& target) {
  // Destination pixels are counted, so the doubled frame counts 640 x 400 = 256,000, four times
  // its source. An unstretched case must therefore give its source size as its target size.
  const long pixels = static_cast<long>(c.target_width) * c.target_height;
  if (!c.stretch) {
    return run_draws(pixels, [&] {
      return SetDIBitsToDevice(target.dc, 0, 0, c.width, c.height, 0, 0, 0, static_cast<UINT>(c.height),
                               picture.rows.data(), picture.info(), c.color_use);
    });
  }
  return run_draws(pixels, [&] {
    return StretchDIBits(target.dc, 0, 0, c.target_width, c.target_height, 0, 0, c.width, c.height, picture.rows.data(),
                         picture.info(), c.color_use, SRCCOPY);
  });
}

}  // namespace

int main() {
  const DrawCase cases[] = {
      {"SetDIBitsToDevice, 320 x 200 frame, 8 bits, DIB_PAL_COLORS", 320, 200, 8, DIB_PAL_COLORS, 320, 200, false},
      {"SetDIBitsToDevice, 640 x 480 picture, 24 bits", 640, 480, 24, DIB_RGB_COLORS, 640, 480, false},
      {"StretchDIBits, 320 x 200 frame doubled", 320, 200, 8, DIB_PAL_COLORS, 640, 400, true},
      {"StretchDIBits, 640 x 480 picture fitted to 500 x 375", 640, 480, 24, DIB_RGB_COLORS, 500, 375, true},
  };
  bool ok = true;
  for (const DrawCase& c : cases) {
    const Picture picture(c.width, c.height, c.bits, c.color_use);
    const Target target(c.target_width, c.target_height);
    // The callback holds references to this iteration's picture and target, so it must not be kept
    // beyond the loop body. Setting both up here leaves their cost out of the timed draws.
    const orv::bench::Side side{"ours", [&] { return run_case(c, picture, target); }};
    const orv::bench::Comparison result = orv::bench::compare(c.title, side, nullptr, {.repetitions = 9});
    orv::bench::print(result);
    // A failed case does not stop the later ones; it only turns the exit code to 1.
    ok = ok && result.ours.ok();
  }
  return ok ? 0 : 1;
}
