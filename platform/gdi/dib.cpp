// Device-independent bitmaps: decoding rows, SetDIBitsToDevice, StretchDIBits, CreateDIBitmap,
// and bitmap resources for LoadBitmap.
#include "gdi/dib.h"

#include <base/byte_reader.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace orv::gdi {
namespace {

// Decodes device-independent bitmaps into 32-bit pixels and draws them or turns them into bitmap
// objects. A DibView holds the checked header values, a colour table already converted to pixels,
// and a borrowed pointer to the rows, which are decoded only when asked for; the row data must
// therefore outlive the view. from_info works from the caller's pointers, while from_packed and
// from_parts check every length. SetDIBitsToDevice goes through copy_rows, StretchDIBits through
// transfer or pattern_rect, and CreateDIBitmap and LoadBitmap decode the whole picture into a new
// bitmap.
constexpr int kMaxSide = 16384;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kFileHeaderSize = 14;

// Entries in the colour table: biClrUsed, or all the depth can address; none above 8 bits.
std::size_t count_table_entries(const BITMAPINFOHEADER& h) {
  // Deeper pixels hold their colour directly, but a table may still lie between header and rows,
  // and from_packed has to step over it.
  if (h.biBitCount > 8) return h.biClrUsed;
  const std::size_t full = std::size_t{1} << h.biBitCount;
  // The cut keeps the count within what an index can address: at 4 bits a biClrUsed of 200 becomes
  // 16.
  return h.biClrUsed == 0 ? full : std::min<std::size_t>(h.biClrUsed, full);
}

// 5-bit channels spread over 8 bits so that 31 becomes 255.
constexpr std::uint32_t expand5(std::uint32_t v) { return (v << 3) | (v >> 2); }

}  // namespace

// Both from_info and from_parts pass through here, so the later code can rely on a positive width
// and height, a supported depth and no compression.
bool DibView::init_header(const BITMAPINFOHEADER& h) {
  if (h.biSize < kInfoHeaderSize || h.biCompression != BI_RGB) return false;
  // The lower bound on the height is checked before the sign is dropped below, so the negation
  // cannot overflow.
  if (h.biWidth <= 0 || h.biWidth > kMaxSide || h.biHeight == 0 || h.biHeight < -kMaxSide || h.biHeight > kMaxSide) {
    return false;
  }
  // These are the depths read_memory_row can decode; a new one needs a case in both places.
  switch (h.biBitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
  }
  width_ = h.biWidth;
  // A negative height means the first row in memory is the top one: -100 is a top-down picture 100
  // rows high.
  top_down_ = h.biHeight < 0;
  height_ = top_down_ ? -h.biHeight : h.biHeight;
  bpp_ = h.biBitCount;
  stride_ = dib_stride(width_, bpp_);
  return true;
}

// `info` and `bits` come without lengths, so the caller must supply the whole colour table and
// every row that will be read. Only the table is copied; the rows stay the caller's.
std::optional<DibView> DibView::from_info(const BITMAPINFO* info, const void* bits, UINT color_use,
                                          const PaletteObject* palette) {
  if (!info || !bits || (color_use != DIB_RGB_COLORS && color_use != DIB_PAL_COLORS)) return std::nullopt;
  DibView view;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (!view.init_header(h)) return std::nullopt;
  view.bits_ = static_cast<const std::uint8_t*>(bits);
  if (view.bpp_ <= 8) {
    // The table follows the header's own stated size, so headers longer than 40 bytes work too.
    const auto* table = reinterpret_cast<const std::uint8_t*>(info) + h.biSize;
    const std::size_t n = table_entries(h);
    for (std::size_t i = 0; i < n; ++i) {
      if (color_use == DIB_RGB_COLORS) {
        const std::uint8_t* q = table + i * 4;
        // Table entries are stored blue, green, red and an unused byte.
        view.table_[i] = xrgb(q[2], q[1], q[0]);
      } else {
        // Indices into the context's palette; one past its end draws black.
        const std::uint16_t index = base::load_le16(table + i * 2);  // the caller's table, as the old GDI trusted it
        if (palette && index < palette->entries.size()) {
          const PALETTEENTRY& e = palette->entries[index];
          view.table_[i] = xrgb(e.peRed, e.peGreen, e.peBlue);
        }
      }
    }
  }
  return view;
}

// Reads the fields one by one as little-endian values, so the order of the reads below must follow
// the header's layout.
std::optional<BITMAPINFOHEADER> DibView::read_header(std::span<const std::uint8_t> bytes) {
  auto fields = base::ByteReader(bytes).sub(kInfoHeaderSize);
  if (!fields) return std::nullopt;
  // Every field is there: the reader holds exactly the header's 40 bytes.
  base::ByteReader& r = *fields;
  BITMAPINFOHEADER h{};
  h.biSize = *r.u32le();
  h.biWidth = static_cast<LONG>(*r.i32le());
  h.biHeight = static_cast<LONG>(*r.i32le());
  h.biPlanes = *r.u16le();
  h.biBitCount = *r.u16le();
  h.biCompression = *r.u32le();
  h.biSizeImage = *r.u32le();
  h.biXPelsPerMeter = static_cast<LONG>(*r.i32le());
  h.biYPelsPerMeter = static_cast<LONG>(*r.i32le());
  h.biClrUsed = *r.u32le();
  h.biClrImportant = *r.u32le();
  // With the header known to fit, from_packed can subtract its table offset from the total size
  // without wrapping below zero.
  if (h.biSize < kInfoHeaderSize || h.biSize > bytes.size()) return std::nullopt;
  return h;
}

std::size_t DibView::table_entries(const BITMAPINFOHEADER& h) { return count_table_entries(h); }

std::optional<DibView> DibView::from_parts(const BITMAPINFOHEADER& h, std::span<const std::uint8_t> table,
                                           std::span<const std::uint8_t> rows) {
  // init_header must come first: the checks below use the stride and height it sets.
  DibView view;
  if (!view.init_header(h)) return std::nullopt;
  const std::size_t entries = table_entries(h);
  // Dividing the size avoids overflow in entries * 4. This applies above 8 bits too, where
  // biClrUsed comes straight from the header.
  if (entries > table.size() / 4) return std::nullopt;
  // Counts whole rows: 1000 bytes at a stride of 300 hold 3, so a picture 4 rows high is refused.
  if (rows.size() / view.stride_ < static_cast<std::size_t>(view.height_)) return std::nullopt;
  if (view.bpp_ <= 8) {
    for (std::size_t i = 0; i < entries; ++i) view.table_[i] = xrgb(table[i * 4 + 2], table[i * 4 + 1], table[i * 4]);
  }
  view.bits_ = rows.data();
  return view;
}

// Takes a bitmap with or without the file header; lacking the 'BM' mark, the bytes must begin with
// the info header.
std::optional<DibView> DibView::from_packed(std::span<const std::uint8_t> bytes) {
  std::size_t base = 0;
  std::size_t bits_offset = 0;
  if (bytes.size() >= kFileHeaderSize && bytes[0] == 'B' && bytes[1] == 'M') {
    base = kFileHeaderSize;
    // This offset counts from the start of the file, not from the info header. Zero means it is
    // worked out from the table below.
    bits_offset = base::le32_at(bytes, 10).value_or(0);
  }
  auto h = read_header(bytes.subspan(base));
  if (!h) return std::nullopt;
  const std::size_t table_offset = base + h->biSize;
  // Cut to the bytes left so that subspan stays in range. A table shortened this way is then
  // refused by from_parts.
  const std::size_t table_size = std::min(table_entries(*h) * 4, bytes.size() - table_offset);
  // Rows are taken to follow the table directly: 256 entries after a bare 40-byte header put them
  // at 40 + 1024 = 1064.
  if (bits_offset == 0) bits_offset = table_offset + table_size;
  if (bits_offset > bytes.size()) return std::nullopt;
  return from_parts(*h, bytes.subspan(table_offset, table_size), bytes.subspan(bits_offset));
}

// `memory_row` counts in storage order, not from the top of the picture. No bounds are checked
// here: the row must be one that `bits_` holds, and x + count must not pass the width.
void DibView::read_memory_row(int memory_row, int x, int count, std::uint32_t* out) const {
  // `bits_` may start partway into the picture: with first_row_ at 20, row 25 is found 5 strides
  // in.
  const std::uint8_t* row = bits_ + static_cast<std::size_t>(memory_row - first_row_) * stride_;
  switch (bpp_) {
    case 1:
      for (int i = 0; i < count; ++i) {
        const int c = x + i;
        // The leftmost pixel is the highest bit: column 10 is bit 5 of byte 1.
        out[i] = table_[(row[c >> 3] >> (7 - (c & 7))) & 1];
      }
      break;
    case 4:
      for (int i = 0; i < count; ++i) {
        const int c = x + i;
        // Even columns sit in the high half of the byte: column 3 is the low half of byte 1.
        out[i] = table_[(row[c >> 1] >> ((c & 1) ? 0 : 4)) & 0x0F];
      }
      break;
    case 8: index_rows_.convert(table_, row + x, count, out); break;
    case 16: {
      const std::uint8_t* p = row + static_cast<std::size_t>(x) * 2;
      for (int i = 0; i < count; ++i, p += 2) {
        const std::uint32_t v = base::load_le16(p);  // inside the row, checked with the picture
        // Five bits each of red, green and blue from the top down, with the highest bit ignored:
        // 0x7C00 has red 31, which becomes 255, and gives 0x00FF0000.
        out[i] = (expand5((v >> 10) & 31) << 16) | (expand5((v >> 5) & 31) << 8) | expand5(v & 31);
      }
      break;
    }
    case 24: {
      const std::uint8_t* p = row + static_cast<std::size_t>(x) * 3;
      for (int i = 0; i < count; ++i, p += 3) out[i] = xrgb(p[2], p[1], p[0]);
      break;
    }
    case 32: {
      const std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
      // The fourth byte is not used.
      for (int i = 0; i < count; ++i, p += 4) out[i] = xrgb(p[2], p[1], p[0]);
      break;
    }
    default: break;
  }
}

namespace {

// The callbacks refer to `view`, so it must stay alive until the transfer is done.
RowSource dib_rows(const DibView& view) {
  RowSource src;
  src.width = view.width();
  src.height = view.height();
  // The argument order changes here: `read` takes x first, read_visible_row takes the row first.
  src.read = [&view](int x, int y, int count, std::uint32_t* out) { view.read_visible_row(y, x, count, out); };
  // An 8-bit picture also offers its raw index rows and colour table, beside the decoded pixels.
  if (view.bits_per_pixel() == 8) {
    src.indices = [&view](int y) { return view.visible_row_bytes(y); };
    src.table = view.colour_table().data();
  }
  return src;
}

// Keeps two cases apart: an operation without a pattern gives 0 and draws, while a null brush sets
// `skip` and nothing should be drawn.
std::optional<std::uint32_t> pattern_for(const DcObject& dc, std::uint8_t rop, bool& skip) {
  skip = false;
  if (!rop_uses_pattern(rop)) return 0u;
  auto brush = brush_pixel(dc, dc.state.brush);
  if (!brush) skip = true;
  return brush;
}

// Keyed by instance and resource name; callers hold the GDI lock.
ResourceTable& bitmap_resources() {
  static ResourceTable resources;
  return resources;
}

}  // namespace

// No stretch and no raster operation, so each row decodes straight into the surface.
void copy_rows(DcObject& dc, int x, int y, int width, int rows, const DibView& view, int source_x, int source_top) {
  Surface* surface = target_surface(dc);
  if (surface == nullptr) return;
  // The part of the picture the source rectangle covers, placed in device coordinates.
  const long long first_column = std::max<long long>(source_x, 0);
  // Source columns are cut to the picture, with the sum taken in 64 bits so a large width cannot
  // overflow.
  const long long last_column = std::min<long long>(static_cast<long long>(source_x) + width, view.width());
  if (first_column >= last_column) return;
  // Columns cut off on the left move the destination right by as many: source_x = -5 with x = 10
  // starts drawing at 15, plus the origin.
  const long long left = static_cast<long long>(x) + dc.origin.x + (first_column - source_x);
  const long long top = static_cast<long long>(y) + dc.origin.y;
  const Rect bounds = dc.effective_clip.bounds();
  // Clamping to the clip's bounds makes the 64-bit edges fit an int and loses nothing, since
  // pixels outside the clip are not drawn.
  const Rect placed{static_cast<int>(std::clamp<long long>(left, bounds.left, bounds.right)),
                    static_cast<int>(std::clamp<long long>(top, bounds.top, bounds.bottom)),
                    static_cast<int>(std::clamp<long long>(left + (last_column - first_column), bounds.left, bounds.right)),
                    static_cast<int>(std::clamp<long long>(top + rows, bounds.top, bounds.bottom))};
  for (const Rect& clip : dc.effective_clip.rects()) {
    const Rect r = placed.intersect(clip);
    if (r.empty()) continue;
    // Measured from the uncut `left`, so clipping does not shift the picture: with left = -20 and
    // r.left = 0, reading starts 20 columns in.
    const int column = static_cast<int>(first_column + (r.left - left));
    for (int dy = r.top; dy < r.bottom; ++dy) {
      // Only columns were cut to the picture, so the caller must pass a source_top and row count
      // that lie inside it.
      view.read_visible_row(source_top + static_cast<int>(dy - top), column, r.width(), surface->row(dy) + r.left);
    }
  }
}

namespace {

// The surface must be at least as large as the picture. CreateDIBitmap checks this, and LoadBitmap
// creates the bitmap at the view's size.
void decode_into(const DibView& view, Surface& surface) {
  for (int y = 0; y < view.height(); ++y) view.read_visible_row(y, 0, view.width(), surface.row(y));
}

}  // namespace

bool register_bitmap_resource(HINSTANCE instance, LPCSTR name, std::span<const std::uint8_t> dib) {
  // Data that cannot be decoded is refused here, before the lock is taken, because the check
  // touches only the caller's bytes.
  if (!name || !DibView::from_packed(dib)) return false;
  Lock lock(gdi_mutex());
  // Keeps its own copy of the bytes. Registering the same instance and name again replaces the
  // earlier entry.
  bitmap_resources()[{instance, resource_name(name)}] = std::vector<std::uint8_t>(dib.begin(), dib.end());
  return true;
}

}  // namespace orv::gdi

using namespace orv::gdi;

// Draws the part of a picture held in one band of scan lines, so a caller can send a large picture
// piece by piece. The result is the number of rows used from this band, whether or not clipping
// hides them.
int SetDIBitsToDevice(HDC dc, int x, int y, int width, int height, int source_x, int source_y, UINT start_scan,
                      UINT scan_lines, LPCVOID bits, const BITMAPINFO* info, UINT color_use) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  if (!d || width <= 0 || height <= 0) return 0;
  auto view = DibView::from_info(info, bits, color_use, selected_palette(*d));
  if (!view) return 0;
  // `bits` points at row start_scan, not at row 0 of the picture.
  view->set_first_memory_row(static_cast<int>(start_scan));
  const long long total = view->height();
  const long long band0 = std::min<long long>(start_scan, total);
  // The band is cut to the picture: 10 lines from 20 in a picture of 25 rows give 20 to 25.
  const long long band1 = std::min<long long>(static_cast<long long>(start_scan) + scan_lines, total);
  // The source rectangle in memory rows, cut to the band that `bits` holds.
  const long long m0 = std::max<long long>(source_y, band0);
  const long long m1 = std::min<long long>(static_cast<long long>(source_y) + height, band1);
  // The band holds none of the wanted rows, so there is nothing to draw.
  if (m0 >= m1) return 0;
  const int rows = static_cast<int>(m1 - m0);
  int dest_y = 0;
  int visible_top = 0;
  if (view->top_down()) {
    // Rows missing above the band push the output down: with source_y = 5 and a band from 20,
    // drawing starts 15 rows below y.
    dest_y = y + static_cast<int>(m0 - source_y);
    visible_top = static_cast<int>(m0);
  } else {
    // Bottom-up: the last memory row of the rectangle is its top row on the device.
    dest_y = y + static_cast<int>(static_cast<long long>(source_y) + height - m1);
    // Turns the last memory row into a row counted from the top. For 25 rows drawn whole with a
    // band of 10 to 20, the band's top is visible row 5 and lands at y + 5.
    visible_top = static_cast<int>(total - m1);
  }
  copy_rows(*d, x, dest_y, width, rows, *view, source_x, visible_top);
  return rows;
}

int StretchDIBits(HDC dc, int x, int y, int width, int height, int source_x, int source_y, int source_width,
                  int source_height, LPCVOID bits, const BITMAPINFO* info, UINT color_use, DWORD code) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  if (!d) return 0;
  // The picture must be valid even when the raster operation turns out not to read it.
  auto view = DibView::from_info(info, bits, color_use, selected_palette(*d));
  if (!view) return 0;
  const std::uint8_t rop = rop_index(code);
  bool skip = false;
  const auto pattern = pattern_for(*d, rop, skip);
  // A null brush paints nothing, yet the call reports success with the full row count.
  if (skip) return std::abs(source_height);
  int top = source_y;
  if (!view->top_down()) {
    // Source rows count from the bottom of a bottom-up picture.
    const int high = std::max(source_y, source_y + source_height);
    // With a height of 100, source_y = 10 and 20 rows, `high` is 30 and the rectangle's top is
    // visible row 70.
    top = view->height() - high;
    // A negative height starts at the other edge: source_y = 30 with -20 rows also gives 70, then
    // 90, from where transfer runs back up to 70.
    if (source_height < 0) top -= source_height;
  }
  if (rop_uses_source(rop)) {
    transfer(*d, x, y, width, height, dib_rows(*view), source_x, top, source_width, source_height,
             pattern.value_or(0u), rop);
  } else {
    // Negative sizes are put in order here: x = 50 with a width of -20 covers 30 to 50.
    pattern_rect(*d, Rect{std::min(x, x + width), std::min(y, y + height), std::max(x, x + width),
                          std::max(y, y + height)},
                 pattern.value_or(0u), rop);
  }
  return std::abs(source_height);
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, LPCVOID bits, const BITMAPINFO* info,
                       UINT color_use) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  if (!d || !header) return nullptr;
  // The size comes from `header` and the pixels from `info`. The sign of the height says only how
  // rows are stored, so it is dropped.
  const LONG h = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  BitmapObject* bitmap = nullptr;
  HBITMAP handle = create_bitmap_object(header->biWidth, h, false, &bitmap);
  // Without CBM_INIT, `bits` and `info` are not looked at and the bitmap is returned unfilled.
  if (!handle || !(init & CBM_INIT)) return handle;
  auto view = DibView::from_info(info, bits, color_use, selected_palette(*d));
  // The two headers may disagree, and decode_into writes as many pixels as the view has, so the
  // sizes must match exactly.
  if (!view || view->width() != bitmap->surface.width() || view->height() != bitmap->surface.height()) {
    // The caller never sees this handle on failure, so the bitmap has to be deleted here.
    DeleteObject(handle);
    return nullptr;
  }
  decode_into(*view, bitmap->surface);
  return handle;
}

// Every successful call decodes a fresh bitmap with a handle of its own.
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
  if (!name) return nullptr;
  Lock lock(gdi_mutex());
  auto it = bitmap_resources().find({instance, resource_name(name)});
  if (it == bitmap_resources().end()) return nullptr;
  // The view reads from the stored bytes, so the lock must be held until decoding is finished.
  auto view = DibView::from_packed(it->second);
  if (!view) return nullptr;
  BitmapObject* bitmap = nullptr;
  // A 1-bit resource becomes a monochrome bitmap; any other depth becomes a colour one.
  HBITMAP handle = create_bitmap_object(view->width(), view->height(), view->bits_per_pixel() == 1, &bitmap);
  if (handle) decode_into(*view, bitmap->surface);
  return handle;
}
