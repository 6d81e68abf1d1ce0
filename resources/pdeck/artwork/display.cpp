// The display glass pieces: LED digits and the indicator texts.
#include "pieces.h"
#include "style.h"

#include <array>
#include <cmath>
#include <string_view>

namespace orv::pdeck::artwork {

namespace {

struct Segment {
  double x0, y0, x1, y1;
};

// Segments a..g in an upright 13 x 20 cell; the slant is applied when they are drawn.
constexpr std::array<Segment, 7> kSegments{{
    {4.6, 2.2, 9.4, 2.2},    // a
    {10.4, 3.3, 10.4, 9.0},  // b
    {10.4, 11.0, 10.4, 16.7},  // c
    {4.6, 17.8, 9.4, 17.8},  // d
    {3.6, 11.0, 3.6, 16.7},  // e
    {3.6, 3.3, 3.6, 9.0},    // f
    {4.6, 10.0, 9.4, 10.0},  // g
}};

// Segment bits per digit, a = bit 0.
constexpr std::array<std::uint8_t, 10> kDigitSegments{0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
constexpr double kSlant = 0.12;  // pixels right per pixel up
constexpr double kHalfWidth = 0.95;

double distance_to(const Segment& s, double px, double py) {
  const double dx = s.x1 - s.x0;
  const double dy = s.y1 - s.y0;
  const double t = std::clamp(((px - s.x0) * dx + (py - s.y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(px - (s.x0 + t * dx), py - (s.y0 + t * dy));
}

}  // namespace

void draw_digit(Canvas& c, int value) {
  const std::uint8_t lit = value >= 0 && value <= 9 ? kDigitSegments[static_cast<std::size_t>(value)]
                           : value == -2           ? 0x40
                                                   : 0;
  c.fill({0, 0, c.width(), c.height()}, colour::kGlass);
  for (int y = 0; y < c.height(); ++y) {
    for (int x = 0; x < c.width(); ++x) {
      double cover_lit = 0;
      double cover_unlit = 0;
      double glow = 0;
      for (int s = 0; s < 16; ++s) {
        const double py = y + (s / 4 + 0.5) / 4.0;
        // Undo the slant: a point further up sits further right.
        const double px = x + (s % 4 + 0.5) / 4.0 - (10.0 - py) * kSlant;
        for (std::size_t k = 0; k < kSegments.size(); ++k) {
          const Segment& g = kSegments[k];
          const double d = distance_to(g, px, py);
          if (d <= kHalfWidth) {
            ((lit >> k) & 1 ? cover_lit : cover_unlit) += 1.0 / 16.0;
            break;
          }
          if ((lit >> k) & 1) glow = std::max(glow, std::exp(-(d - kHalfWidth) * 1.6) / 16.0);
        }
      }
      COLORREF p = mix(colour::kGlass, colour::kLit, std::min(glow * 16.0 * 0.22, 0.22));
      p = mix(p, colour::kUnlit, std::min(cover_unlit, 1.0));
      p = mix(p, colour::kLit, std::min(cover_lit, 1.0));
      c.pixel(x, y, p);
    }
  }
}

namespace {

constexpr std::array<std::string_view, 5> kTimeModes{"DISC-REM-TIME", "TOTAL TIME", "PLAY TIME", "TRACK REM TIME",
                                                     "TRACK-TIME"};
constexpr std::array<std::string_view, 4> kPlayModes{"MODE: NORMAL PLAY", "MODE: PLAY PROGRAM", "MODE: REPEAT PROG",
                                                     "MODE: REPEAT ALL"};

// The strips sit on the display glass: their ground is the glass colour.
void strip_ground(Canvas& c) { c.fill({0, 0, c.width(), c.height()}, colour::kGlass); }

}  // namespace

void draw_time_mode(Canvas& c, int mode) {
  strip_ground(c);
  const std::string_view text = kTimeModes[static_cast<std::size_t>(mode)];
  dot_text(c, 0, 0, text, colour::kLit);
}

void draw_play_mode(Canvas& c, int mode) {
  strip_ground(c);
  // A lamp in front of the text: amber while a program or a repeat is chosen.
  c.fill({0, 1, 3, 3}, mode == 0 ? colour::kLit : colour::kAmber);
  dot_text(c, 5, 0, kPlayModes[static_cast<std::size_t>(mode)], colour::kLit);
}

void draw_state(Canvas& c, int bitmap) {
  strip_ground(c);
  struct State {
    std::string_view word;
    COLORREF ink;
  };
  constexpr std::array<State, 5> kStates{{{"SEEK", colour::kAmber},
                                          {"STOPPED", colour::kLit},
                                          {"PLAYING", colour::kLit},
                                          {"OPEN", colour::kAmber},
                                          {"PAUSED", colour::kAmber}}};
  const State& s = kStates[static_cast<std::size_t>(bitmap - 95)];
  // The symbol of the state in front, then "DEVICE" and the state in lit letters.
  const int sx = 2;
  const int sy = 3;
  switch (bitmap) {
    case 95:  // seek: two small arrows
      c.triangle(sx, sy, sx + 4.5, sy + 4, sx, sy + 8, s.ink);
      c.triangle(sx + 4.5, sy, sx + 9, sy + 4, sx + 4.5, sy + 8, s.ink);
      break;
    case 96:  // stopped: a square
      c.fill({sx + 1, sy + 1, 7, 7}, s.ink);
      break;
    case 97:  // playing: a triangle
      c.triangle(sx + 1, sy, sx + 9, sy + 4.5, sx + 1, sy + 9, s.ink);
      break;
    case 98:  // open: the eject sign
      c.triangle(sx, sy + 5, sx + 4.5, sy, sx + 9, sy + 5, s.ink);
      c.fill({sx, sy + 7, 9, 2}, s.ink);
      break;
    default:  // paused: two bars
      c.fill({sx + 1, sy, 3, 9}, s.ink);
      c.fill({sx + 5, sy, 3, 9}, s.ink);
      break;
  }
  // The largest letters with which "DEVICE" and the state word fit beside the symbol.
  constexpr int kTextX = 14;
  for (int size = 12; size >= 7; --size) {
    const Font small(kLabelFace, size - 3, FW_BOLD);
    const Font big(kLabelFace, size, FW_BOLD);
    const int w_small = c.text_width("DEVICE", small);
    if (kTextX + w_small + 3 + c.text_width(s.word, big) > c.width() - 1 && size > 7) continue;
    c.text({kTextX, 0, w_small + 1, 14}, "DEVICE", small, mix(colour::kUnlit, colour::kLit, 0.45),
           DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    c.text({kTextX + w_small + 3, 0, c.width(), 14}, s.word, big, s.ink, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    break;
  }
}

}  // namespace orv::pdeck::artwork
