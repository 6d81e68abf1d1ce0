// Surfaces and the pixel work every drawing call ends in: raster operations, clipped pattern
// fills, pen pixels and the (stretching) transfer of a source rectangle.
#include <algorithm>
#include <cstring>

#include "gdi/gdi_internal.h"

namespace orv::gdi {

Surface::Surface(int width, int height) { resize(width, height); }

void Surface::fill(std::uint32_t pixel) {
  ++writes_;
  std::fill(pixels_.begin(), pixels_.end(), pixel & 0x00FFFFFFu);
}

void Surface::resize(int width, int height) {
  ++writes_;
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0u);
  clip_ = bounds();
}

namespace {

constexpr std::uint32_t kColorBits = 0x00FFFFFFu;

// The ternary operation from its truth table: bit (P * 4 + S * 2 + D) of the index is the result.
inline std::uint32_t rop3(std::uint32_t p, std::uint32_t s, std::uint32_t d, std::uint8_t rop) {
  std::uint32_t r = 0;
  for (int i = 0; i < 8; ++i) {
    if ((rop >> i) & 1) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r & kColorBits;
}

}  // namespace

void rop_span(std::uint32_t* d, const std::uint32_t* s, std::uint32_t p, int n, std::uint8_t rop) {
  switch (rop) {
    case 0xCC: std::memcpy(d, s, static_cast<std::size_t>(n) * sizeof(std::uint32_t)); return;
    case 0x88: for (int i = 0; i < n; ++i) d[i] &= s[i]; return;
    case 0x66: for (int i = 0; i < n; ++i) d[i] ^= s[i]; return;
    case 0xEE: for (int i = 0; i < n; ++i) d[i] |= s[i]; return;
    case 0x33: for (int i = 0; i < n; ++i) d[i] = ~s[i] & kColorBits; return;
    case 0xF0: std::fill(d, d + n, p); return;
    case 0x5A: for (int i = 0; i < n; ++i) d[i] ^= p; return;
    case 0x55: for (int i = 0; i < n; ++i) d[i] = ~d[i] & kColorBits; return;
    case 0x00: std::fill(d, d + n, 0u); return;
    case 0xFF: std::fill(d, d + n, kColorBits); return;
    case 0xAA: return;
    default:
      for (int i = 0; i < n; ++i) d[i] = rop3(p, s ? s[i] : 0u, d[i], rop);
      return;
  }
}

std::uint32_t rop2_pixel(std::uint32_t pen, std::uint32_t dest, int rop2) {
  // The R2_ code minus one is the truth table: bit (P * 2 + D) is the result.
  const int table = (rop2 - 1) & 0x0F;
  std::uint32_t r = 0;
  for (int i = 0; i < 4; ++i) {
    if ((table >> i) & 1) r |= ((i & 2) ? pen : ~pen) & ((i & 1) ? dest : ~dest);
  }
  return r & kColorBits;
}

std::optional<std::uint32_t> brush_pixel(const DcObject& dc, HBRUSH brush) {
  // A class background may be given as a system colour number plus one.
  const auto value = reinterpret_cast<std::uintptr_t>(brush);
  if (value >= 1 && value <= static_cast<std::uintptr_t>(COLOR_BTNHIGHLIGHT) + 1) {
    return xrgb_of(GetSysColor(static_cast<int>(value - 1)));
  }
  const auto* b = static_cast<const BrushObject*>(find_held(brush));
  if (!b || b->kind != Kind::brush || b->style == BS_NULL) return std::nullopt;
  return resolve_color(dc, b->color);
}

void pattern_rect(DcObject& dc, const Rect& logical, std::uint32_t pattern, std::uint8_t rop) {
  Surface* surface = target_surface(dc);
  if (!surface) return;
  const Rect device = logical.offset(dc.origin.x, dc.origin.y);
  for (const Rect& clip : dc.effective_clip.rects()) {
    const Rect r = device.intersect(clip);
    for (int y = r.top; y < r.bottom; ++y) rop_span(surface->row(y) + r.left, nullptr, pattern, r.width(), rop);
  }
}

void plot(DcObject& dc, int x, int y, std::uint32_t pen, int rop2) {
  Surface* surface = target_surface(dc);
  const int dx = x + dc.origin.x;
  const int dy = y + dc.origin.y;
  if (!surface || !dc.effective_clip.contains(dx, dy)) return;
  std::uint32_t& pixel = surface->row(dy)[dx];
  pixel = rop2 == R2_COPYPEN ? pen : rop2_pixel(pen, pixel, rop2);
}

namespace {

// Which source index each destination step samples (nearest pixel), for the steps [first,
// last) of `dest_count`; -1 where that falls outside [0, source_limit).
std::vector<int> sample_map(int first, int last, long long dest_count, long long source_start, long long source_count,
                            bool mirrored, int source_limit) {
  std::vector<int> map;
  map.reserve(static_cast<std::size_t>(std::max(0, last - first)));
  for (int k = first; k < last; ++k) {
    long long j = k * source_count / dest_count;
    if (mirrored) j = source_count - 1 - j;
    const long long s = source_start + j;
    map.push_back(s >= 0 && s < source_limit ? static_cast<int>(s) : -1);
  }
  return map;
}

// The valid entries of a monotonic sample map form one run; returns [first, last).
std::pair<int, int> valid_run(const std::vector<int>& map) {
  int first = 0;
  const int n = static_cast<int>(map.size());
  while (first < n && map[static_cast<std::size_t>(first)] < 0) ++first;
  int last = first;
  while (last < n && map[static_cast<std::size_t>(last)] >= 0) ++last;
  return {first, last};
}

constexpr std::uint8_t kSourceCopy = 0xCC;

// A plain copy from indices: each destination pixel is the table entry of its sampled index, and
// a destination row sampling the same source row as the one above is a copy of it.
void copy_indexed(Surface& surface, const Rect& r, const RowSource& source, const int* columns, const int* rows,
                  bool identity) {
  const std::uint32_t* __restrict table = source.table;
  const int n = r.width();
  const auto bytes = static_cast<std::size_t>(n) * sizeof(std::uint32_t);
  int cached_row = -1;
  for (int dy = r.top; dy < r.bottom; ++dy) {
    const int sy = rows[dy - r.top];
    std::uint32_t* __restrict out = surface.row(dy) + r.left;
    if (sy == cached_row) {
      std::memcpy(out, surface.row(dy - 1) + r.left, bytes);
      continue;
    }
    if (identity) {
      source.read(columns[0], sy, n, out);
    } else {
      const std::uint8_t* __restrict in = source.indices(sy);
      for (int i = 0; i < n; ++i) out[i] = table[in[columns[i]]];
    }
    cached_row = sy;
  }
}

}  // namespace

void transfer(DcObject& dest, int x, int y, int width, int height, const RowSource& source, int source_x,
              int source_y, int source_width, int source_height, std::uint32_t pattern, std::uint8_t rop) {
  Surface* surface = target_surface(dest);
  if (!surface || width == 0 || height == 0 || source_width == 0 || source_height == 0) return;
  const long long dest_w = std::llabs(width);
  const long long dest_h = std::llabs(height);
  const long long left = std::min<long long>(x, static_cast<long long>(x) + width) + dest.origin.x;
  const long long top = std::min<long long>(y, static_cast<long long>(y) + height) + dest.origin.y;
  const long long source_left = std::min<long long>(source_x, static_cast<long long>(source_x) + source_width);
  const long long source_top = std::min<long long>(source_y, static_cast<long long>(source_y) + source_height);
  // Only the steps that can land inside the clip are mapped: sizes may be far larger than any
  // surface.
  const Rect bounds = dest.effective_clip.bounds();
  const int col_first = static_cast<int>(std::clamp<long long>(bounds.left - left, 0, dest_w));
  const int col_last = static_cast<int>(std::clamp<long long>(bounds.right - left, 0, dest_w));
  const int row_first = static_cast<int>(std::clamp<long long>(bounds.top - top, 0, dest_h));
  const int row_last = static_cast<int>(std::clamp<long long>(bounds.bottom - top, 0, dest_h));
  if (col_first >= col_last || row_first >= row_last) return;
  const std::vector<int> columns =
      sample_map(col_first, col_last, dest_w, source_left, std::llabs(source_width),
                 (width < 0) != (source_width < 0), source.width);
  const std::vector<int> rows =
      sample_map(row_first, row_last, dest_h, source_top, std::llabs(source_height),
                 (height < 0) != (source_height < 0), source.height);
  const auto [col0, col1] = valid_run(columns);
  const auto [row0, row1] = valid_run(rows);
  // Device coordinates of the first mapped step; everything below is inside the clip bounds.
  const int map_left = static_cast<int>(left + col_first);
  const int map_top = static_cast<int>(top + row_first);
  const Rect area{map_left + col0, map_top + row0, map_left + col1, map_top + row1};
  const bool identity = dest_w == std::llabs(source_width) && (width < 0) == (source_width < 0);

  std::vector<std::uint32_t> source_row;
  std::vector<std::uint32_t> gathered;
  for (const Rect& clip : dest.effective_clip.rects()) {
    const Rect r = area.intersect(clip);
    if (r.empty()) continue;
    if (rop == kSourceCopy && source.table != nullptr) {
      copy_indexed(*surface, r, source, columns.data() + (r.left - map_left), rows.data() + (r.top - map_top),
                   identity);
      continue;
    }
    const int first = columns[static_cast<std::size_t>(r.left - map_left)];
    const int last = columns[static_cast<std::size_t>(r.right - 1 - map_left)];
    const int low = std::min(first, last);
    const int span = std::abs(last - first) + 1;
    source_row.resize(static_cast<std::size_t>(span));
    gathered.resize(static_cast<std::size_t>(r.width()));
    int cached_row = -1;
    for (int dy = r.top; dy < r.bottom; ++dy) {
      const int sy = rows[static_cast<std::size_t>(dy - map_top)];
      if (rop_uses_source(rop) && sy != cached_row) {
        if (identity) {
          source.read(low, sy, r.width(), gathered.data());
        } else {
          source.read(low, sy, span, source_row.data());
          for (int dx = r.left; dx < r.right; ++dx) {
            gathered[static_cast<std::size_t>(dx - r.left)] =
                source_row[static_cast<std::size_t>(columns[static_cast<std::size_t>(dx - map_left)] - low)];
          }
        }
        cached_row = sy;
      }
      rop_span(surface->row(dy) + r.left, gathered.data(), pattern, r.width(), rop);
    }
  }
}

}  // namespace orv::gdi
