// The frame painters against the calls they stand for: each step of the input does the same to
// two surfaces, except that one is painted through FramePainter / ScaledFramePainter and the
// other through SetDIBitsToDevice / StretchDIBits, and after every step both must hold the same
// pixels. Between paints the frame changes, its colours change, the clip changes, something else
// draws, the context moves or the surface takes a new size.
#include <platform/frame_painter.h>
#include <platform/gdi.h>
#include <platform/gdi_surface.h>
#include <platform/scaled_frame_painter.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using orv::gdi::Rect;
using orv::gdi::Region;
using orv::gdi::Surface;

constexpr int kMaxSteps = 32;

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  // A value in [low, high].
  int in(int low, int high) { return low + byte() % (high - low + 1); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// An 8-bit DIB with its rows padded to 4 bytes; the table lies directly behind the header.
struct Picture {
  std::vector<std::uint8_t> info = std::vector<std::uint8_t>(sizeof(BITMAPINFOHEADER) + 1024);
  std::vector<std::uint8_t> rows;
  int width = 0;
  int height = 0;
  int stride = 0;
  bool top_down = false;
  bool indexed = false;

  void make(Input& in) {
    width = in.in(1, 40);
    height = in.in(1, 30);
    stride = (width + 3) / 4 * 4;
    const std::uint8_t flags = in.byte();
    top_down = (flags & 1) != 0;
    indexed = (flags & 2) != 0;
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = top_down ? -height : height;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biCompression = BI_RGB;
    h.biClrUsed = (flags & 4) != 0 ? static_cast<DWORD>(in.in(1, 255)) : 0;
    std::memcpy(info.data(), &h, sizeof h);
    std::uint8_t* table = info.data() + sizeof h;
    for (int i = 0; i < 256; ++i) {
      if (indexed) {
        const auto index = static_cast<WORD>((i * 37 + flags) & 0xFF);
        std::memcpy(table + 2 * i, &index, sizeof index);
      } else {
        table[4 * i] = static_cast<std::uint8_t>(i);
        table[4 * i + 1] = static_cast<std::uint8_t>(i * 5 + flags);
        table[4 * i + 2] = static_cast<std::uint8_t>(255 - i);
        table[4 * i + 3] = 0;
      }
    }
    rows.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), 0);
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>(i * 7 + flags);
  }
  const BITMAPINFO* header() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
  UINT colours() const { return indexed ? DIB_PAL_COLORS : DIB_RGB_COLORS; }
  // Pixel (x, y) counted from the top.
  std::uint8_t& at(int x, int y) {
    const int row = top_down ? y : height - 1 - y;
    return rows[static_cast<std::size_t>(row) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(x)];
  }
};

HPALETTE make_palette() {
  std::vector<std::uint8_t> block(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
  auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
  log->palVersion = 0x300;
  log->palNumEntries = 256;
  for (int i = 0; i < 256; ++i) {
    const PALETTEENTRY e{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 3), 0};
    std::memcpy(block.data() + offsetof(LOGPALETTE, palPalEntry) + static_cast<std::size_t>(i) * sizeof e, &e,
                sizeof e);
  }
  return CreatePalette(log);
}

// One surface with its window context and palette.
struct Side {
  Surface surface;
  HDC dc = nullptr;
  HPALETTE palette = nullptr;

  Side(int width, int height, POINT origin, const Rect& visible) : surface(width, height) {
    surface.fill(0x123456);
    dc = orv::gdi::create_window_dc(&surface, origin, Region(visible));
    palette = make_palette();
    SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
  }
  ~Side() {
    orv::gdi::destroy_window_dc(dc);
    DeleteObject(palette);
  }
  Side(const Side&) = delete;
  Side& operator=(const Side&) = delete;
};

// The surface painted through the painters and the one painted through the plain calls.
struct Pair {
  Side painted;
  Side expected;
  Pair(int width, int height, POINT origin, const Rect& visible)
      : painted(width, height, origin, visible), expected(width, height, origin, visible) {}
  template <class F>
  void both(F&& f) {
    f(painted);
    f(expected);
  }
};

// A StretchDIBits placement: destination x, y, width, height and the source's width and height.
struct Stretch {
  int x;
  int y;
  int width;
  int height;
  int source_width;
  int source_height;
};

Rect random_rect(Input& in, int low, int high) {
  const int left = in.in(low, high);
  const int top = in.in(low, high);
  return {left, top, left + in.in(0, high - low), top + in.in(0, high - low)};
}

std::string describe(const Rect& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

std::string describe(const Picture& p) {
  return "picture " + std::to_string(p.width) + "x" + std::to_string(p.height) + (p.top_down ? " top-down" : "") +
         (p.indexed ? " palette indices" : "") + "\n";
}

void select_clip(HDC dc, const std::vector<Rect>& rects) {
  if (rects.empty()) {
    SelectClipRgn(dc, nullptr);
    return;
  }
  HRGN clip = CreateRectRgn(0, 0, 0, 0);
  for (const Rect& r : rects) {
    HRGN part = CreateRectRgn(r.left, r.top, r.right, r.bottom);
    CombineRgn(clip, clip, part, RGN_OR);
    DeleteObject(part);
  }
  SelectClipRgn(dc, clip);
  DeleteObject(clip);
}

void compare(const Pair& pair, int index, const std::string& log) {
  const Surface& a = pair.painted.surface;
  const Surface& b = pair.expected.surface;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.at(x, y) == b.at(x, y)) continue;
      std::fprintf(stderr, "surface %d (%dx%d) differs at (%d,%d): painted %06x, expected %06x\nsteps:\n%s", index,
                   a.width(), a.height(), x, y, a.at(x, y), b.at(x, y), log.c_str());
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  std::vector<std::unique_ptr<Pair>> pairs;
  for (int i = 0; i < 2; ++i) {
    const int width = in.in(1, 64);
    const int height = in.in(1, 48);
    const POINT origin{in.in(-8, 16), in.in(-8, 16)};
    pairs.push_back(std::make_unique<Pair>(width, height, origin, Rect{0, 0, width, height}));
  }
  Picture picture;
  picture.make(in);
  orv::gdi::FramePainter unscaled;
  orv::gdi::ScaledFramePainter scaled;
  std::size_t active = 0;
  // The last placements, for paints again at the same place: only those take the painters' paths
  // that draw just what changed.
  Rect area{0, 0, picture.width, picture.height};
  Stretch stretch{0, 0, picture.width, picture.height, picture.width, picture.height};
  std::string log = describe(picture);
  for (int step = 0; step < kMaxSteps && !in.done(); ++step) {
    Pair& pair = *pairs[active];
    switch (in.byte() % 14) {
      case 0: {  // a block of the frame changes
        const Rect r = random_rect(in, 0, 40).intersect(Rect{0, 0, picture.width, picture.height});
        const std::uint8_t value = in.byte();
        for (int y = r.top; y < r.bottom; ++y) {
          for (int x = r.left; x < r.right; ++x) picture.at(x, y) = value;
        }
        log += "block " + describe(r) + " = " + std::to_string(value) + "\n";
        break;
      }
      case 1: {  // scattered pixels change
        const int count = in.in(1, 4);
        for (int i = 0; i < count; ++i) {
          const int x = in.in(0, picture.width - 1);
          const int y = in.in(0, picture.height - 1);
          const std::uint8_t value = in.byte();
          picture.at(x, y) = value;
          log += "pixel (" + std::to_string(x) + "," + std::to_string(y) + ") = " + std::to_string(value) + "\n";
        }
        break;
      }
      case 2:  // an unscaled paint of a rectangle of the frame
        area = random_rect(in, -8, 44);
        [[fallthrough]];
      case 13: {  // the same rectangle again
        const Rect wanted = area.intersect(Rect{0, 0, picture.width, picture.height});
        unscaled.paint(pair.painted.dc, RECT{area.left, area.top, area.right, area.bottom}, picture.header(),
                       picture.rows.data(), picture.colours());
        if (!wanted.empty()) {
          const int source_y = picture.top_down ? wanted.top : picture.height - wanted.bottom;
          SetDIBitsToDevice(pair.expected.dc, wanted.left, wanted.top, wanted.width(), wanted.height(), wanted.left,
                            source_y, 0, static_cast<UINT>(picture.height), picture.rows.data(), picture.header(),
                            picture.colours());
        }
        log += "paint " + describe(area) + " on " + std::to_string(active) + "\n";
        break;
      }
      case 3:  // a stretched paint, mirrored, shrunk or off the surface as it comes
        stretch.x = in.in(-40, 60);
        stretch.y = in.in(-40, 50);
        stretch.width = in.in(-70, 90);
        stretch.height = in.in(-70, 90);
        stretch.source_width = in.in(0, picture.width + 1);
        stretch.source_height = in.in(0, picture.height + 1);
        [[fallthrough]];
      case 11:
      case 12: {  // the same placement again
        const auto [x, y, width, height, source_width, source_height] = stretch;
        scaled.paint(pair.painted.dc, x, y, width, height, source_width, source_height, picture.header(),
                     picture.rows.data(), picture.colours());
        StretchDIBits(pair.expected.dc, x, y, width, height, 0, 0, source_width, source_height, picture.rows.data(),
                      picture.header(), picture.colours(), SRCCOPY);
        log += "stretch to " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x" +
               std::to_string(height) + " from " + std::to_string(source_width) + "x" + std::to_string(source_height) +
               " on " + std::to_string(active) + "\n";
        break;
      }
      case 4: {  // a clip of none, one or two rectangles
        std::vector<Rect> rects;
        const int count = in.in(0, 2);
        for (int i = 0; i < count; ++i) rects.push_back(random_rect(in, -10, 60));
        pair.both([&](Side& s) { select_clip(s.dc, rects); });
        log += "clip";
        for (const Rect& r : rects) log += " " + describe(r);
        log += "\n";
        break;
      }
      case 5: {  // other colours for some indices, in the table or the palette
        const int first = in.byte();
        const int count = in.in(1, 16);
        const std::uint8_t tint = in.byte();
        if (picture.indexed) {
          std::vector<PALETTEENTRY> entries(static_cast<std::size_t>(count), PALETTEENTRY{tint, 0x33, 0x99, 0});
          pair.both([&](Side& s) {
            SetPaletteEntries(s.palette, static_cast<UINT>(first), static_cast<UINT>(count), entries.data());
            RealizePalette(s.dc);
          });
        } else {
          for (int i = first; i < first + count && i < 256; ++i) {
            picture.info[sizeof(BITMAPINFOHEADER) + 4 * static_cast<std::size_t>(i) + 1] = tint;
          }
        }
        log += "colours " + std::to_string(first) + "+" + std::to_string(count) + " = " + std::to_string(tint) + "\n";
        break;
      }
      case 6: {  // something else draws
        const Rect r = random_rect(in, -10, 60);
        static constexpr DWORD kCodes[] = {BLACKNESS, WHITENESS, DSTINVERT};
        const DWORD code = kCodes[in.byte() % 3];
        pair.both([&](Side& s) { PatBlt(s.dc, r.left, r.top, r.width(), r.height(), code); });
        log += "draw " + describe(r) + " code " + std::to_string(code) + "\n";
        break;
      }
      case 7: {  // the context moves and sees another part of the surface
        const POINT origin{in.in(-16, 24), in.in(-16, 24)};
        const Rect visible = random_rect(in, -4, 64);
        pair.both([&](Side& s) { orv::gdi::set_window_dc_geometry(s.dc, origin, Region(visible)); });
        log += "move to " + std::to_string(origin.x) + "," + std::to_string(origin.y) + " seeing " + describe(visible) +
               "\n";
        break;
      }
      case 8: {  // the surface takes a new size, as a resized screen does
        const int width = in.in(1, 64);
        const int height = in.in(1, 48);
        const POINT origin{in.in(-8, 16), in.in(-8, 16)};
        pair.both([&](Side& s) {
          s.surface.resize(width, height);
          orv::gdi::set_window_dc_geometry(s.dc, origin, Region(s.surface.bounds()));
        });
        log +=
            "resize " + std::to_string(active) + " to " + std::to_string(width) + "x" + std::to_string(height) + "\n";
        break;
      }
      case 9:  // another picture
        picture.make(in);
        log += describe(picture);
        break;
      case 10:  // paints go to the other surface
        active = 1 - active;
        log += "switch to " + std::to_string(active) + "\n";
        break;
    }
    for (std::size_t i = 0; i < pairs.size(); ++i) compare(*pairs[i], static_cast<int>(i), log);
  }
  return 0;
}
