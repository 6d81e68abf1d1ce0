// Picture windows on the headless screen: small bitmap files with a distinct colour in every
// pixel, what a window's client area shows, and what it must show.
#pragma once

#include <base/byte_writer.h>
#include <gtest/gtest.h>
#include <imglib/imglib.h>
#include <platform/gdi_surface.h>
#include <platform/input.h>
#include <platform/user.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/manual_clock.h"
#include "support/screen_image.h"
#include "support/temp_dir.h"

namespace orv::imglib::test {

using orv::testing::Image;
using orv::testing::difference;
using orv::testing::draw_scaled;

// A colour for every pixel of a small picture, never black (the window's background).
inline std::uint32_t colour_of(int x, int y) {
  return gdi::xrgb(static_cast<std::uint8_t>(40 + x * 13), static_cast<std::uint8_t>(60 + y * 17),
                   static_cast<std::uint8_t>(200 - x - y));
}

inline Image test_picture(int w, int h) {
  Image picture(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) picture.at(x, y) = colour_of(x, y);
  }
  return picture;
}

// A 24-bit BMP file of the picture.
inline std::vector<std::uint8_t> bmp24(const Image& picture) {
  const std::uint32_t stride = (static_cast<std::uint32_t>(picture.width) * 3 + 3) / 4 * 4;
  const std::uint32_t size = stride * static_cast<std::uint32_t>(picture.height);
  base::ByteWriter out;
  out.text("BM");
  out.u32le(54 + size);
  out.u32le(0);
  out.u32le(54);
  out.u32le(40);
  out.u32le(static_cast<std::uint32_t>(picture.width));
  out.u32le(static_cast<std::uint32_t>(picture.height));
  out.u16le(1);
  out.u16le(24);
  for (int i = 0; i < 6; ++i) out.u32le(i == 1 ? size : 0);
  for (int y = picture.height - 1; y >= 0; --y) {  // bottom row first
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t p = picture.at(x, y);
      out.u8(static_cast<std::uint8_t>(p));
      out.u8(static_cast<std::uint8_t>(p >> 8));
      out.u8(static_cast<std::uint8_t>(p >> 16));
    }
    out.zeros(stride - static_cast<std::uint32_t>(picture.width) * 3);
  }
  return std::move(out).take();
}

// An 8-bit BMP file whose pixel (x, y) is colour index `index(x, y)` of `palette` (256 XRGB).
template <class IndexOf>
std::vector<std::uint8_t> bmp8(int w, int h, const std::vector<std::uint32_t>& palette, IndexOf index) {
  const std::uint32_t stride = (static_cast<std::uint32_t>(w) + 3) / 4 * 4;
  const std::uint32_t size = stride * static_cast<std::uint32_t>(h);
  base::ByteWriter out;
  out.text("BM");
  out.u32le(1078 + size);
  out.u32le(0);
  out.u32le(1078);
  out.u32le(40);
  out.u32le(static_cast<std::uint32_t>(w));
  out.u32le(static_cast<std::uint32_t>(h));
  out.u16le(1);
  out.u16le(8);
  for (int i = 0; i < 6; ++i) out.u32le(i == 1 ? size : 0);
  for (std::uint32_t c : palette) {
    out.u8(static_cast<std::uint8_t>(c));
    out.u8(static_cast<std::uint8_t>(c >> 8));
    out.u8(static_cast<std::uint8_t>(c >> 16));
    out.u8(0);
  }
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) out.u8(static_cast<std::uint8_t>(index(x, y)));
    out.zeros(stride - static_cast<std::uint32_t>(w));
  }
  return std::move(out).take();
}

class ShowWindowTest : public orv::testing::ManualClockTest {
 protected:
  void SetUp() override {
    ManualClockTest::SetUp();
    input::run_until_idle();
  }
  // The windows a test leaves are destroyed, so that their pictures go back (the reset between
  // tests forgets windows without destroying them).
  void TearDown() override {
    std::vector<HWND> left;
    EnumWindows(
        [](HWND hwnd, LPARAM found) {
          char name[32] = {};
          GetClassName(hwnd, name, sizeof name);
          if (std::string(name) == "Orv_ShowWindow") reinterpret_cast<std::vector<HWND>*>(found)->push_back(hwnd);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&left));
    for (HWND hwnd : left) DestroyWindow(hwnd);
    ManualClockTest::TearDown();
  }

  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = temp_.at(name);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  // A pop-up picture window (no frame: the window is its client area), shown.
  static HWND popup(int x, int y, int w, int h, DWORD options) {
    HWND hwnd = PIC_INITWINDOW(nullptr, nullptr, nullptr, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                               static_cast<std::int16_t>(w), static_cast<std::int16_t>(h), 0, options | PO_NOCAPTION);
    if (hwnd != nullptr) ShowWindow(hwnd, SW_SHOW);
    return hwnd;
  }

  static LRESULT load(HWND hwnd, const std::string& path) {
    return SendMessage(hwnd, PM_LOADPICTURE, 0, reinterpret_cast<LPARAM>(path.c_str()));
  }

  // The client area as the screen shows it, after everything pending has been painted.
  static Image client_of(HWND hwnd) {
    input::run_until_idle();
    return orv::testing::client_image(hwnd);
  }

  static std::string title_of(HWND hwnd) {
    char text[256] = {};
    GetWindowText(hwnd, text, sizeof text);
    return text;
  }

  orv::testing::TempDir temp_;
};

}  // namespace orv::imglib::test
