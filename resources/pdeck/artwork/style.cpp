/*
 * Draws the panel's materials and lettering onto a Canvas. Nothing is kept between calls, so a
 * picture depends on the arguments, the colour constants and what was painted before. Painting
 * order therefore matters: glass starts from well and then covers its inside, and bevels and
 * highlights follow the fills beneath them. The lettering looks each character up in a constant
 * table and steps along at a fixed pitch, which the width calculation must match.
 */
#include "style.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>

namespace orv::pdeck::artwork {

namespace {

// A hash of the position: the same grain wherever a piece of plate is drawn from.
double grain(unsigned seed, int x, int y) {
  // Unsigned arithmetic wraps by definition, so negative positions hash as well as positive ones.
  std::uint32_t h = seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(x) * 0x85EBCA77u ^
                    static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  // Maps the 32 bits to -1 up to just below 1: h = 0 gives -1 and h = 0x80000000 gives 0.
  return static_cast<double>(h) / 2147483648.0 - 1.0;
}

}  // namespace

void brushed(Canvas& c, const Box& b, COLORREF base, unsigned seed, double depth, int origin_x, int origin_y) {
  constexpr int kHalf = 12;
  for (int y = b.y; y < b.bottom(); ++y) {
    const int py = y + origin_y;
    // The column is fixed at 0, so a whole row shares one shift, at most 3.15 either way for a
    // depth of 9.
    const double row_tone = grain(seed + 1, 0, py) * depth * 0.35;
    // A running mean along the row turns the grain into horizontal streaks.
    double sum = 0;
    // Fills the window with the 24 samples from 12 left of the first pixel to 11 right of it.
    for (int k = -kHalf; k < kHalf; ++k) sum += grain(seed, b.x + origin_x + k, py);
    for (int x = b.x; x < b.right(); ++x) {
      const int px = x + origin_x;
      // Averaging 24 independent samples shrinks their spread by the square root of 24, about 4.9;
      // the factor restores it.
      const double streak = sum / (2 * kHalf) * std::sqrt(2.0 * kHalf);
      // Slides the window one pixel on for the next round, so it must follow the use of sum above.
      sum += grain(seed, px + kHalf, py) - grain(seed, px - kHalf, py);
      const double v = (streak * 0.6 + grain(seed + 2, px, py) * 0.25) * depth + row_tone;
      // The clamp comes before the narrowing to BYTE, where 260 would otherwise turn into 4.
      c.pixel(x, y,
              RGB(static_cast<BYTE>(std::clamp(GetRValue(base) + v, 0.0, 255.0)),
                  static_cast<BYTE>(std::clamp(GetGValue(base) + v, 0.0, 255.0)),
                  static_cast<BYTE>(std::clamp(GetBValue(base) + v * 1.05, 0.0, 255.0))));
    }
  }
}

void plate_bevel(Canvas& c, const Box& b) {
  c.bevel(b, colour::kPlateLight, colour::kPlateDark);
  c.bevel(b.inset(1), shade(colour::kPlateLight, 0.8), shade(colour::kPlate, 0.6));
}

// The fill comes first because it covers the whole box, including the two rings the bevels draw.
void well(Canvas& c, const Box& b, COLORREF inside) {
  c.fill(b, inside);
  c.bevel(b, colour::kPlateDark, colour::kPlateLight);
  c.bevel(b.inset(1), colour::kRecess, shade(colour::kPlate, 0.8));
}

void glass(Canvas& c, const Box& b) {
  well(c, b, colour::kGlass);
  const Box in = b.inset(2);
  for (int y = in.y; y < in.bottom(); ++y) {
    for (int x = in.x; x < in.right(); ++x) {
      // A soft band of reflection running from the upper left, strongest near the top edge.
      const double u = static_cast<double>(x - in.x) / in.width;
      const double v = static_cast<double>(y - in.y) / in.height;
      // The band peaks where v + 0.35u = 0.28: at 28 percent of the height on the left edge,
      // reaching the top at u = 0.8.
      const double band = std::exp(-std::pow((v + u * 0.35 - 0.28) / 0.16, 2.0));
      // The mix weight stays between 0.15 and 0.65, since band is at most 1 and v starts at 0.
      c.pixel(x, y, mix(colour::kGlass, colour::kGlassEdge, 0.15 + 0.5 * band * (1.0 - v)));
    }
  }
  // Drawn last, or the loop would paint over the top row.
  c.line(in.x, in.y, in.right() - 1, in.y, colour::kGlassEdge);
}

void screw(Canvas& c, int x, int y) {
  c.ellipse({x - 3, y - 3, 7, 7}, RGB(40, 42, 46), colour::kPlateDark);
  c.ellipse({x - 2, y - 2, 5, 5}, RGB(150, 154, 160), RGB(92, 96, 102));
  c.blend(x - 1, y - 1, RGB(230, 232, 236), 0.8);
  c.line(x - 1, y + 1, x + 1, y - 1, RGB(36, 38, 42));
}

void print_label(Canvas& c, const Box& b, std::string_view text, UINT format, int size, COLORREF ink) {
  const Font font(kLabelFace, size, FW_BOLD);
  // DT_SINGLELINE is added for every caller, as vertical alignment flags in format need it.
  c.text(b, text, font, ink, format | DT_SINGLELINE);
}

namespace {

// Rows of three columns, the highest bit the leftmost pixel.
struct Glyph {
  char ch;
  std::array<std::uint8_t, 5> rows;
};
constexpr Glyph kGlyphs[] = {
    {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}}, {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}},
    {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}}, {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}},
    {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}}, {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}},
    {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}}, {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}},
    {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}}, {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}},
    {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}}, {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}},
    {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}}, {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}},
    {'2', {6, 1, 2, 4, 7}}, {'3', {6, 1, 2, 1, 6}}, {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 6, 1, 6}},
    {'6', {3, 4, 7, 5, 7}}, {'7', {7, 1, 2, 2, 2}}, {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 6}},
    {':', {0, 2, 0, 2, 0}}, {'-', {0, 0, 7, 0, 0}}, {'.', {0, 0, 0, 0, 2}}, {'/', {1, 1, 2, 4, 4}}, {' ', {0, 0, 0, 0, 0}},
};

// Folds lower case to capitals; the cast keeps toupper defined for negative chars. A character
// without an entry gives null.
const Glyph* glyph(char ch) {
  const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  for (const Glyph& g : kGlyphs) {
    if (g.ch == up) return &g;
  }
  return nullptr;
}

}  // namespace

// Three columns and a gap make 4 per character, less the last gap: 5 characters take 19. Empty
// text is 0, not -1.
int dot_text_width(std::string_view text) { return text.empty() ? 0 : static_cast<int>(text.size()) * 4 - 1; }

int dot_text(Canvas& c, int x, int y, std::string_view text, COLORREF ink) {
  int pen = x;
  for (char ch : text) {
    if (const Glyph* g = glyph(ch)) {
      for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 3; ++col) {
          // The mask runs 4, 2, 1 from left to right, so a row value of 5 lights columns 0 and 2.
          if (g->rows[static_cast<std::size_t>(row)] & (4 >> col)) c.pixel(pen + col, y + row, ink);
        }
      }
    }
    // Advances for unknown characters too, leaving a blank cell, so the drawn text keeps the width
    // returned below.
    pen += 4;
  }
  return dot_text_width(text);
}

}  // namespace orv::pdeck::artwork
