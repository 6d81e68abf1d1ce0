// Finding what changed between two rows of 8-bit colour indices, and gathering changed rows
// into bands, for the painters that redraw only what a new frame changed.
#pragma once

#include <platform/gdi_surface.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace orv::gdi {

inline std::uint64_t word_at(const std::uint8_t* p) {
  std::uint64_t w = 0;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The columns of `now` in [left, right) that differ from `before`: [first, last), empty if none.
// A word at a time from both ends: a row's change is usually a short run far from both.
inline std::pair<int, int> changed_columns(const std::uint8_t* now, const std::uint8_t* before, int left, int right) {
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
inline bool joins(const Rect& band, int first, int last) {
  const int united = std::max(band.right, last) - std::min(band.left, first);
  return united <= std::min(band.right - band.left, last - first) + kBandSlack;
}

// Adds the changed columns [first, last) of row `y` to `bands` (runs of rows whose changed columns
// are drawn as one rectangle), growing the last band when the row continues it.
inline void add_to_bands(std::vector<Rect>& bands, int y, int first, int last) {
  if (!bands.empty() && bands.back().bottom == y && joins(bands.back(), first, last)) {
    Rect& b = bands.back();
    b.bottom = y + 1;
    b.left = std::min(b.left, first);
    b.right = std::max(b.right, last);
  } else {
    bands.push_back(Rect{first, y, last, y + 1});
  }
}

}  // namespace orv::gdi
