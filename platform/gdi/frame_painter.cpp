#include <platform/frame_painter.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "gdi/dib.h"

namespace orv::gdi {
namespace {

// A run of picture rows whose changed columns are drawn as one rectangle.
struct Band {
  int top = 0;
  int bottom = 0;
  int left = 0;
  int right = 0;
};

}  // namespace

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
  std::vector<Band> bands;          // kept to spare an allocation a paint
};

namespace {

std::uint64_t word_at(const std::uint8_t* p) {
  std::uint64_t w = 0;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The columns of `now` in [left, right) that differ from `before`: [first, last), empty if none.
// A word at a time from both ends: a row's change is usually a short run far from both.
std::pair<int, int> changed_columns(const std::uint8_t* now, const std::uint8_t* before, int left, int right) {
  if (std::memcmp(now + left, before + left, static_cast<std::size_t>(right - left)) == 0) return {0, 0};
  constexpr int kWord = 8;
  int first = left;
  while (first + kWord <= right && word_at(now + first) == word_at(before + first)) first += kWord;
  while (now[first] == before[first]) ++first;
  int last = right;
  while (last - kWord >= first && word_at(now + last - kWord) == word_at(before + last - kWord)) last -= kWord;
  while (now[last - 1] == before[last - 1]) --last;
  return {first, last};
}

// A row joins the band above when their columns nearly agree; a long row (a line drawn across)
// beside a short run (a sprite) makes a band of its own rather than widening every row.
constexpr int kBandSlack = 16;
bool joins(const Band& band, int first, int last) {
  const int united = std::max(band.right, last) - std::min(band.left, first);
  return united <= std::min(band.right - band.left, last - first) + kBandSlack;
}

}  // namespace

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
  std::vector<Band>& bands = m.bands;
  for (const Rect& part : drawn.rects()) {
    bands.clear();
    for (int y = part.top; y < part.bottom; ++y) {
      const auto [first, last] =
          changed_columns(view->visible_row_bytes(y), m.shown.data() + width * static_cast<std::size_t>(y),
                          part.left, part.right);
      if (first >= last) continue;
      if (!bands.empty() && bands.back().bottom == y && joins(bands.back(), first, last)) {
        Band& b = bands.back();
        b.bottom = y + 1;
        b.left = std::min(b.left, first);
        b.right = std::max(b.right, last);
      } else {
        bands.push_back(Band{y, y + 1, first, last});
      }
    }
    for (const Band& b : bands) {
      copy_rows(*d, b.left, b.top, b.right - b.left, b.bottom - b.top, *view, b.left, b.top);
      remember(Rect{b.left, b.top, b.right, b.bottom});
    }
  }
  m.writes = surface->writes();
}

}  // namespace orv::gdi
