/*
 * Draws a fixed test picture in a window class of its own: a strip of palette colours, one
 * four-colour square at three pixel depths, and a line of text in each of three fonts. The window
 * procedure creates the logical palette with the first canvas window and hands it to paint on
 * every WM_PAINT. The bitmaps are built in memory at the first paint and kept in function statics,
 * so later paints only stretch them. The class has to be registered before a canvas window can be
 * created.
 */
#include "canvas.h"

#include <platform/gdi.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace orv::gallery {

namespace {

// Must equal the pixel count of the 16 x 2 picture in palette_dib, which uses each index once.
constexpr int kPaletteSize = 32;

// The DIB pictures: 8 x 8 pixels in four quadrants, shown top-left red, top-right green,
// bottom-left blue, bottom-right yellow.
constexpr int kSide = 8;
// The order is that of the numbers quadrant() returns. The 8-bit picture also uses it as its
// colour table, so the same number serves as pixel value.
constexpr std::array<COLORREF, 4> kQuadrants{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};

// The quadrant of a pixel at stored row `row` (bottom-up) and column `x`.
int quadrant(int x, int row) {
  // Row 0 is the bottom line, so rows 4..7 are the upper half. For example x = 5, row = 6 is top
  // right and gives 0 + 1 = 1, green.
  const bool top = row >= kSide / 2;
  const bool right = x >= kSide / 2;
  return (top ? 0 : 2) + (right ? 1 : 0);
}

// The pixels sit apart from the header and colour table, as StretchDIBits takes them. make_unique
// zeroes the info block, so header fields that are not set stay 0.
struct Dib {
  std::unique_ptr<BITMAPINFO> info = std::make_unique<BITMAPINFO>();
  std::vector<std::uint8_t> bits;
};

Dib make_header(int width, int height, int bit_count) {
  Dib d;
  BITMAPINFOHEADER& h = d.info->bmiHeader;
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = width;
  // A positive height means bottom-up storage; quadrant() and palette_dib both rely on it.
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bit_count);
  h.biCompression = BI_RGB;
  // Each row is padded to a multiple of 4 bytes, as DIBs require. 8 pixels of 24 bits are 192
  // bits, (192 + 31) / 32 = 6 and 6 * 4 = 24 bytes.
  const int stride = ((width * bit_count + 31) / 32) * 4;
  d.bits.assign(static_cast<std::size_t>(stride * height), 0);
  return d;
}

// Repeats the rounding of make_header, from the header's own fields. The two formulas must stay
// the same, or rows are written at offsets that don't fit the buffer.
std::size_t stride_of(const Dib& d) {
  const BITMAPINFOHEADER& h = d.info->bmiHeader;
  return static_cast<std::size_t>(((h.biWidth * h.biBitCount + 31) / 32) * 4);
}

Dib quadrants_dib(int bit_count) {
  Dib d = make_header(kSide, kSide, bit_count);
  if (bit_count == 8) {
    for (std::size_t i = 0; i < kQuadrants.size(); ++i) {
      // RGBQUAD stores blue, green, red, the reverse of COLORREF, hence the swapped getters.
      d.info->bmiColors[i] = RGBQUAD{GetBValue(kQuadrants[i]), GetGValue(kQuadrants[i]), GetRValue(kQuadrants[i]), 0};
    }
    // Left at 0, this would announce a full table of 256 colours for an 8-bit DIB.
    d.info->bmiHeader.biClrUsed = kQuadrants.size();
  }
  const std::size_t stride = stride_of(d);
  for (int row = 0; row < kSide; ++row) {
    for (int x = 0; x < kSide; ++x) {
      const COLORREF c = kQuadrants[static_cast<std::size_t>(quadrant(x, row))];
      std::uint8_t* p = d.bits.data() + static_cast<std::size_t>(row) * stride;
      if (bit_count == 8) {
        p[x] = static_cast<std::uint8_t>(quadrant(x, row));
      } else if (bit_count == 16) {
        // An uncompressed 16-bit DIB holds 5 bits per colour with red highest. Yellow becomes (31
        // << 10) | (31 << 5) = 0x7FE0.
        const unsigned v = ((GetRValue(c) >> 3u) << 10u) | ((GetGValue(c) >> 3u) << 5u) | (GetBValue(c) >> 3u);
        // Low byte first, so yellow is stored as E0 7F.
        p[2 * x] = static_cast<std::uint8_t>(v & 0xFFu);
        p[2 * x + 1] = static_cast<std::uint8_t>(v >> 8u);
      } else {
        // 24-bit pixels are stored blue, green, red.
        p[3 * x] = GetBValue(c);
        p[3 * x + 1] = GetGValue(c);
        p[3 * x + 2] = GetRValue(c);
      }
    }
  }
  return d;
}

// 16 x 2 pixels whose values are palette indexes 0..31 (the first row shown on top), with a
// colour table of WORD indexes into the selected palette.
Dib palette_dib() {
  Dib d = make_header(16, 2, 8);
  auto* indexes = reinterpret_cast<std::uint8_t*>(d.info->bmiColors);
  for (int i = 0; i < kPaletteSize; ++i) {
    // With DIB_PAL_COLORS the table holds 16-bit palette indexes, low byte first. Entry i is i
    // itself, so a pixel's value is also its palette index.
    indexes[2 * i] = static_cast<std::uint8_t>(i);
    indexes[2 * i + 1] = 0;
  }
  d.info->bmiHeader.biClrUsed = kPaletteSize;
  const std::size_t stride = stride_of(d);
  for (int x = 0; x < 16; ++x) {
    // Bottom-up storage puts the top row second, one stride into the buffer: it gets 0..15 and the
    // bottom row 16..31.
    d.bits[stride + static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(x);        // top row
    d.bits[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(16 + x);            // bottom row
  }
  return d;
}

HPALETTE create_palette() {
  // A LOGPALETTE is followed by its entries; build it in a byte block of the right size.
  std::vector<std::uint8_t> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * kPaletteSize);
  auto* lp = new (block.data()) LOGPALETTE{};
  lp->palVersion = 0x300;
  lp->palNumEntries = kPaletteSize;
  auto* entries = reinterpret_cast<PALETTEENTRY*>(block.data() + offsetof(LOGPALETTE, palPalEntry));
  // LOGPALETTE declares a single entry, so the rest are written through a pointer into the block
  // behind it.
  for (int i = 0; i < kPaletteSize; ++i) entries[i] = palette_entry(i);
  return CreatePalette(lp);
}

// Stretches the whole bitmap over the rectangle. `use` says whether the colour table holds colours
// or palette indexes and must suit how the Dib was built.
void stretch(HDC dc, const RECT& to, const Dib& d, UINT use) {
  StretchDIBits(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, 0, 0, d.info->bmiHeader.biWidth,
                d.info->bmiHeader.biHeight, d.bits.data(), d.info.get(), use, SRCCOPY);
}

void label(HDC dc, int x, int y, const char* text) { TextOut(dc, x, y, text, -1); }

void paint(HWND hwnd, HPALETTE palette) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  label(dc, 8, 4, "Palette (DIB_PAL_COLORS)");
  // The strip's indexes refer to the palette selected in the DC, so it is selected and realized
  // before the stretch and the old one put back afterwards.
  HPALETTE old_palette = SelectPalette(dc, palette, FALSE);
  RealizePalette(dc);
  static const Dib strip = palette_dib();
  stretch(dc, kPaletteStrip, strip, DIB_PAL_COLORS);
  SelectPalette(dc, old_palette, FALSE);

  label(dc, 8, 56, "8-bit");
  label(dc, 80, 56, "16-bit");
  label(dc, 152, 56, "24-bit");
  static const Dib d8 = quadrants_dib(8);
  static const Dib d16 = quadrants_dib(16);
  static const Dib d24 = quadrants_dib(24);
  stretch(dc, kDib8, d8, DIB_RGB_COLORS);
  stretch(dc, kDib16, d16, DIB_RGB_COLORS);
  stretch(dc, kDib24, d24, DIB_RGB_COLORS);

  struct Face {
    const char* name;
    int height;
    int weight;
  };
  // A negative height asks for that character height in pixels, without the internal leading.
  static constexpr Face kFaces[] = {{"Times New Roman", -16, FW_NORMAL}, {"Arial", -14, FW_BOLD}, {"Courier New", -13, FW_NORMAL}};
  int y = 134;
  for (const Face& f : kFaces) {
    HFONT font = CreateFont(f.height, 0, 0, 0, f.weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, f.name);
    HFONT old = SelectObject(dc, font);
    std::string line = std::string(f.name) + ": The quick brown fox";
    TextOut(dc, 8, y, line.c_str(), static_cast<int>(line.size()));
    // Moves down by the character height plus 6: the lines start at 134, 156 and 176.
    y += -f.height + 6;
    // The old font goes back first, because a font must not be deleted while it is selected in a
    // DC.
    SelectObject(dc, old);
    DeleteObject(font);
  }
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK canvas_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Shared by all windows of this class; the null test in WM_CREATE keeps a second canvas from
  // creating another.
  static HPALETTE palette = nullptr;
  switch (message) {
    case WM_CREATE:
      if (palette == nullptr) palette = create_palette();
      return 0;
    case WM_PAINT:
      paint(hwnd, palette);
      return 0;
    case WM_PALETTECHANGED:
      // wParam names the window that caused the change. Repainting for its own change would
      // realize the palette again and could go round in a loop.
      if (reinterpret_cast<HWND>(wParam) != hwnd) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace

PALETTEENTRY palette_entry(int i) {
  // Hue around the circle in 32 steps, full saturation.
  const int segment = i / 6 % 6;
  const int step = i % 6;
  // Steps 0..5 give 0, 51, 102, 153, 204, 255. For i = 8 the segment is 1 and the step 2, so up =
  // 102, down = 153 and the colour is (153, 255, 0).
  const auto up = static_cast<BYTE>(step * 255 / 5);
  const auto down = static_cast<BYTE>(255 - up);
  // The five segments of six steps use up 0..29. The last two entries are black (30) and white
  // (31).
  if (i >= 30) return PALETTEENTRY{static_cast<BYTE>(i == 30 ? 0 : 255), static_cast<BYTE>(i == 30 ? 0 : 255),
                                   static_cast<BYTE>(i == 30 ? 0 : 255), 0};
  switch (segment) {
    case 0: return PALETTEENTRY{255, up, 0, 0};
    case 1: return PALETTEENTRY{down, 255, 0, 0};
    case 2: return PALETTEENTRY{0, 255, up, 0};
    case 3: return PALETTEENTRY{0, down, 255, 0};
    // Segment 4 runs from blue to magenta and ends the hues at i = 29 with (255, 0, 255).
    default: return PALETTEENTRY{up, 0, 255, 0};
  }
}

// No background brush is set, since paint fills the whole client area itself. Returns false when
// the class can't be registered.
bool register_canvas_class(HINSTANCE instance) {
  WNDCLASS wc{};
  wc.lpfnWndProc = &canvas_proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kCanvasClass;
  return RegisterClass(&wc) != 0;
}

}  // namespace orv::gallery
