// Throughput of the DIB drawing calls the picture and play windows use, in pixels per second
// (items/s in the report): a 320 x 200 film frame with palette indices, a photo-sized 24-bit
// picture, and the doubled and window-fitted stretches.
#include <benchmark/benchmark.h>
#include <platform/gdi.h>
#include <platform/gdi_surface.h>

#include <vector>

namespace {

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
    const std::size_t stride = (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32 * 4;
    rows.resize(stride * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>(i * 7 + i / 311);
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

struct Target {
  HDC dc;
  HBITMAP bitmap;
  HBITMAP previous;
  HPALETTE palette;
  Target(int width, int height) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateCompatibleBitmap(dc, width, height);
    previous = SelectObject(dc, bitmap);
    std::vector<std::uint8_t> storage(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = 256;
    palette = CreatePalette(logical);
    SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
  }
  ~Target() {
    SelectPalette(dc, reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
    DeleteObject(palette);
  }
};

void SetDIBitsToDevice_Frame8PalColors(benchmark::State& state) {
  Picture picture(320, 200, 8, DIB_PAL_COLORS);
  Target target(320, 200);
  for (auto _ : state) {
    SetDIBitsToDevice(target.dc, 0, 0, 320, 200, 0, 0, 0, 200, picture.rows.data(), picture.info(), DIB_PAL_COLORS);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 320 * 200);
}
BENCHMARK(SetDIBitsToDevice_Frame8PalColors);

void SetDIBitsToDevice_Picture24(benchmark::State& state) {
  Picture picture(640, 480, 24, DIB_RGB_COLORS);
  Target target(640, 480);
  for (auto _ : state) {
    SetDIBitsToDevice(target.dc, 0, 0, 640, 480, 0, 0, 0, 480, picture.rows.data(), picture.info(), DIB_RGB_COLORS);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(SetDIBitsToDevice_Picture24);

void StretchDIBits_Frame8Doubled(benchmark::State& state) {
  Picture picture(320, 200, 8, DIB_PAL_COLORS);
  Target target(640, 400);
  for (auto _ : state) {
    StretchDIBits(target.dc, 0, 0, 640, 400, 0, 0, 320, 200, picture.rows.data(), picture.info(), DIB_PAL_COLORS, SRCCOPY);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 640 * 400);  // destination pixels
}
BENCHMARK(StretchDIBits_Frame8Doubled);

void StretchDIBits_Picture24FitWindow(benchmark::State& state) {
  Picture picture(640, 480, 24, DIB_RGB_COLORS);
  Target target(500, 375);
  for (auto _ : state) {
    StretchDIBits(target.dc, 0, 0, 500, 375, 0, 0, 640, 480, picture.rows.data(), picture.info(), DIB_RGB_COLORS, SRCCOPY);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 500 * 375);
}
BENCHMARK(StretchDIBits_Picture24FitWindow);

}  // namespace

BENCHMARK_MAIN();
