#include <gtest/gtest.h>
#include <platform/gdi.h>
#include <platform/gdi_surface.h>

#include <cstring>
#include <vector>

#include "canvas.h"

namespace {

using orv::gdi::Rect;
using orv::gdi::xrgb;
using orv::gdi::testing::Canvas;

constexpr std::uint32_t kBackground = 0x123456;
constexpr std::uint8_t kPad = 0xEE;  // padding bytes: must never show up as pixels

// A header with a full colour table behind it, laid out as callers allocate it.
struct InfoWithColors {
  BITMAPINFOHEADER header{};
  RGBQUAD colors[256]{};
  const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};

struct InfoWithIndices {
  BITMAPINFOHEADER header{};
  WORD indices[256]{};
  const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};

BITMAPINFOHEADER header(int width, int height, int bits) {
  BITMAPINFOHEADER h{};
  h.biSize = 40;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bits);
  h.biCompression = BI_RGB;
  return h;
}

// Colour table entry i: a colour that names its index.
RGBQUAD entry(int i) { return RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(0x80), static_cast<BYTE>(0xF0 - i), 0}; }
std::uint32_t entry_pixel(int i) { return xrgb(static_cast<std::uint8_t>(0xF0 - i), 0x80, static_cast<std::uint8_t>(i)); }

InfoWithColors indexed_info(int width, int height) {
  InfoWithColors info;
  info.header = header(width, height, 8);
  for (int i = 0; i < 256; ++i) info.colors[i] = entry(i);
  return info;
}

// 3 x 2, 8 bits: rows are 4 bytes (one pad byte); the first row in memory is the bottom one.
const std::vector<std::uint8_t> kIndexedRows = {1, 2, 3, kPad,   // bottom row
                                                4, 5, 6, kPad};  // top row

TEST(SetDIBitsToDevice, DrawsBottomUpRowsSkippingThePadding) {
  struct Case {
    const char* name;
    int bits;
    std::vector<std::uint8_t> rows;  // bottom row first, padded to 4 bytes
    std::uint32_t top[3];
    std::uint32_t bottom[3];
  };
  const Case cases[] = {
      {"8 bits", 8, kIndexedRows, {entry_pixel(4), entry_pixel(5), entry_pixel(6)},
       {entry_pixel(1), entry_pixel(2), entry_pixel(3)}},
      // 5-5-5 little-endian words: 0x7C00 red, 0x03E0 green, 0x001F blue, 0x7FFF white,
      // 0x4210 = 16 in each channel (132), 0 black; two pad bytes per row.
      {"16 bits", 16, {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, kPad, kPad,
                       0xFF, 0x7F, 0x10, 0x42, 0x00, 0x00, kPad, kPad},
       {0xFFFFFF, xrgb(132, 132, 132), 0}, {0xFF0000, 0x00FF00, 0x0000FF}},
      // Blue, green, red bytes; three pad bytes per row.
      {"24 bits", 24, {0x01, 0x02, 0x03, 0x11, 0x12, 0x13, 0x21, 0x22, 0x23, kPad, kPad, kPad,
                       0x31, 0x32, 0x33, 0x41, 0x42, 0x43, 0x51, 0x52, 0x53, kPad, kPad, kPad},
       {0x333231, 0x434241, 0x535251}, {0x030201, 0x131211, 0x232221}},
  };
  for (const Case& c : cases) {
    Canvas canvas(5, 4, kBackground);
    InfoWithColors info = indexed_info(3, 2);
    info.header.biBitCount = static_cast<WORD>(c.bits);
    EXPECT_EQ(SetDIBitsToDevice(canvas.dc(), 1, 1, 3, 2, 0, 0, 0, 2, c.rows.data(), info.info(), DIB_RGB_COLORS), 2)
        << c.name;
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(canvas.at(1 + x, 1), c.top[x]) << c.name << " top row, column " << x;
      EXPECT_EQ(canvas.at(1 + x, 2), c.bottom[x]) << c.name << " bottom row, column " << x;
    }
    EXPECT_EQ(canvas.ink(kBackground), (Rect{1, 1, 4, 3})) << c.name;
  }
}

TEST(SetDIBitsToDevice, SourceRectangleCountsFromTheLowerLeftCorner) {
  // 4 x 4, pixel value 10 * memory row + column.
  std::vector<std::uint8_t> rows;
  for (int m = 0; m < 4; ++m)
    for (int x = 0; x < 4; ++x) rows.push_back(static_cast<std::uint8_t>(10 * m + x));
  InfoWithColors info = indexed_info(4, 4);
  Canvas canvas(4, 4, kBackground);
  // What a play window does for an invalid rectangle (1, 0)-(3, 2): the same window
  // coordinates, the source's y counted from the bottom (4 - 2).
  SetDIBitsToDevice(canvas.dc(), 1, 0, 2, 2, 1, 2, 0, 4, rows.data(), info.info(), DIB_RGB_COLORS);
  EXPECT_EQ(canvas.at(1, 0), entry_pixel(31));
  EXPECT_EQ(canvas.at(2, 0), entry_pixel(32));
  EXPECT_EQ(canvas.at(1, 1), entry_pixel(21));
  EXPECT_EQ(canvas.at(2, 1), entry_pixel(22));
  EXPECT_EQ(canvas.ink(kBackground), (Rect{1, 0, 3, 2}));
}

TEST(SetDIBitsToDevice, DrawsOnlyTheBandOfScanLinesGiven) {
  InfoWithColors info = indexed_info(3, 4);
  // Memory rows 1 and 2 only; `bits` starts at row 1.
  const std::vector<std::uint8_t> band = {11, 11, 11, 0, 22, 22, 22, 0};
  Canvas canvas(3, 4, kBackground);
  EXPECT_EQ(SetDIBitsToDevice(canvas.dc(), 0, 0, 3, 4, 0, 0, 1, 2, band.data(), info.info(), DIB_RGB_COLORS), 2);
  // Memory row 2 is picture row 1 from the top, memory row 1 is picture row 2.
  EXPECT_EQ(canvas.at(0, 1), entry_pixel(22));
  EXPECT_EQ(canvas.at(0, 2), entry_pixel(11));
  EXPECT_EQ(canvas.at(0, 0), kBackground);
  EXPECT_EQ(canvas.at(0, 3), kBackground);
}

TEST(SetDIBitsToDevice, TopDownPicturesStartWithTheirTopRow) {
  InfoWithColors info = indexed_info(3, -2);
  Canvas canvas(3, 2, kBackground);
  SetDIBitsToDevice(canvas.dc(), 0, 0, 3, 2, 0, 0, 0, 2, kIndexedRows.data(), info.info(), DIB_RGB_COLORS);
  EXPECT_EQ(canvas.at(0, 0), entry_pixel(1));
  EXPECT_EQ(canvas.at(2, 1), entry_pixel(6));
}

TEST(SetDIBitsToDevice, RejectsHeadersItCannotDraw) {
  struct Case {
    const char* name;
    void (*spoil)(BITMAPINFOHEADER&);
  };
  const Case cases[] = {
      {"run-length compressed", [](BITMAPINFOHEADER& h) { h.biCompression = BI_RLE8; }},
      {"7 bits per pixel", [](BITMAPINFOHEADER& h) { h.biBitCount = 7; }},
      {"zero width", [](BITMAPINFOHEADER& h) { h.biWidth = 0; }},
      {"zero height", [](BITMAPINFOHEADER& h) { h.biHeight = 0; }},
      {"short header", [](BITMAPINFOHEADER& h) { h.biSize = 12; }},
      {"huge width", [](BITMAPINFOHEADER& h) { h.biWidth = 0x7FFFFFFF; }},
  };
  for (const Case& c : cases) {
    InfoWithColors info = indexed_info(3, 2);
    c.spoil(info.header);
    Canvas canvas(3, 2, kBackground);
    EXPECT_EQ(SetDIBitsToDevice(canvas.dc(), 0, 0, 3, 2, 0, 0, 0, 2, kIndexedRows.data(), info.info(), DIB_RGB_COLORS), 0)
        << c.name;
    EXPECT_EQ(canvas.count(kBackground), 6) << c.name;
  }
  InfoWithColors info = indexed_info(3, 2);
  Canvas canvas(3, 2, kBackground);
  EXPECT_EQ(SetDIBitsToDevice(canvas.dc(), 0, 0, 3, 2, 0, 0, 0, 2, kIndexedRows.data(), info.info(), 7), 0);
  EXPECT_EQ(SetDIBitsToDevice(canvas.dc(), 0, 0, 3, 2, 0, 0, 0, 2, nullptr, info.info(), DIB_RGB_COLORS), 0);
}

// A logical palette whose entry i is (i, 255 - i, 7).
HPALETTE ramp_palette(int entries) {
  std::vector<std::uint8_t> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * static_cast<std::size_t>(entries));
  auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = static_cast<WORD>(entries);
  auto* e = reinterpret_cast<PALETTEENTRY*>(storage.data() + offsetof(LOGPALETTE, palPalEntry));
  for (int i = 0; i < entries; ++i) e[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 7, 0};
  return CreatePalette(logical);
}

TEST(PaletteColors, IndicesGoThroughThePaletteSelectedAtDrawingTime) {
  InfoWithIndices info;
  info.header = header(3, 2, 8);
  // The colour table holds palette indices, reversed so a mix-up of table and pixel shows.
  for (int i = 0; i < 256; ++i) info.indices[i] = static_cast<WORD>(255 - i);
  Canvas canvas(3, 2, kBackground);
  HPALETTE palette = ramp_palette(256);
  HPALETTE previous = SelectPalette(canvas.dc(), palette, FALSE);
  ASSERT_NE(previous, nullptr);
  RealizePalette(canvas.dc());
  SetDIBitsToDevice(canvas.dc(), 0, 0, 3, 2, 0, 0, 0, 2, kIndexedRows.data(), info.info(), DIB_PAL_COLORS);
  EXPECT_EQ(canvas.at(0, 1), xrgb(254, 1, 7));  // pixel 1 -> palette index 254
  EXPECT_EQ(canvas.at(2, 0), xrgb(249, 6, 7));  // pixel 6 -> palette index 249

  // New entries change what is drawn next, never what is on the surface already.
  const PALETTEENTRY red{255, 0, 0, 0};
  ASSERT_EQ(SetPaletteEntries(palette, 254, 1, &red), 1u);
  RealizePalette(canvas.dc());
  EXPECT_EQ(canvas.at(0, 1), xrgb(254, 1, 7));
  SetDIBitsToDevice(canvas.dc(), 0, 0, 3, 2, 0, 0, 0, 2, kIndexedRows.data(), info.info(), DIB_PAL_COLORS);
  EXPECT_EQ(canvas.at(0, 1), 0xFF0000u);

  SelectPalette(canvas.dc(), previous, FALSE);
  DeleteObject(palette);
}

TEST(PaletteColors, IndicesPastTheEndOfThePaletteDrawBlack) {
  InfoWithIndices info;
  info.header = header(3, 2, 8);
  for (int i = 0; i < 256; ++i) info.indices[i] = static_cast<WORD>(i);
  Canvas canvas(3, 2, kBackground);
  HPALETTE palette = ramp_palette(4);
  SelectPalette(canvas.dc(), palette, FALSE);
  SetDIBitsToDevice(canvas.dc(), 0, 0, 3, 2, 0, 0, 0, 2, kIndexedRows.data(), info.info(), DIB_PAL_COLORS);
  EXPECT_EQ(canvas.at(2, 1), xrgb(3, 252, 7));  // index 3: last entry
  EXPECT_EQ(canvas.at(0, 0), 0u);               // index 4: past the end
  SelectPalette(canvas.dc(), reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  DeleteObject(palette);
}

TEST(StretchDIBits, DoublesAndFitsThePicture) {
  InfoWithColors info = indexed_info(3, 2);
  Canvas canvas(6, 4, kBackground);
  EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 6, 4, 0, 0, 3, 2, kIndexedRows.data(), info.info(), DIB_RGB_COLORS, SRCCOPY), 2);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      const int value = (y < 2 ? 4 : 1) + x / 2;
      EXPECT_EQ(canvas.at(x, y), entry_pixel(value)) << x << "," << y;
    }
  }
  // A part of the picture: the source rectangle counts from the bottom as well.
  Canvas part(2, 1, kBackground);
  StretchDIBits(part.dc(), 0, 0, 2, 1, 1, 1, 2, 1, kIndexedRows.data(), info.info(), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(part.row(0), (std::vector<std::uint32_t>{entry_pixel(5), entry_pixel(6)}));
}

TEST(StretchDIBits, ClipsToTheContextWhenTheDoubledPictureIsLarger) {
  InfoWithColors info = indexed_info(3, 2);
  Canvas canvas(4, 2, kBackground);
  // Centred as a picture window does: ((4 - 6) / 2, (2 - 4) / 2) = (-1, -1).
  StretchDIBits(canvas.dc(), -1, -1, 6, 4, 0, 0, 3, 2, kIndexedRows.data(), info.info(), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(canvas.row(0), (std::vector<std::uint32_t>{entry_pixel(4), entry_pixel(5), entry_pixel(5), entry_pixel(6)}));
  EXPECT_EQ(canvas.row(1), (std::vector<std::uint32_t>{entry_pixel(1), entry_pixel(2), entry_pixel(2), entry_pixel(3)}));
}

// Rows of indices are looked up many at a time: every index, at every width and starting column
// around those steps, must give its table entry, as the same picture at 32 bits shows.
TEST(SetDIBitsToDevice, IndexedRowsOfEveryWidthGiveTheirTableEntries) {
  constexpr int kWidth = 300;  // rows of a multiple of 4 bytes: no padding
  InfoWithColors indexed = indexed_info(kWidth, 1);
  BITMAPINFOHEADER direct = header(kWidth, 1, 32);
  std::vector<std::uint8_t> indices;
  std::vector<std::uint8_t> pixels;
  for (int x = 0; x < kWidth; ++x) {
    const int index = (x * 101 + x / 256) % 256;  // all 256, in no order a shuffle could mistake for the input
    indices.push_back(static_cast<std::uint8_t>(index));
    const RGBQUAD e = entry(index);
    pixels.insert(pixels.end(), {e.rgbBlue, e.rgbGreen, e.rgbRed, 0});
  }
  struct Case {
    int source_x;
    int width;
  };
  const Case cases[] = {{0, 1}, {0, 63}, {0, 64}, {1, 65}, {5, 127}, {0, 128}, {3, 200}, {0, 300}, {236, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.source_x << ", " << c.width << " wide");
    Canvas fast(kWidth, 1, kBackground);
    Canvas general(kWidth, 1, kBackground);
    SetDIBitsToDevice(fast.dc(), 0, 0, c.width, 1, c.source_x, 0, 0, 1, indices.data(), indexed.info(), DIB_RGB_COLORS);
    SetDIBitsToDevice(general.dc(), 0, 0, c.width, 1, c.source_x, 0, 0, 1, pixels.data(),
                      reinterpret_cast<const BITMAPINFO*>(&direct), DIB_RGB_COLORS);
    EXPECT_EQ(fast.count(kBackground), kWidth - c.width);
    EXPECT_EQ(fast.row(0), general.row(0));
  }
}

// 8-bit pictures copied with SRCCOPY take a path of their own; the same picture at 32 bits goes
// the general way. Both must put exactly the same pixels everywhere.
TEST(StretchDIBits, IndexedCopyGivesWhatTheGeneralPathGives) {
  constexpr int kWidth = 7;  // 8-bit rows padded to 8 bytes
  constexpr int kHeight = 5;
  struct Case {
    const char* what;
    int x, y, width, height, source_x, source_y, source_width, source_height;
    bool top_down;
    std::vector<Rect> clip;  // none: the whole canvas
  };
  const Case cases[] = {
      {"same size", 0, 0, 7, 5, 0, 0, 7, 5, false, {}},
      {"same size at an offset, top-down", 3, 2, 7, 5, 0, 0, 7, 5, true, {}},
      {"enlarged", 1, 0, 17, 11, 0, 0, 7, 5, false, {}},
      {"enlarged, top-down", 1, 0, 17, 11, 0, 0, 7, 5, true, {}},
      {"reduced", 2, 1, 3, 2, 0, 0, 7, 5, false, {}},
      {"a part of the picture", 1, 1, 9, 6, 2, 1, 4, 3, false, {}},
      {"mirrored across", 16, 0, -15, 10, 0, 0, 7, 5, false, {}},
      {"mirrored upside down", 0, 12, 15, -11, 0, 0, 7, 5, true, {}},
      {"mirrored source", 0, 0, 15, 10, 7, 5, -7, -5, false, {}},
      {"mirrored at the same size", 7, 0, -7, 5, 0, 0, 7, 5, false, {}},
      {"source reaching past the picture", -3, -2, 20, 13, -2, -1, 10, 8, false, {}},
      {"partly off the canvas", -5, -4, 33, 22, 0, 0, 7, 5, true, {}},
      {"clipped to one rectangle", 0, 0, 21, 15, 0, 0, 7, 5, false, {Rect{3, 2, 11, 9}}},
      // Rows repeated by the enlargement start again in each rectangle of the clip.
      {"clipped to two rectangles", 0, 0, 21, 15, 0, 0, 7, 5, false, {Rect{0, 1, 5, 4}, Rect{4, 3, 20, 12}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int height = c.top_down ? -kHeight : kHeight;
    InfoWithColors indexed;
    indexed.header = header(kWidth, height, 8);
    for (int i = 0; i < 256; ++i) indexed.colors[i] = entry(i);
    BITMAPINFOHEADER direct = header(kWidth, height, 32);
    std::vector<std::uint8_t> indices(8 * kHeight, kPad);
    std::vector<std::uint8_t> pixels;
    for (int row = 0; row < kHeight; ++row) {
      for (int x = 0; x < kWidth; ++x) {
        const int index = (x * 37 + row * 11 + 5) % 256;
        indices[static_cast<std::size_t>(row * 8 + x)] = static_cast<std::uint8_t>(index);
        const RGBQUAD e = entry(index);
        pixels.insert(pixels.end(), {e.rgbBlue, e.rgbGreen, e.rgbRed, 0});
      }
    }
    Canvas fast(24, 16, kBackground);
    Canvas general(24, 16, kBackground);
    for (Canvas* canvas : {&fast, &general}) {
      if (c.clip.empty()) continue;
      HRGN region = CreateRectRgn(0, 0, 0, 0);
      for (const Rect& r : c.clip) {
        HRGN part = CreateRectRgn(r.left, r.top, r.right, r.bottom);
        CombineRgn(region, region, part, RGN_OR);
        DeleteObject(part);
      }
      SelectClipRgn(canvas->dc(), region);
      DeleteObject(region);
    }
    StretchDIBits(fast.dc(), c.x, c.y, c.width, c.height, c.source_x, c.source_y, c.source_width, c.source_height,
                  indices.data(), indexed.info(), DIB_RGB_COLORS, SRCCOPY);
    StretchDIBits(general.dc(), c.x, c.y, c.width, c.height, c.source_x, c.source_y, c.source_width,
                  c.source_height, pixels.data(), reinterpret_cast<const BITMAPINFO*>(&direct), DIB_RGB_COLORS,
                  SRCCOPY);
    EXPECT_NE(fast.count(kBackground), 24 * 16) << "nothing was drawn";
    for (int y = 0; y < 16; ++y) EXPECT_EQ(fast.row(y), general.row(y)) << "row " << y;
  }
}

// A packed DIB as a resource holds it: header, colour table, rows.
std::vector<std::uint8_t> packed_dib(int width, int height, int bits, const std::vector<RGBQUAD>& colors,
                                     const std::vector<std::uint8_t>& rows) {
  std::vector<std::uint8_t> out(40);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, static_cast<std::uint32_t>(width));
  put32(8, static_cast<std::uint32_t>(height));
  out[12] = 1;
  out[14] = static_cast<std::uint8_t>(bits);
  put32(32, static_cast<std::uint32_t>(colors.size()));
  for (const RGBQUAD& c : colors) out.insert(out.end(), {c.rgbBlue, c.rgbGreen, c.rgbRed, 0});
  out.insert(out.end(), rows.begin(), rows.end());
  return out;
}

TEST(BitmapResources, LoadByNumberOrNameIntoBitmapsOfTheirSize) {
  auto* module = reinterpret_cast<HINSTANCE>(0x5000);
  // 2 x 2 at 1 bit: a mask, black and white; rows padded to 4 bytes.
  const auto mask = packed_dib(2, 2, 1, {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}},
                               {0x80, 0, 0, 0, 0x40, 0, 0, 0});
  ASSERT_TRUE(orv::gdi::register_bitmap_resource(module, MAKEINTRESOURCE(1010), mask));
  ASSERT_TRUE(orv::gdi::register_bitmap_resource(module, "FL_MID_M", mask));

  for (LPCSTR name : {MAKEINTRESOURCE(1010), static_cast<LPCSTR>("fl_mid_m"), static_cast<LPCSTR>("#1010")}) {
    HBITMAP bitmap = LoadBitmap(module, name);
    ASSERT_NE(bitmap, nullptr);
    BITMAP bm;
    ASSERT_EQ(GetObject(bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 2);
    EXPECT_EQ(bm.bmHeight, 2);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    const orv::gdi::Surface* pixels = orv::gdi::bitmap_surface(bitmap);
    // Bottom row in memory first: the top row is 01, the bottom row 10.
    EXPECT_EQ(pixels->at(0, 0), 0u);
    EXPECT_EQ(pixels->at(1, 0), 0xFFFFFFu);
    EXPECT_EQ(pixels->at(0, 1), 0xFFFFFFu);
    EXPECT_EQ(pixels->at(1, 1), 0u);
    DeleteObject(bitmap);
  }
  EXPECT_EQ(LoadBitmap(module, "MISSING"), nullptr);
  EXPECT_EQ(LoadBitmap(nullptr, "FL_MID_M"), nullptr);  // another module's resource
}

TEST(BitmapResources, RefuseBytesThatAreNotADrawablePicture) {
  auto* module = reinterpret_cast<HINSTANCE>(0x5001);
  const auto good = packed_dib(3, 2, 8, std::vector<RGBQUAD>(4), kIndexedRows);
  std::vector<std::uint8_t> short_rows(good.begin(), good.end() - 1);
  std::vector<std::uint8_t> short_table = packed_dib(3, 2, 8, {}, {});
  short_table[32] = 200;  // 200 colours announced, none present
  const std::vector<std::uint8_t> header_only(good.begin(), good.begin() + 20);
  EXPECT_TRUE(orv::gdi::register_bitmap_resource(module, "GOOD", good));
  EXPECT_FALSE(orv::gdi::register_bitmap_resource(module, "ROWS", short_rows));
  EXPECT_FALSE(orv::gdi::register_bitmap_resource(module, "TABLE", short_table));
  EXPECT_FALSE(orv::gdi::register_bitmap_resource(module, "HEADER", header_only));
  EXPECT_EQ(LoadBitmap(module, "ROWS"), nullptr);
}

TEST(CreateDIBitmap, ConvertsThePictureIntoAColourBitmap) {
  InfoWithColors info = indexed_info(3, 2);
  Canvas canvas(1, 1);
  HBITMAP bitmap = CreateDIBitmap(canvas.dc(), &info.header, CBM_INIT, kIndexedRows.data(), info.info(), DIB_RGB_COLORS);
  ASSERT_NE(bitmap, nullptr);
  BITMAP bm;
  GetObject(bitmap, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_EQ(orv::gdi::bitmap_surface(bitmap)->at(0, 0), entry_pixel(4));
  EXPECT_EQ(orv::gdi::bitmap_surface(bitmap)->at(2, 1), entry_pixel(3));
  DeleteObject(bitmap);
}

}  // namespace
