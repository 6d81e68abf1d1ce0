// Icons: a colour picture over a mask, from .ico resources or drawn for the system icons.
#include <base/byte_reader.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "gdi/dib.h"
#include "gdi/gdi_internal.h"

namespace orv::gdi {
namespace {

// Decodes, draws and frees icons, each held as a picture surface and a mask surface.
// register_icon_resource decodes the bytes only to check them and stores a copy; LoadIcon decodes
// that copy again for each call, or draws a system icon once and shares it. Either way add_icon
// puts the result in the handle table, where DrawIcon and DestroyIcon find it. The resource map
// and the handle table are used only with the GDI mutex held.
constexpr int kIconSize = 32;
constexpr std::uint32_t kBlack = 0;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// The mask keeps the destination where it is white and clears it where it is black; the picture is
// then XORed in. A transparent pixel therefore needs a black picture pixel, as any other colour
// would alter what lies beneath.
struct IconImage {
  Surface picture;
  Surface mask;
};

// One icon image: a header of twice the icon's height, the colour table, the picture rows and
// the 1-bit mask rows (1 = transparent).
std::optional<IconImage> read_image(std::span<const std::uint8_t> bytes) {
  auto h = DibView::read_header(bytes);
  // The height counts picture and mask together, so it must be positive and even: 64 means a
  // 32-row icon.
  if (!h || h->biHeight <= 0 || h->biHeight % 2 != 0) return std::nullopt;
  BITMAPINFOHEADER picture_header = *h;
  picture_header.biHeight = h->biHeight / 2;
  const std::size_t table_size = DibView::table_entries(picture_header) * 4;
  if (table_size > bytes.size() - h->biSize) return std::nullopt;
  // The table starts after biSize bytes, so headers longer than the basic one are stepped over
  // whole.
  const auto table = bytes.subspan(h->biSize, table_size);
  const auto rows = bytes.subspan(h->biSize + table_size);
  auto picture = DibView::from_parts(picture_header, table, rows);
  if (!picture) return std::nullopt;
  // The mask rows follow the picture rows directly. A 32 x 32 picture at 4 bits has a 16-byte
  // stride, so its mask starts 512 bytes in.
  const std::size_t picture_bytes = picture->stride() * static_cast<std::size_t>(picture->height());
  BITMAPINFOHEADER mask_header = picture_header;
  mask_header.biBitCount = 1;
  // The copied header still describes the picture's colours; the count must be 2 to agree with
  // kMaskTable.
  mask_header.biClrUsed = 2;
  static constexpr std::uint8_t kMaskTable[] = {0, 0, 0, 0, 255, 255, 255, 0};
  auto mask = DibView::from_parts(mask_header, kMaskTable, rows.subspan(picture_bytes));
  if (!mask) return std::nullopt;
  IconImage image{Surface(picture->width(), picture->height()), Surface(mask->width(), mask->height())};
  for (int y = 0; y < picture->height(); ++y) {
    picture->read_visible_row(y, 0, picture->width(), image.picture.row(y));
    mask->read_visible_row(y, 0, mask->width(), image.mask.row(y));
  }
  return image;
}

// An .ico file: the image closest to 32 x 32; or a single image.
std::optional<IconImage> read_icon(std::span<const std::uint8_t> bytes) {
  const auto reserved = base::le16_at(bytes, 0);
  const auto type = base::le16_at(bytes, 2);
  const auto entries = base::le16_at(bytes, 4);
  // A bare image starts with its header size, such as 40, so its first field is not 0 and it falls
  // through to read_image. Testing `entries` is enough, as the other two fields lie before it.
  if (entries && *reserved == 0 && *type == 1) {
    const std::size_t count = *entries;
    // The directory has 6 bytes of header and 16 per entry, so 38 bytes hold at most (38 - 6) / 16
    // = 2 entries.
    if (count == 0 || (bytes.size() - 6) / 16 < count) return std::nullopt;
    std::size_t best = 0;
    int best_distance = -1;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t* e = bytes.data() + 6 + i * 16;
      // The width is a single byte, in which 0 stands for 256.
      const int w = e[0] == 0 ? 256 : e[0];
      const int distance = std::abs(w - kIconSize);
      // Only width counts, and the strict comparison keeps the earlier entry on a tie, as between
      // 16 and 48.
      if (best_distance < 0 || distance < best_distance) {
        best = i;
        best_distance = distance;
      }
    }
    const std::size_t entry = 6 + best * 16;
    const std::size_t size = base::le32_at(bytes, entry + 8).value_or(0);
    const std::size_t offset = base::le32_at(bytes, entry + 12).value_or(0);
    // Comparing with the bytes left after `offset` avoids a sum that could wrap around.
    if (offset > bytes.size() || size > bytes.size() - offset) return std::nullopt;
    return read_image(bytes.subspan(offset, size));
  }
  return read_image(bytes);
}

// The system icons, drawn: a stop sign, a question, an exclamation, an information sign and
// the application's window.
IconImage system_icon(int id) {
  IconImage icon{Surface(kIconSize, kIconSize), Surface(kIconSize, kIconSize)};
  // Everything starts transparent; `put` makes each pixel it draws opaque.
  icon.mask.fill(kWhite);
  auto put = [&](int x, int y, std::uint32_t c) {
    if (x < 0 || y < 0 || x >= kIconSize || y >= kIconSize) return;
    icon.picture.row(y)[x] = c;
    icon.mask.row(y)[x] = kBlack;
  };
  auto disc = [&](std::uint32_t fill, std::uint32_t edge) {
    for (int y = 0; y < kIconSize; ++y) {
      for (int x = 0; x < kIconSize; ++x) {
        // The centre lies between pixels 15 and 16, which keeps the disc symmetrical. On row 15, x
        // = 2 is 13.51 away and gets the edge colour, while x = 3 is 12.51 away and gets the fill.
        const double d = std::hypot(x - 15.5, y - 15.5);
        if (d <= 14.5) put(x, y, d > 13.2 ? edge : fill);
      }
    }
  };
  // The right and bottom bounds are exclusive.
  auto block = [&](int l, int t, int r, int b, std::uint32_t c) {
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) put(x, y, c);
  };
  switch (id) {
    case 32513:  // hand: a red disc with a white cross
      disc(0xFF0000, kBlack);
      // Each step puts a 3 x 3 block on both diagonals. At i = 8 they cover columns 7 to 9 and 22
      // to 24, mirrored about 15.5.
      for (int i = 8; i < 24; ++i) {
        block(i - 1, i - 1, i + 2, i + 2, kWhite);
        block(30 - i, i - 1, 33 - i, i + 2, kWhite);
      }
      break;
    case 32514:  // question: a white bubble with a blue mark
      disc(kWhite, kBlack);
      block(12, 7, 20, 10, 0x0000FF);
      block(18, 9, 21, 15, 0x0000FF);
      block(15, 14, 19, 17, 0x0000FF);
      block(15, 16, 18, 20, 0x0000FF);
      block(15, 22, 18, 25, 0x0000FF);
      break;
    case 32515:  // exclamation: a yellow triangle with a black mark
      for (int y = 3; y < 30; ++y) {
        // Widens by one pixel a side every two rows: half is 1 at y = 3 and 14 at y = 29, where
        // the base spans columns 2 to 29.
        const int half = (y - 3) / 2 + 1;
        for (int x = 16 - half; x < 16 + half; ++x) put(x, y, (y == 29 || x == 16 - half || x == 15 + half) ? kBlack : 0xFFFF00);
      }
      block(14, 11, 18, 22, kBlack);
      block(14, 24, 18, 27, kBlack);
      break;
    case 32516:  // asterisk: a white bubble with a blue "i"
      disc(kWhite, kBlack);
      block(14, 7, 18, 11, 0x0000FF);
      block(12, 13, 18, 16, 0x0000FF);
      block(14, 13, 18, 24, 0x0000FF);
      block(12, 22, 20, 25, 0x0000FF);
      break;
    default:  // application: a window with a caption
      // Each block paints over the last, so the smaller white one leaves a one-pixel black frame.
      block(2, 4, 30, 28, kBlack);
      block(3, 5, 29, 27, kWhite);
      block(3, 5, 29, 10, 0x000080);
      break;
  }
  return icon;
}

ResourceTable& icon_resources() {
  static ResourceTable resources;
  return resources;
}

HICON add_icon(IconImage image) {
  auto icon = std::make_unique<IconObject>();
  icon->picture = std::move(image.picture);
  icon->mask = std::move(image.mask);
  return reinterpret_cast<HICON>(add_object(std::move(icon)));
}

}  // namespace

bool register_icon_resource(HINSTANCE instance, LPCSTR name, std::span<const std::uint8_t> bytes) {
  // Decoding here refuses bad bytes at registration; it touches no shared state, so it runs before
  // the lock.
  if (!name || !read_icon(bytes)) return false;
  Lock lock(gdi_mutex());
  // Registering the same instance and name again replaces the earlier bytes. Icons already loaded
  // hold their own surfaces and do not change.
  icon_resources()[{instance, resource_name(name)}] = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  return true;
}

// The pointer leads into the icon's own record, so it must not be used once the icon is gone.
const Surface* icon_picture(HICON icon) {
  Lock lock(gdi_mutex());
  const auto* o = find<IconObject>(icon, Kind::icon);
  return o ? &o->picture : nullptr;
}

const Surface* icon_mask(HICON icon) {
  Lock lock(gdi_mutex());
  const auto* o = find<IconObject>(icon, Kind::icon);
  return o ? &o->mask : nullptr;
}

}  // namespace orv::gdi

using namespace orv::gdi;

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
  if (!name) return nullptr;
  Lock lock(gdi_mutex());
  if (!instance) {
    // Without an instance the name is an integer identifier carried in the pointer, so it must not
    // be read as text.
    const auto id = reinterpret_cast<std::uintptr_t>(name);
    if (id < 32512 || id > 32516) return nullptr;
    // Each system icon is made once and shared, as the old ones were.
    static std::map<std::uintptr_t, HICON> shared;
    HICON& icon = shared[id];
    // True on the first request, when the map has just created a null handle, and also if the
    // stored handle no longer resolves.
    if (!find<IconObject>(icon, Kind::icon)) {
      icon = add_icon(system_icon(static_cast<int>(id)));
      // DestroyIcon reports success for a stock icon but leaves it in place, so one caller cannot
      // remove it for the others.
      find_object(icon)->stock = true;
    }
    return icon;
  }
  auto it = icon_resources().find({instance, resource_name(name)});
  if (it == icon_resources().end()) return nullptr;
  // Each call makes a new icon with its own handle, for the caller to destroy.
  auto image = read_icon(it->second);
  return image ? add_icon(std::move(*image)) : nullptr;
}

BOOL DestroyIcon(HICON icon) {
  Lock lock(gdi_mutex());
  Object* o = find<IconObject>(icon, Kind::icon);
  if (!o) return FALSE;
  if (o->stock) return TRUE;
  // The mark must come before release, since it is what lets the object go with its last
  // reference.
  o->pending_delete = true;
  release(icon);
  return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  const auto* o = find<IconObject>(icon, Kind::icon);
  if (!d || !o) return FALSE;
  Surface* s = target_surface(*d);
  if (!s) return FALSE;
  // Moved to surface coordinates, the ones effective_clip uses. Icon rows and columns are then
  // counted from the box's corner, so a clipped icon still lines up.
  const Rect box = Rect{x, y, x + o->picture.width(), y + o->picture.height()}.offset(d->origin.x, d->origin.y);
  for (const Rect& clip : d->effective_clip.rects()) {
    const Rect r = box.intersect(clip);
    for (int py = r.top; py < r.bottom; ++py) {
      const std::uint32_t* picture = o->picture.row(py - box.top);
      const std::uint32_t* mask = o->mask.row(py - box.top);
      std::uint32_t* out = s->row(py);
      // With destination 0x123456, mask 0xFFFFFF and picture 0 leave 0x123456, while mask 0 and
      // picture 0xFF0000 give 0xFF0000.
      for (int px = r.left; px < r.right; ++px) out[px] = (out[px] & mask[px - box.left]) ^ picture[px - box.left];
    }
  }
  return TRUE;
}
