// Full repaints of IMGLIB's picture window on the headless screen, in paints per second (items/s):
// a 2048 x 2048 8-bit picture stretched into a 1024 x 768 client area (with and without the aspect
// ratio kept) and tiled, a small picture tiled (many tile copies), and beside them the bare
// StretchDIBits of the same picture into a memory context: the floor a window repaint stands on.
#include <benchmark/benchmark.h>
#include <imglib/imglib.h>
#include <platform/gdi.h>
#include <platform/gdi_surface.h>
#include <platform/user.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kClientW = 1024;
constexpr int kClientH = 768;

// An uncompressed 8-bit BMP file of `side` x `side` pixels with a 256-colour ramp.
std::string write_picture(int side) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("orvane-window-bench-" + std::to_string(::getpid()) + "-" + std::to_string(side) + ".bmp"))
                               .string();
  const std::uint32_t stride = (static_cast<std::uint32_t>(side) + 3) / 4 * 4;
  const std::uint32_t size = stride * static_cast<std::uint32_t>(side);
  std::vector<std::uint8_t> file;
  auto u16 = [&](std::uint32_t v) {
    file.push_back(static_cast<std::uint8_t>(v));
    file.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  auto u32 = [&](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  file.push_back('B');
  file.push_back('M');
  u32(1078 + size);
  u32(0);
  u32(1078);
  u32(40);
  u32(static_cast<std::uint32_t>(side));
  u32(static_cast<std::uint32_t>(side));
  u16(1);
  u16(8);
  for (int i = 0; i < 6; ++i) u32(i == 1 ? size : 0);
  for (int i = 0; i < 256; ++i) u32(static_cast<std::uint32_t>(i | ((255 - i) << 8) | ((i / 2) << 16)));
  for (int y = 0; y < side; ++y) {
    for (std::uint32_t x = 0; x < stride; ++x) file.push_back(static_cast<std::uint8_t>(x * 7 + static_cast<unsigned>(y) * 3));
  }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                              static_cast<std::streamsize>(file.size()));
  return path;
}

class PictureWindow {
 public:
  PictureWindow(int side, DWORD options) : path_(write_picture(side)) {
    ::setenv("ORVANE_DISPLAY", "headless", 1);
    hwnd_ = PIC_INITWINDOW(nullptr, nullptr, nullptr, 0, 0, kClientW, kClientH, 0, options | PO_NOCAPTION);
    if (hwnd_ == nullptr) return;
    ShowWindow(hwnd_, SW_SHOW);
    loaded_ = SendMessage(hwnd_, PM_LOADPICTURE, 0, reinterpret_cast<LPARAM>(path_.c_str())) == 1;
    UpdateWindow(hwnd_);
  }
  ~PictureWindow() {
    if (hwnd_ != nullptr) DestroyWindow(hwnd_);
    std::filesystem::remove(path_);
  }
  bool ready() const { return hwnd_ != nullptr && loaded_; }
  // The whole client area again, painted at once.
  void repaint() {
    InvalidateRect(hwnd_, nullptr, FALSE);
    UpdateWindow(hwnd_);
  }

 private:
  std::string path_;
  HWND hwnd_ = nullptr;
  bool loaded_ = false;
};

void paint(benchmark::State& state, int side, DWORD options) {
  PictureWindow window(side, options);
  if (!window.ready()) {
    state.SkipWithError("the picture window could not show its picture");
    return;
  }
  for (auto _ : state) window.repaint();
  state.SetItemsProcessed(state.iterations());
}

void BM_StretchedRepaint(benchmark::State& state) { paint(state, 2048, PO_STRETCH); }
void BM_StretchedAspectRepaint(benchmark::State& state) { paint(state, 2048, PO_STRETCH | PO_ASPECT); }
void BM_TiledRepaint(benchmark::State& state) { paint(state, 2048, PO_TILE); }
void BM_SmallTilesRepaint(benchmark::State& state) { paint(state, 100, PO_TILE); }

// The same stretch without a window: StretchDIBits into a memory context.
void BM_BareStretchDIBits(benchmark::State& state) {
  constexpr int kSide = 2048;
  BITMAPINFO info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = kSide;
  info.bmiHeader.biHeight = kSide;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 8;
  for (int i = 0; i < 256; ++i) info.bmiColors[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 0, 0};
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(kSide) * kSide);
  for (std::size_t y = 0; y < kSide; ++y) {
    for (std::size_t x = 0; x < kSide; ++x) rows[y * kSide + x] = static_cast<std::uint8_t>(x * 7 + y * 3);
  }
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, kClientW, kClientH);
  HBITMAP previous = SelectObject(dc, bitmap);
  for (auto _ : state) {
    StretchDIBits(dc, 0, 0, kClientW, kClientH, 0, 0, kSide, kSide, rows.data(), &info, DIB_RGB_COLORS, SRCCOPY);
  }
  state.SetItemsProcessed(state.iterations());
  SelectObject(dc, previous);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

BENCHMARK(BM_StretchedRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchedAspectRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiledRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallTilesRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareStretchDIBits)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
