/*
 * Paints two versions of one picture, and sometimes the second again, through a FramePainter and
 * through plain SetDIBitsToDevice, and requires both to leave the same surface. Each run gets its
 * own surface, context and picture, so the two share only the steps a case performs around its
 * paints. Those steps disturb what a painter that remembers its last frame could wrongly rely on:
 * the surface's pixels, the colour table, the origin and the clip. The plain call serves as the
 * reference, since it draws the full picture every time.
 */
#include <gtest/gtest.h>
#include <platform/frame_painter.h>
#include <platform/gdi.h>
#include <platform/gdi_surface.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

using orv::gdi::Region;
using orv::gdi::Surface;

constexpr int kWidth = 8;  // a multiple of 4: rows need no padding
constexpr int kHeight = 4;

// The header and colour table must stay first and in this order, because info() reads the start of
// the object as a BITMAPINFO. The pixel rows are handed over separately.
struct Picture {
  BITMAPINFOHEADER header{};
  RGBQUAD colors[256]{};
  std::vector<std::uint8_t> rows = std::vector<std::uint8_t>(kWidth * kHeight);  // bottom row first
  const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};

Picture first_picture() {
  Picture p;
  p.header.biSize = 40;
  p.header.biWidth = kWidth;
  p.header.biHeight = kHeight;
  p.header.biPlanes = 1;
  p.header.biBitCount = 8;
  p.header.biCompression = BI_RGB;
  for (int i = 0; i < 256; ++i) p.colors[i] = RGBQUAD{static_cast<BYTE>(i), 0x40, static_cast<BYTE>(255 - i), 0};
  // The indices run 0, 7, 14 up to 31 * 7 = 217, so no two pixels begin with the same one and a
  // misplaced pixel shows.
  for (std::size_t i = 0; i < p.rows.size(); ++i) p.rows[i] = static_cast<std::uint8_t>(i * 7);
  return p;
}

using Paint = std::function<void(HDC, const RECT&, const Picture&)>;

// Both paints of a case through `paint`, with the case's doings before and between them; with
// `after`, a third paint of the same frame follows it.
struct Case {
  const char* name;
  std::function<void(HDC, Picture&)> before;
  std::function<void(HDC, Picture&)> between;
  std::function<void(HDC, Picture&)> after;
};

std::vector<std::uint32_t> play(const Case& c, const Paint& paint) {
  Surface surface(16, 10);
  surface.fill(0x123456);
  const Region everywhere(surface.bounds());
  // With its origin at (2, 1) the picture covers columns 2 to 9 and rows 1 to 4, leaving a margin
  // where stray drawing would show.
  HDC dc = orv::gdi::create_window_dc(&surface, POINT{2, 1}, everywhere);
  Picture picture = first_picture();
  const RECT all{0, 0, kWidth, kHeight};
  if (c.before) c.before(dc, picture);
  paint(dc, all, picture);
  if (c.between) c.between(dc, picture);
  // The next frame changes a run in the middle of one row and the whole top row.
  picture.rows[1 * kWidth + 3] = 250;
  // Memory row 1 is picture row 2 from the top. These two pixels held 77 and 84 before, so both
  // really change.
  picture.rows[1 * kWidth + 4] = 251;
  for (int x = 0; x < kWidth; ++x) picture.rows[(kHeight - 1) * kWidth + x] = static_cast<std::uint8_t>(200 + x);
  paint(dc, all, picture);
  if (c.after) {
    c.after(dc, picture);
    // Unless the hook alters the picture, a painter has no new bytes to react to here; pixels it
    // missed earlier must still appear.
    paint(dc, all, picture);
  }
  orv::gdi::destroy_window_dc(dc);
  const auto pixels = surface.pixels();
  // The pixels are copied out because the surface ends with this call.
  return {pixels.begin(), pixels.end()};
}

TEST(FramePainter, ShowsWhatSetDIBitsToDeviceShowsWhateverHappensBetweenPaints) {
  const Case cases[] = {
      {"nothing between", nullptr, nullptr, nullptr},
      {"another drawing over the picture", nullptr, [](HDC dc, Picture&) { PatBlt(dc, 1, 1, 5, 2, BLACKNESS); }, nullptr},
      {"other colours for the same indices", nullptr,
       [](HDC, Picture& p) {
         // Pixels whose index stays the same must still be redrawn, so comparing the rows alone is
         // not enough.
         for (auto& c : p.colors) c.rgbGreen = 0x99;
       },
       nullptr},
      {"the context moved", nullptr,
       [](HDC dc, Picture&) { orv::gdi::set_window_dc_geometry(dc, POINT{6, 4}, Region(Surface(16, 10).bounds())); },
       nullptr},
      {"the first paint clipped to the left half", [](HDC dc, Picture&) { IntersectClipRect(dc, 0, 0, kWidth / 2, kHeight); },
       [](HDC dc, Picture&) { SelectClipRgn(dc, nullptr); }, nullptr},
      // Changes the clip kept out are not on the surface, so they must not count as shown.
      {"the second paint clipped to the left half", nullptr,
       [](HDC dc, Picture&) { IntersectClipRect(dc, 0, 0, kWidth / 2, kHeight); },
       [](HDC dc, Picture&) { SelectClipRgn(dc, nullptr); }},
      {"the second paint clipped to two rectangles, each over a change", nullptr,
       [](HDC dc, Picture&) {
         HRGN clip = CreateRectRgn(0, 0, 2, 1);
         // The second rectangle takes in column 4 of picture row 2 but not column 3, so the clip
         // splits the changed pair.
         HRGN other = CreateRectRgn(4, 2, kWidth, 3);
         CombineRgn(clip, clip, other, RGN_OR);
         SelectClipRgn(dc, clip);
         DeleteObject(clip);
         DeleteObject(other);
       },
       [](HDC dc, Picture&) { SelectClipRgn(dc, nullptr); }},
  };
  const Paint plain = [](HDC dc, const RECT& r, const Picture& p) {
    // The source's y counts from the bottom: for the full rectangle it is 4 - 4 = 0.
    SetDIBitsToDevice(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, r.left, kHeight - r.bottom, 0, kHeight,
                      p.rows.data(), p.info(), DIB_RGB_COLORS);
  };
  for (const Case& c : cases) {
    // One painter lasts through all paints of a case, so it can carry state between them, but none
    // reaches the next case.
    orv::gdi::FramePainter painter;
    const Paint retained = [&](HDC dc, const RECT& r, const Picture& p) {
      painter.paint(dc, r, p.info(), p.rows.data(), DIB_RGB_COLORS);
    };
    EXPECT_EQ(play(c, retained), play(c, plain)) << c.name;
  }
}

}  // namespace
