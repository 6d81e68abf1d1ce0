#include <platform/scaled_frame_painter.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "gdi/changed_runs.h"
#include "gdi/dib.h"

namespace orv::gdi {
namespace {

// Larger destinations, and placements near the ends of the coordinate range, go to StretchDIBits.
constexpr int kMaxSide = 16384;
constexpr long long kMaxCoordinate = 1 << 29;

// Where the picture goes: the destination in device coordinates and the source's size.
struct Placement {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int source_width = 0;
  int source_height = 0;
  bool operator==(const Placement&) const = default;
};

// One direction of the stretch: destination step k samples source index k * count / steps, the
// nearest-pixel rule of the stretching transfer; `starts` gives the first step sampling each
// source index or a later one (starts[count] = steps), so a run of source indices maps onto a run
// of steps.
struct Axis {
  std::vector<int> samples;
  std::vector<int> starts;

  void make(int steps, int count) {
    samples.resize(static_cast<std::size_t>(steps));
    starts.assign(static_cast<std::size_t>(count) + 1, steps);
    for (int k = steps - 1; k >= 0; --k) {
      const int s = static_cast<int>(static_cast<long long>(k) * count / steps);
      samples[static_cast<std::size_t>(k)] = s;
      starts[static_cast<std::size_t>(s)] = k;
    }
    // Indices no step samples (shrinking) start where the next index does.
    for (int s = count - 1; s >= 0; --s) {
      starts[static_cast<std::size_t>(s)] =
          std::min(starts[static_cast<std::size_t>(s)], starts[static_cast<std::size_t>(s) + 1]);
    }
  }
  int sample(int step) const { return samples[static_cast<std::size_t>(step)]; }
  int first_step(int index) const { return starts[static_cast<std::size_t>(index)]; }
};

}  // namespace

// What the pixels inside `known` show: the source indices of `shown` stretched as `placement`
// says, through `table`, as long as the surface has had no other write. Pixels the clip kept out
// never become known, so a part uncovered later is drawn whole.
struct ScaledFramePainter::Memory {
  const Surface* surface = nullptr;
  std::uint64_t writes = 0;
  std::array<std::uint32_t, 256> table{};
  Placement placement;
  Axis columns;
  Axis rows;
  std::vector<std::uint8_t> shown;  // source_width x source_height indices, top row first
  Region known;                     // device coordinates
  std::vector<Rect> bands;          // kept to spare an allocation a paint
};

namespace {

// The destination pixels [step, step + count) of one row, sampled from the picture's visible
// row `row`.
void scale_row(const DibView& view, int row, const Placement& p, const Axis& columns, int step, int count,
               std::uint32_t* out) {
  if (p.width == p.source_width) {
    view.read_visible_row(row, step, count, out);
    return;
  }
  const std::uint8_t* __restrict in = view.visible_row_bytes(row);
  const std::uint32_t* __restrict table = view.colour_table().data();
  if (p.width == 2 * p.source_width) {
    // Each source pixel twice: a pixel before the first whole pair, the pairs, one after.
    int k = step;
    const int end = step + count;
    if ((k & 1) != 0 && k < end) *out++ = table[in[k++ >> 1]];
    for (; k + 2 <= end; k += 2, out += 2) {
      const std::uint64_t pixel = table[in[k >> 1]];
      const std::uint64_t pair = pixel | (pixel << 32);
      std::memcpy(out, &pair, sizeof pair);
    }
    if (k < end) *out = table[in[k >> 1]];
    return;
  }
  const int* __restrict samples = columns.samples.data() + step;
  for (int i = 0; i < count; ++i) out[i] = table[in[samples[i]]];
}

// Draws `r` (device coordinates, inside the destination): a row that samples the same source
// row as the row above is a copy of it.
void draw(Surface& surface, const Rect& r, const DibView& view, int first_row, const Placement& p, const Axis& columns,
          const Axis& rows) {
  const int step = r.left - p.left;
  const auto bytes = static_cast<std::size_t>(r.width()) * sizeof(std::uint32_t);
  int previous = -1;
  for (int y = r.top; y < r.bottom; ++y) {
    const int source_row = rows.samples[static_cast<std::size_t>(y - p.top)];
    std::uint32_t* out = surface.row(y) + r.left;
    if (source_row == previous) {
      std::memcpy(out, surface.row(y - 1) + r.left, bytes);
      continue;
    }
    scale_row(view, first_row + source_row, p, columns, step, r.width(), out);
    previous = source_row;
  }
}

}  // namespace

ScaledFramePainter::ScaledFramePainter() : memory_(std::make_unique<Memory>()) {}
ScaledFramePainter::~ScaledFramePainter() = default;

void ScaledFramePainter::paint(HDC dc, int x, int y, int width, int height, int source_width, int source_height,
                               const BITMAPINFO* info, const void* bits, UINT color_use) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  if (d == nullptr) return;
  auto view = DibView::from_info(info, bits, color_use, selected_palette(*d));
  Surface* surface = target_surface(*d);
  if (!view || surface == nullptr) return;
  Memory& m = *memory_;
  const long long left = static_cast<long long>(x) + d->origin.x;
  const long long top = static_cast<long long>(y) + d->origin.y;
  const bool plain = view->bits_per_pixel() == 8 && width > 0 && height > 0 && width <= kMaxSide &&
                     height <= kMaxSide && source_width > 0 && source_height > 0 && source_width <= view->width() &&
                     source_height <= view->height() && std::llabs(left) <= kMaxCoordinate &&
                     std::llabs(top) <= kMaxCoordinate;
  if (!plain) {
    // Not remembered: the next paint draws everything.
    m.surface = nullptr;
    m.known = Region{};
    StretchDIBits(dc, x, y, width, height, 0, 0, source_width, source_height, bits, info, color_use, SRCCOPY);
    return;
  }
  const Placement p{static_cast<int>(left), static_cast<int>(top), width, height, source_width, source_height};
  // Only what the clip lets through reaches the surface, so only that can become known.
  Region drawn(Rect{p.left, p.top, p.left + width, p.top + height});
  drawn.intersect(d->effective_clip);
  if (drawn.empty()) return;
  const bool same =
      m.surface == surface && m.writes == surface->writes() && m.table == view->colour_table() && m.placement == p;
  if (!same) {
    m.known = Region{};
    m.surface = surface;
    m.table = view->colour_table();
    if (!(m.placement == p)) {
      m.placement = p;
      m.columns.make(width, source_width);
      m.rows.make(height, source_height);
    }
    // Nothing is known, so what `shown` held does not matter: no need to clear it.
    m.shown.resize(static_cast<std::size_t>(source_width) * static_cast<std::size_t>(source_height));
  }
  // Source rows count from the bottom of a bottom-up picture.
  const int first_row = view->top_down() ? 0 : view->height() - source_height;
  const auto row_bytes = static_cast<std::size_t>(source_width);
  auto shown_row = [&](int row) { return m.shown.data() + row_bytes * static_cast<std::size_t>(row); };
  auto remember = [&](int row, int first, int last) {
    std::memcpy(shown_row(row) + first, view->visible_row_bytes(first_row + row) + first,
                static_cast<std::size_t>(last - first));
  };
  // The destination pixels that sample a rectangle of source pixels.
  auto destination = [&](const Rect& source) {
    return Rect{p.left + m.columns.first_step(source.left), p.top + m.rows.first_step(source.top),
                p.left + m.columns.first_step(source.right), p.top + m.rows.first_step(source.bottom)};
  };
  // The source pixels sampled inside the drawn part: only they are compared and remembered.
  const Rect reach = drawn.bounds();
  const Rect sampled{m.columns.sample(reach.left - p.left), m.rows.sample(reach.top - p.top),
                     m.columns.sample(reach.right - 1 - p.left) + 1, m.rows.sample(reach.bottom - 1 - p.top) + 1};
  Region unknown(drawn);
  unknown.subtract(m.known);
  if (!unknown.empty()) {
    for (const Rect& r : drawn.rects()) draw(*surface, r, *view, first_row, p, m.columns, m.rows);
    for (int row = sampled.top; row < sampled.bottom; ++row) remember(row, sampled.left, sampled.right);
  } else {
    // Every drawable pixel is known: only the destination of each changed run of source pixels.
    std::vector<Rect>& bands = m.bands;
    bands.clear();
    for (int row = sampled.top; row < sampled.bottom; ++row) {
      const auto [first, last] =
          changed_columns(view->visible_row_bytes(first_row + row), shown_row(row), sampled.left, sampled.right);
      if (first < last) add_to_bands(bands, row, first, last);
    }
    for (const Rect& b : bands) {
      const Rect target = destination(b);
      if (!target.empty()) {
        for (const Rect& r : drawn.rects()) {
          const Rect piece = target.intersect(r);
          if (!piece.empty()) draw(*surface, piece, *view, first_row, p, m.columns, m.rows);
        }
      }
      for (int row = b.top; row < b.bottom; ++row) remember(row, b.left, b.right);
    }
  }
  // Beside the drawn part, the destination of the sampled pixels may show a change the clip kept
  // out; what lies further out samples pixels neither compared nor remembered, so stays as known.
  m.known.subtract(destination(sampled));
  m.known.unite(drawn);
  m.writes = surface->writes();
}

}  // namespace orv::gdi
