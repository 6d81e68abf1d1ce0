#include <platform/frame_painter.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "gdi/changed_runs.h"
#include "gdi/dib.h"

namespace orv::gdi {

// What the pixels inside `known` show: the colour indices of `shown`, through `table`, as long as
// the surface has had no other write and the context has not moved. Pixels the clip kept out
// never become known, so a part uncovered later is drawn whole.
struct FramePainter::Memory {
  const Surface* surface = nullptr;
  std::uint64_t writes = 0;
  POINT origin{};
  std::array<std::uint32_t, 256> table{};
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> shown;  // width x height indices, top row first
  Region known;                     // picture coordinates
  std::vector<Rect> bands;          // kept to spare an allocation a paint
};

FramePainter::FramePainter() : memory_(std::make_unique<Memory>()) {}
FramePainter::~FramePainter() = default;

void FramePainter::paint(HDC dc, const RECT& area, const BITMAPINFO* info, const void* bits, UINT color_use) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  if (d == nullptr) return;
  auto view = DibView::from_info(info, bits, color_use, selected_palette(*d));
  Surface* surface = target_surface(*d);
  if (!view || surface == nullptr) return;
  const Rect picture{0, 0, view->width(), view->height()};
  const Rect wanted = Rect::from(area).intersect(picture);
  if (wanted.empty()) return;
  Memory& m = *memory_;
  if (view->bits_per_pixel() != 8) {
    m.known = Region{};
    copy_rows(*d, wanted.left, wanted.top, wanted.width(), wanted.height(), *view, wanted.left, wanted.top);
    return;
  }
  const bool same = m.surface == surface && m.writes == surface->writes() && m.origin.x == d->origin.x &&
                    m.origin.y == d->origin.y && m.table == view->colour_table() && m.width == view->width() && m.height == view->height();
  if (!same) {
    m.known = Region{};
    m.surface = surface;
    m.origin = d->origin;
    m.table = view->colour_table();
    m.width = view->width();
    m.height = view->height();
    // Nothing is known, so what `shown` held does not matter: no need to clear it.
    m.shown.resize(static_cast<std::size_t>(m.width) * static_cast<std::size_t>(m.height));
  }
  // Only what the clip lets through reaches the surface, so only that is compared and remembered.
  Region drawn(wanted.offset(d->origin.x, d->origin.y));
  drawn.intersect(d->effective_clip);
  drawn.offset(-d->origin.x, -d->origin.y);
  Region unknown(drawn);
  unknown.subtract(m.known);
  const auto width = static_cast<std::size_t>(m.width);  // of a row of `shown`
  auto remember = [&](const Rect& r) {
    for (int y = r.top; y < r.bottom; ++y) {
      std::memcpy(m.shown.data() + width * static_cast<std::size_t>(y) + r.left, view->visible_row_bytes(y) + r.left,
                  static_cast<std::size_t>(r.width()));
    }
  };
  if (!unknown.empty()) {
    copy_rows(*d, wanted.left, wanted.top, wanted.width(), wanted.height(), *view, wanted.left, wanted.top);
    for (const Rect& r : drawn.rects()) remember(r);
    m.known.unite(drawn);
    m.writes = surface->writes();
    return;
  }
  // Every drawable pixel is known: only the changed part of each row, runs of changed rows drawn
  // together.
  std::vector<Rect>& bands = m.bands;
  for (const Rect& part : drawn.rects()) {
    bands.clear();
    for (int y = part.top; y < part.bottom; ++y) {
      const auto [first, last] =
          changed_columns(view->visible_row_bytes(y), m.shown.data() + width * static_cast<std::size_t>(y),
                          part.left, part.right);
      if (first < last) add_to_bands(bands, y, first, last);
    }
    for (const Rect& b : bands) {
      copy_rows(*d, b.left, b.top, b.right - b.left, b.bottom - b.top, *view, b.left, b.top);
      remember(b);
    }
  }
  m.writes = surface->writes();
}

}  // namespace orv::gdi
