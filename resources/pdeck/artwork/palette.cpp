/*
 * Reduces a set of pictures to one shared table of at most 256 colours and writes pictures as
 * 8-bit DIBs that use it. choose_palette counts the colours of all the pictures, keeps cutting the
 * set into boxes and takes each box's weighted mean as an entry. to_palette_dib then looks up
 * every pixel through Palette::nearest. It also repaints the canvas it is given, so the palette
 * has to be chosen before any of the pictures is converted.
 */
#include "palette.h"

#include <base/byte_writer.h>

#include <algorithm>
#include <limits>
#include <map>
#include <span>
#include <unordered_map>

namespace orv::pdeck::artwork {

namespace {

struct Weighted {
  std::uint32_t rgb;  // 0x00RRGGBB
  std::uint64_t count;
};

// k is 0 for red, 1 for green and 2 for blue: 0x3366CC gives 0x33, 0x66 and 0xCC.
int channel(std::uint32_t rgb, int k) { return static_cast<int>((rgb >> (16 - 8 * k)) & 0xFF); }

struct Cut {
  std::vector<Weighted> colours;

  // The channel with the widest spread, and that spread weighted by the pixels in the box.
  std::pair<int, double> widest() const {
    int best = 0;
    int best_range = -1;
    for (int k = 0; k < 3; ++k) {
      int lo = 255;
      int hi = 0;
      for (const Weighted& w : colours) {
        lo = std::min(lo, channel(w.rgb, k));
        hi = std::max(hi, channel(w.rgb, k));
      }
      if (hi - lo > best_range) {
        best = k;
        best_range = hi - lo;
      }
    }
    std::uint64_t pixels = 0;
    for (const Weighted& w : colours) pixels += w.count;
    // A single colour cannot be split, and -1 keeps such a box from being picked. A spread of 50
    // over 200 pixels scores 10000.
    return {best, colours.size() < 2 ? -1.0 : best_range * static_cast<double>(pixels)};
  }
};

// Divides by the pixel count, so the cut must not be empty. Three pixels of 100 and one of 110
// average 102.5, which rounds to 103.
COLORREF mean(const Cut& cut) {
  double sum[3] = {0, 0, 0};
  double pixels = 0;
  for (const Weighted& w : cut.colours) {
    for (int k = 0; k < 3; ++k) sum[k] += channel(w.rgb, k) * static_cast<double>(w.count);
    pixels += static_cast<double>(w.count);
  }
  const auto avg = [&](int k) { return static_cast<BYTE>(std::clamp(sum[k] / pixels + 0.5, 0.0, 255.0)); };
  return RGB(avg(0), avg(1), avg(2));
}

}  // namespace

int Palette::nearest(COLORREF c) const {
  int best = 0;
  int best_distance = std::numeric_limits<int>::max();
  for (int i = 0; i < used; ++i) {
    const COLORREF p = colours[static_cast<std::size_t>(i)];
    const int dr = GetRValue(c) - GetRValue(p);
    const int dg = GetGValue(c) - GetGValue(p);
    const int db = GetBValue(c) - GetBValue(p);
    // Squared distance with green weighing most and blue least; on a tie the lower index wins.
    const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    if (d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return best;
}

Palette choose_palette(const std::vector<const Canvas*>& pictures) {
  // An ordered histogram, so the cut never depends on hashing.
  std::map<std::uint32_t, std::uint64_t> histogram;
  for (const Canvas* c : pictures) {
    for (std::uint32_t p : c->surface().pixels()) ++histogram[p & 0xFFFFFF];
  }
  std::vector<Cut> cuts(1);
  for (const auto& [rgb, count] : histogram) cuts[0].colours.push_back({rgb, count});
  while (cuts.size() < 256) {
    // Split the box whose widest channel, weighted by its pixels, spans the most.
    std::size_t at = 0;
    double best = -1;
    int axis = 0;
    for (std::size_t i = 0; i < cuts.size(); ++i) {
      const auto [k, score] = cuts[i].widest();
      if (score > best) {
        best = score;
        at = i;
        axis = k;
      }
    }
    // No box has two colours left, so pictures with fewer than 256 colours keep each one exactly.
    if (best <= 0) break;
    auto& colours = cuts[at].colours;
    std::sort(colours.begin(), colours.end(), [axis](const Weighted& a, const Weighted& b) {
      // Equal channels fall back to the whole colour, so the order, and with it the cut, is fully
      // determined.
      return channel(a.rgb, axis) != channel(b.rgb, axis) ? channel(a.rgb, axis) < channel(b.rgb, axis) : a.rgb < b.rgb;
    });
    std::uint64_t total = 0;
    for (const Weighted& w : colours) total += w.count;
    std::uint64_t running = 0;
    std::size_t split = 1;
    // Stops at half the pixels but always leaves one colour for the upper box: counts 1, 1, 1, 5
    // split after the third.
    for (std::size_t i = 0; i + 1 < colours.size(); ++i) {
      running += colours[i].count;
      split = i + 1;
      if (running * 2 >= total) break;
    }
    // Copied out before the resize drops these colours. The push_back comes last because it may
    // move the boxes and leave the reference `colours` dangling.
    Cut upper{std::vector<Weighted>(colours.begin() + static_cast<std::ptrdiff_t>(split), colours.end())};
    colours.resize(split);
    cuts.push_back(std::move(upper));
  }
  Palette palette;
  for (const Cut& cut : cuts) palette.colours[static_cast<std::size_t>(palette.used++)] = mean(cut);
  return palette;
}

std::vector<std::uint8_t> to_palette_dib(Canvas& c, const Palette& palette) {
  std::unordered_map<std::uint32_t, std::uint8_t> index_of;
  const int stride = (c.width() + 3) / 4 * 4;
  orv::base::ByteWriter out;
  out.u32le(40);
  out.u32le(static_cast<std::uint32_t>(c.width()));
  out.u32le(static_cast<std::uint32_t>(c.height()));
  out.u16le(1);
  out.u16le(8);
  out.u32le(0);  // BI_RGB
  out.u32le(static_cast<std::uint32_t>(stride * c.height()));
  out.u32le(2835);
  out.u32le(2835);
  // The table is written in full; entries beyond `used` are black.
  out.u32le(256);
  out.u32le(0);
  for (COLORREF p : palette.colours) {
    out.u8(GetBValue(p));
    out.u8(GetGValue(p));
    out.u8(GetRValue(p));
    out.u8(0);
  }
  // Each pixel's entry, then the picture shown in those colours, so it looks as it will.
  orv::gdi::Surface& s = c.surface();
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(c.width()) * static_cast<std::size_t>(c.height()));
  for (int y = 0; y < c.height(); ++y) {
    std::uint32_t* row = s.row(y);
    for (int x = 0; x < c.width(); ++x) {
      // Remembers the answer for each distinct colour, so the search through the palette runs once
      // per colour and not per pixel.
      auto [it, fresh] = index_of.try_emplace(row[x] & 0xFFFFFF, 0);
      if (fresh) it->second = static_cast<std::uint8_t>(palette.nearest(orv::gdi::colorref_of(row[x] & 0xFFFFFF)));
      indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(c.width()) + static_cast<std::size_t>(x)] =
          it->second;
      row[x] = orv::gdi::xrgb_of(palette.colours[it->second]);
    }
  }
  for (int y = c.height() - 1; y >= 0; --y) {
    out.bytes(std::span(indices).subspan(static_cast<std::size_t>(y) * static_cast<std::size_t>(c.width()),
                                         static_cast<std::size_t>(c.width())));
    out.zeros(static_cast<std::size_t>(stride - c.width()));
  }
  return std::move(out).take();
}

}  // namespace orv::pdeck::artwork
