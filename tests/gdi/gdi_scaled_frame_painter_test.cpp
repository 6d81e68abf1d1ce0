#include <gtest/gtest.h>
#include <platform/gdi.h>
#include <platform/gdi_surface.h>
#include <platform/scaled_frame_painter.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace {

using orv::gdi::Region;
using orv::gdi::Surface;

constexpr int kSurfaceWidth = 160;
constexpr int kSurfaceHeight = 80;
constexpr POINT kOrigin{2, 1};

// An 8-bit bottom-up picture whose colour table holds RGB colours, or palette indices with
// `palette_indices`. Rows are padded to 4 bytes, as the player's frame buffer is.
struct Picture {
  Picture(int w, int h, bool palette_indices)
      : width(w),
        height(h),
        stride((w + 3) / 4 * 4),
        indexed(palette_indices),
        rows(static_cast<std::size_t>(stride) * static_cast<std::size_t>(h)) {
    header.biSize = 40;
    header.biWidth = stride;
    header.biHeight = h;
    header.biPlanes = 1;
    header.biBitCount = 8;
    header.biCompression = BI_RGB;
    for (int i = 0; i < 256; ++i) {
      if (indexed) {
        const auto index = static_cast<WORD>(255 - i);
        std::memcpy(table + 2 * i, &index, sizeof index);
      } else {
        table[4 * i] = static_cast<std::uint8_t>(i);
        table[4 * i + 1] = 0x40;
        table[4 * i + 2] = static_cast<std::uint8_t>(255 - i);
      }
    }
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>(i * 7 + 3);
  }
  const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(&header); }
  UINT colours() const { return indexed ? DIB_PAL_COLORS : DIB_RGB_COLORS; }
  // Pixel (x, y) counted from the top.
  std::uint8_t& at(int x, int y) { return rows[static_cast<std::size_t>((height - 1 - y) * stride + x)]; }

  BITMAPINFOHEADER header{};
  std::uint8_t table[1024]{};  // directly behind the header, as the calls expect
  int width;
  int height;
  int stride;
  bool indexed;
  std::vector<std::uint8_t> rows;
};

// Frame k changes two corners, the last column, a block of two rows and a few scattered pixels
// and leaves the rest, so that a sample taken from the wrong source pixel, a change left undrawn or a pixel drawn over
// by something else and not repainted shows.
void next_frame(Picture& p, int k) {
  auto value = [k](int i) { return static_cast<std::uint8_t>(97 * k + 31 * i + 5); };
  p.at(0, 0) = value(1);
  p.at(p.width - 1, p.height - 1) = value(2);
  p.at(p.width - 1, p.height / 2) = value(3);
  // Starting on even and odd columns and rows: when shrinking, on pixels no sample takes.
  const int row = (k * 5) % (p.height - 1);
  for (int y = row; y < row + 2; ++y) {
    for (int x = p.width / 3 + k % 2; x < p.width / 3 + 5; ++x) p.at(x, y) = value(x + y);
  }
  std::uint32_t seed = 12345u * static_cast<std::uint32_t>(k + 1);
  for (int i = 0; i < 3; ++i) {
    seed = seed * 1103515245u + 12345u;
    p.at(static_cast<int>((seed >> 8) % static_cast<unsigned>(p.width)),
         static_cast<int>((seed >> 20) % static_cast<unsigned>(p.height))) = value(10 + i);
  }
}

// Where a case paints, changed by the case between paints.
struct Scene {
  HDC dc;
  HPALETTE palette;
  Picture picture;
  int x;
  int y;
  int width;
  int height;
  int source_width;
  int source_height;
};

// What a case draws: a picture of `width` x `height` stretched onto (x, y, dest_width,
// dest_height); `before` runs before the first paint, `between` before the second, `later` before
// the third and `last` before the fourth; `change` makes the next frame after each paint.
// `source_width`/`source_height` 0 take the picture's.
struct Case {
  const char* name;
  int width;
  int height;
  int x;
  int y;
  int dest_width;
  int dest_height;
  std::function<void(Scene&)> before = nullptr;
  std::function<void(Scene&)> between = nullptr;
  std::function<void(Scene&)> later = nullptr;
  bool palette_indices = false;
  int source_width = 0;
  int source_height = 0;
  std::function<void(Picture&, int)> change = next_frame;
  std::function<void(Scene&)> last = nullptr;  // before the fourth paint
};

using Paint = std::function<void(const Scene&)>;

HPALETTE make_palette() {
  std::vector<std::uint8_t> block(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
  auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
  log->palVersion = 0x300;
  log->palNumEntries = 256;
  for (int i = 0; i < 256; ++i) {
    const PALETTEENTRY e{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 3), 0};
    std::memcpy(block.data() + offsetof(LOGPALETTE, palPalEntry) + i * sizeof e, &e, sizeof e);
  }
  return CreatePalette(log);
}

// The surface after each paint of the case.
std::vector<std::vector<std::uint32_t>> play(const Case& c, const Paint& paint) {
  Surface surface(kSurfaceWidth, kSurfaceHeight);
  surface.fill(0x123456);
  HDC dc = orv::gdi::create_window_dc(&surface, kOrigin, Region(surface.bounds()));
  HPALETTE palette = make_palette();
  SelectPalette(dc, palette, FALSE);
  RealizePalette(dc);
  Scene scene{dc,
              palette,
              Picture(c.width, c.height, c.palette_indices),
              c.x,
              c.y,
              c.dest_width,
              c.dest_height,
              c.source_width ? c.source_width : c.width,
              c.source_height ? c.source_height : c.height};
  std::vector<std::vector<std::uint32_t>> shots;
  auto shoot = [&] {
    paint(scene);
    const auto pixels = std::as_const(surface).pixels();  // looking is no write
    shots.emplace_back(pixels.begin(), pixels.end());
  };
  const std::function<void(Scene&)> steps[] = {c.before, c.between, c.later, c.last};
  for (int k = 0; k < 4; ++k) {
    if (steps[k]) steps[k](scene);
    shoot();
    c.change(scene.picture, k);
  }
  orv::gdi::destroy_window_dc(scene.dc);
  DeleteObject(palette);
  return shots;
}

void clip_to(HDC dc, std::initializer_list<RECT> rects) {
  HRGN clip = CreateRectRgn(0, 0, 0, 0);
  for (const RECT& r : rects) {
    HRGN part = CreateRectRgnIndirect(&r);
    CombineRgn(clip, clip, part, RGN_OR);
    DeleteObject(part);
  }
  SelectClipRgn(dc, clip);
  DeleteObject(clip);
}

void unclip(Scene& s) { SelectClipRgn(s.dc, nullptr); }

TEST(ScaledFramePainter, ShowsWhatStretchDIBitsShowsFrameAfterFrame) {
  const Case cases[] = {
      {"the same size, at an offset", 40, 16, 5, 3, 40, 16},
      {"twice the size", 40, 16, 1, 2, 80, 32},
      {"three times the size", 40, 16, 0, 0, 120, 48},
      {"twice as wide, three times as high", 40, 16, 0, 0, 80, 48},
      {"a fraction larger, the width padded", 37, 15, 1, 0, 83, 41},
      {"smaller", 48, 30, 3, 3, 21, 13},
      {"smaller, a run starting between two samples", 48, 30, 0, 0, 21, 13, nullptr, nullptr, nullptr, false, 0, 0,
       [](Picture& p, int k) {
         for (int x = 17; x < 21; ++x) p.at(x, 6) = static_cast<std::uint8_t>(k + 1);
       }},
      {"fitted with aspect: 40 x 25 into 100 x 100", 40, 25, 0, 0, 100, 62},
      {"twice the size, partly off the surface", 40, 16, -7, -5, 80, 32},
      {"twice the size, larger than the surface", 90, 45, -4, -2, 180, 90},
      {"only the first columns of the rows", 41, 16, 0, 0, 74, 32, nullptr, nullptr, nullptr, false, 37, 16},
      {"palette indices", 40, 16, 0, 0, 80, 32, nullptr, nullptr, nullptr, true},
      {"another drawing over the picture", 40, 16, 0, 0, 80, 32, nullptr,
       [](Scene& s) { PatBlt(s.dc, 30, 20, 20, 8, BLACKNESS); }},
      {"other colours in the table", 40, 16, 0, 0, 80, 32, nullptr,
       [](Scene& s) {
         for (int i = 0; i < 256; ++i) s.picture.table[4 * i + 1] = 0x99;
       }},
      {"other colours in the palette", 40, 16, 0, 0, 80, 32, nullptr,
       [](Scene& s) {
         std::vector<PALETTEENTRY> grey(256, PALETTEENTRY{0x77, 0x77, 0x77, 0});
         SetPaletteEntries(s.palette, 0, 256, grey.data());
         RealizePalette(s.dc);
       },
       nullptr, true},
      {"the context moved", 40, 16, 0, 0, 80, 32, nullptr,
       [](Scene& s) {
         orv::gdi::set_window_dc_geometry(s.dc, POINT{6, 4},
                                          Region(orv::gdi::Rect{0, 0, kSurfaceWidth, kSurfaceHeight}));
       }},
      {"a smaller destination", 40, 16, 0, 0, 80, 32, nullptr,
       [](Scene& s) {
         s.width = 60;
         s.height = 26;
       }},
      {"another picture of the same size", 40, 16, 0, 0, 80, 32, nullptr,
       [](Scene& s) {
         for (auto& pixel : s.picture.rows) pixel = static_cast<std::uint8_t>(pixel ^ 0x5A);
       }},
      {"another picture, larger", 40, 16, 0, 0, 80, 32, nullptr,
       [](Scene& s) {
         s.picture = Picture(50, 20, false);
         s.source_width = 50;
         s.source_height = 20;
       }},
      {"the first paint clipped", 40, 16, 0, 0, 80, 32,
       [](Scene& s) {
         clip_to(s.dc, {{0, 0, 37, 32}});
       },
       unclip},
      // Changes the clip kept out are not on the surface, so they must not count as shown.
      {"the second paint clipped to two rectangles", 40, 16, 0, 0, 80, 32, nullptr,
       [](Scene& s) {
         clip_to(s.dc, {{0, 0, 25, 13}, {29, 15, 80, 32}});
       },
       unclip},
      {"clipped to odd columns, twice the size", 41, 17, 0, 0, 82, 34,
       [](Scene& s) {
         clip_to(s.dc, {{3, 1, 75, 29}});
       }},
      // Each clip ends inside the pixels of one source pixel: their other part has missed a change.
      {"clipped to one side, then the other, then not", 37, 15, 0, 0, 83, 41, nullptr,
       [](Scene& s) {
         clip_to(s.dc, {{0, 0, 40, 41}});
       },
       [](Scene& s) {
         clip_to(s.dc, {{33, 10, 83, 30}});
       },
       false, 0, 0, next_frame, unclip},
      {"clipped, three times the size", 37, 15, 0, 0, 111, 45, nullptr,
       [](Scene& s) {
         clip_to(s.dc, {{4, 2, 97, 43}});
       },
       unclip},
  };
  const Paint general = [](const Scene& s) {
    StretchDIBits(s.dc, s.x, s.y, s.width, s.height, 0, 0, s.source_width, s.source_height, s.picture.rows.data(),
                  s.picture.info(), s.picture.colours(), SRCCOPY);
  };
  for (const Case& c : cases) {
    orv::gdi::ScaledFramePainter painter;
    const Paint retained = [&](const Scene& s) {
      painter.paint(s.dc, s.x, s.y, s.width, s.height, s.source_width, s.source_height, s.picture.info(),
                    s.picture.rows.data(), s.picture.colours());
    };
    const auto expected = play(c, general);
    const auto seen = play(c, retained);
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(seen[k], expected[k]) << c.name << ", paint " << k;
  }
}

}  // namespace

// Two surfaces can have had as many writes each: the count alone does not tell them apart.
TEST(ScaledFramePainter, TellsSurfacesWithEqualWriteCountsApart) {
  Surface first(kSurfaceWidth, kSurfaceHeight);
  Surface second(kSurfaceWidth, kSurfaceHeight);
  Surface expected(kSurfaceWidth, kSurfaceHeight);
  const Region everywhere(first.bounds());
  HDC first_dc = orv::gdi::create_window_dc(&first, kOrigin, everywhere);
  HDC second_dc = orv::gdi::create_window_dc(&second, kOrigin, everywhere);
  HDC expected_dc = orv::gdi::create_window_dc(&expected, kOrigin, everywhere);
  Picture picture(40, 16, false);
  orv::gdi::ScaledFramePainter painter;
  auto paint = [&](HDC dc) {
    painter.paint(dc, 0, 0, 80, 32, 40, 16, picture.info(), picture.rows.data(), DIB_RGB_COLORS);
  };
  paint(first_dc);
  next_frame(picture, 0);
  paint(second_dc);
  ASSERT_EQ(first.writes(), second.writes());
  paint(first_dc);
  StretchDIBits(expected_dc, 0, 0, 80, 32, 0, 0, 40, 16, picture.rows.data(), picture.info(), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_TRUE(std::ranges::equal(std::as_const(first).pixels(), std::as_const(expected).pixels()));
  for (HDC dc : {first_dc, second_dc, expected_dc}) orv::gdi::destroy_window_dc(dc);
}
