// What the GDI draws on, and the entry points the window system and the hosts use.
//
// A Surface is a block of 32-bit XRGB pixels (0x00RRGGBB; the top byte is always 0). The screen
// is one surface that the GDI owns; every bitmap has one of its own.
//
// Window contexts: the window system makes a context for a window with create_window_dc, giving
// the screen surface, the window's origin on it (client or window area) and the part of the
// screen the window may draw on (its visible region, in surface coordinates). When the window
// moves, is covered or is uncovered it calls set_window_dc_geometry; GetDC of a window without
// its own context calls reset_dc first so that the context starts from the defaults; it never
// calls DeleteDC on such a context (which fails) but destroy_window_dc.
//
// Palette realisation: a foreground RealizePalette in a window context calls the handler set with
// set_palette_realized_handler, where the window system can send WM_PALETTECHANGED.
#pragma once

#include <platform/gdi.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orv::gdi {

// A rectangle with exclusive right and bottom edges.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  constexpr int width() const { return right - left; }
  constexpr int height() const { return bottom - top; }
  constexpr bool empty() const { return right <= left || bottom <= top; }
  constexpr bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  constexpr Rect intersect(const Rect& o) const {
    Rect r{left > o.left ? left : o.left, top > o.top ? top : o.top,
           right < o.right ? right : o.right, bottom < o.bottom ? bottom : o.bottom};
    return r.empty() ? Rect{} : r;
  }
  constexpr Rect offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  constexpr bool operator==(const Rect&) const = default;
  static constexpr Rect from(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
};

// A set of pixels kept as disjoint rectangles.
class Region {
 public:
  Region() = default;
  explicit Region(const Rect& r);

  bool empty() const { return rects_.empty(); }
  const std::vector<Rect>& rects() const { return rects_; }
  Rect bounds() const;
  bool contains(int x, int y) const;
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int kind() const;
  // Same pixels, whatever the split into rectangles.
  bool same_pixels(const Region& other) const;

  Region& intersect(const Rect& r);
  Region& intersect(const Region& r);
  Region& subtract(const Rect& r);
  Region& subtract(const Region& r);
  Region& unite(const Rect& r);
  Region& unite(const Region& r);
  Region& exclusive_or(const Region& r);
  Region& offset(int dx, int dy);

 private:
  std::vector<Rect> rects_;
};

class Surface {
 public:
  Surface() = default;
  // Black pixels; sizes below 0 count as 0.
  Surface(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  Rect bounds() const { return {0, 0, width_, height_}; }
  // Drawing through any context never leaves this rectangle (the whole surface by default).
  // Contexts take it when they are made or given new geometry.
  const Rect& clip() const { return clip_; }
  void set_clip(const Rect& clip) { clip_ = clip.intersect(bounds()); }

  // Every writable access counts as a write (see writes()).
  std::uint32_t* row(int y) {
    ++writes_;
    return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
  }
  const std::uint32_t* row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_); }
  std::span<std::uint32_t> pixels() {
    ++writes_;
    return pixels_;
  }
  std::span<const std::uint32_t> pixels() const { return pixels_; }
  // 0 outside the surface.
  std::uint32_t at(int x, int y) const { return bounds().contains(x, y) ? row(y)[x] : 0u; }
  void fill(std::uint32_t xrgb);
  // Changes the size; the pixels become black.
  void resize(int width, int height);
  // Grows with every writable access to the pixels: while it stands still, nothing has drawn.
  std::uint64_t writes() const { return writes_; }

 private:
  std::uint64_t writes_ = 0;
  int width_ = 0;
  int height_ = 0;
  Rect clip_{};
  std::vector<std::uint32_t> pixels_;
};

constexpr std::uint32_t xrgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) | b;
}
// A plain RGB COLORREF as an XRGB pixel and back.
constexpr std::uint32_t xrgb_of(COLORREF c) { return xrgb(GetRValue(c), GetGValue(c), GetBValue(c)); }
constexpr COLORREF colorref_of(std::uint32_t p) {
  return RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
}

// ---- The screen (1024 x 768 until a host says otherwise)
Surface& screen();
// The pixels of a region object, or nothing for a handle that is not one.
std::optional<Region> region_pixels(HRGN region);
void set_screen_size(int width, int height);

// ---- Window contexts (see the top of this file)
HDC create_window_dc(Surface* surface, POINT origin, const Region& visible);
void set_window_dc_geometry(HDC dc, POINT origin, const Region& visible);
void reset_dc(HDC dc);
BOOL destroy_window_dc(HDC dc);
using PaletteRealizedHandler = std::function<void(HDC dc, HPALETTE palette)>;
void set_palette_realized_handler(PaletteRealizedHandler handler);
// DrawFocusRect on a context of the screen surface calls this with the rectangle in screen
// coordinates (outside the GDI lock): the window system shows such outlines on the host's screen.
using FocusRectHandler = std::function<void(HDC dc, const Rect& screen_rect)>;
void set_focus_rect_handler(FocusRectHandler handler);

// The surface a context draws on (the selected bitmap's for a memory context), or null.
Surface* dc_surface(HDC dc);
// A bitmap's pixels, or null.
const Surface* bitmap_surface(HBITMAP bitmap);

// ---- Bitmap resources
// Registers a bitmap resource of `instance` under a name (compared ignoring case) or a
// MAKEINTRESOURCE number: a packed DIB (BITMAPINFOHEADER, colour table, rows) or a whole .bmp
// file. The bytes are copied. Returns false when the bytes are not a DIB this GDI can draw.
bool register_bitmap_resource(HINSTANCE instance, LPCSTR name, std::span<const std::uint8_t> dib);

// Registers an icon resource: an .ico file (the image nearest 32 x 32 is used) or one icon
// image (a DIB of twice the icon's height: the picture, then a 1-bit mask). Copied; false when
// the bytes are not an icon.
bool register_icon_resource(HINSTANCE instance, LPCSTR name, std::span<const std::uint8_t> icon);
// An icon's picture and mask (black = opaque), or null.
const Surface* icon_picture(HICON icon);
const Surface* icon_mask(HICON icon);

// ---- PNG
std::vector<std::uint8_t> encode_png(const Surface& surface);
bool write_png(const Surface& surface, const std::string& path);
std::optional<Surface> decode_png(std::span<const std::uint8_t> png);
std::optional<Surface> read_png(const std::string& path);

// ---- Fonts
// The font file the font mapper chooses for `font` (empty when none is installed).
std::string font_file_for(const LOGFONT& font);

}  // namespace orv::gdi
