// The device pictures over each panel's bay: the CD's disc well, the song module's channel
// meters, the video deck's tape window and the DAT cassette; their frames show the motion.
#include "pieces.h"
#include "style.h"

#include <resources/pdeck/layout.h>

#include <array>
#include <cmath>
#include <string>

namespace orv::pdeck::artwork {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The plate behind a picture, continuing the panel's grain at the picture's place.
void plate_under(Canvas& c, const layout::Place& at) {
  brushed(c, {0, 0, c.width(), c.height()}, colour::kPlate, kPlateSeed, 9.0, at.x, at.y);
}

COLORREF rainbow(double t) {
  const double r = 0.5 + 0.5 * std::cos(2 * kPi * (t + 0.0));
  const double g = 0.5 + 0.5 * std::cos(2 * kPi * (t + 0.33));
  const double b = 0.5 + 0.5 * std::cos(2 * kPi * (t + 0.67));
  return RGB(static_cast<BYTE>(r * 255), static_cast<BYTE>(g * 255), static_cast<BYTE>(b * 255));
}

// A compact disc seen from above, centred at (cx, cy); the sheen turns with `phase` (radians).
void disc(Canvas& c, double cx, double cy, double radius, double phase, double brightness) {
  for (int y = static_cast<int>(cy - radius - 1); y <= static_cast<int>(cy + radius + 1); ++y) {
    for (int x = static_cast<int>(cx - radius - 1); x <= static_cast<int>(cx + radius + 1); ++x) {
      double cover = 0;
      COLORREF p = 0;
      for (int s = 0; s < 4; ++s) {
        const double px = x + (s % 2 + 0.5) / 2.0 - cx;
        const double py = y + (s / 2 + 0.5) / 2.0 - cy;
        const double r = std::hypot(px, py);
        if (r > radius) continue;
        COLORREF q;
        if (r < radius * 0.16) {
          q = r < radius * 0.07 ? RGB(10, 10, 12) : RGB(200, 204, 210);  // spindle hole and clamp
        } else if (r < radius * 0.30) {
          q = RGB(150, 156, 164);  // clear inner ring
        } else {
          const double a = std::atan2(py, px);
          const double sheen = std::pow(std::max(0.0, std::cos(2 * (a - phase))), 6.0);
          const COLORREF silver = mix(RGB(168, 174, 184), RGB(204, 208, 216),
                                     0.5 + 0.2 * std::sin(r * 2.1) + 0.3 * (r / radius));
          q = mix(silver, rainbow(r / radius * 1.7 + a * 0.08), sheen * 0.75);
          if (r > radius - 1.5) q = RGB(120, 124, 130);
        }
        p = cover == 0 ? q : mix(p, q, 1.0 / (cover + 1));
        cover += 1;
      }
      if (cover > 0) c.blend(x, y, shade(p, brightness), cover / 4.0);
    }
  }
}

void draw_cd(Canvas& c, int bitmap) {
  plate_under(c, layout::kCdPicture.place);
  const bool open = bitmap == 21;
  const int frame = open ? 0 : bitmap - 22;
  const Font logo(kLogoFace, 15, FW_BOLD, true);
  c.text({12, 4, 120, 18}, "ORVANE", logo, colour::kSilver, DT_LEFT | DT_SINGLELINE);
  print_label(c, {12, 20, 150, 10}, "COMPACT DISC PLAYER  CD-2000", DT_LEFT, 8, colour::kPrintDim);
  print_label(c, {150, 19, 62, 10}, "OPEN/CLOSE", DT_CENTER, 7, colour::kPrintDim);
  // The eject key's released face, so the picture looks right whichever of the two is on top.
  for (const layout::Place& b : layout::kButtons) {
    if (b.id != layout::kEjectButton) continue;
    Canvas key(b.width, b.height);
    draw_key(key, b.id, false);
    c.draw(key, b.x - layout::kCdPicture.place.x, b.y - layout::kCdPicture.place.y);
  }
  // The disc well: a sunken ring with the disc under its smoked lid.
  const double cx = 106;
  const double cy = 108;
  c.ellipse({24, 30, 165, 157}, colour::kPlateDark, colour::kPlateLight);
  c.ellipse({26, 32, 161, 153}, open ? RGB(34, 36, 40) : RGB(12, 14, 16), RGB(20, 20, 24));
  disc(c, cx, cy, 70, 0.4 + frame * kPi / 4.5, open ? 1.0 : 0.64);
  if (!open) {
    // The lid's glass: a faint reflection across the top.
    for (int y = 34; y < 182; ++y) {
      for (int x = 28; x < 186; ++x) {
        const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        if (r > 78.5) continue;
        const double band = std::exp(-std::pow(((y - 34) + (x - 28) * 0.45 - 40) / 18.0, 2.0));
        c.blend(x, y, RGB(220, 235, 240), band * 0.10);
      }
    }
  } else {
    print_label(c, {150, 150, 60, 10}, "TRAY OPEN", DT_CENTER, 7, colour::kAmber);
  }
  print_label(c, {12, 182, 190, 10}, "1-BIT DAC   8x OVERSAMPLING   DIGITAL OUT", DT_LEFT, 7, colour::kPrintDim);
}

void reel(Canvas& c, double cx, double cy, double radius, double angle) {
  c.ellipse({static_cast<int>(cx - radius), static_cast<int>(cy - radius), static_cast<int>(2 * radius + 1),
             static_cast<int>(2 * radius + 1)},
            RGB(200, 202, 206), RGB(90, 92, 98));
  c.ellipse({static_cast<int>(cx - radius * 0.45), static_cast<int>(cy - radius * 0.45),
             static_cast<int>(radius * 0.9 + 1), static_cast<int>(radius * 0.9 + 1)},
            RGB(30, 30, 34), RGB(30, 30, 34));
  for (int k = 0; k < 3; ++k) {
    const double a = angle + k * 2 * kPi / 3;
    const double ex = cx + std::cos(a) * radius * 0.85;
    const double ey = cy + std::sin(a) * radius * 0.85;
    const double nx = -std::sin(a) * 1.2;
    const double ny = std::cos(a) * 1.2;
    c.triangle(cx + nx, cy + ny, ex + nx, ey + ny, ex - nx, ey - ny, RGB(30, 30, 34));
    c.triangle(cx + nx, cy + ny, cx - nx, cy - ny, ex - nx, ey - ny, RGB(30, 30, 34));
  }
}

void draw_video(Canvas& c, int bitmap) {
  plate_under(c, layout::kVideoPicture.place);
  const int frame = bitmap - 51;
  // The cassette slot with its flap.
  well(c, {6, 3, 128, 15}, RGB(18, 18, 20));
  c.fill({9, 6, 122, 8}, RGB(44, 46, 50));
  c.line(9, 6, 130, 6, RGB(84, 86, 92));
  print_label(c, {10, 6, 120, 8}, "VHS  HI-FI STEREO", DT_CENTER, 7, colour::kPrintDim);
  // The tape window: two reels turning, the tape between them.
  well(c, {22, 21, 96, 28}, RGB(10, 10, 12));
  const double angle = frame * kPi / 4.5;
  c.fill({40, 42, 60, 2}, RGB(60, 44, 30));
  reel(c, 45, 35, 11, angle);
  reel(c, 95, 35, 11, angle + 0.5);
  c.fill({61, 31, 18, 8}, RGB(26, 26, 30));
  print_label(c, {0, 21, 20, 10}, "REC", DT_CENTER, 7, frame == 1 ? colour::kRed : RGB(90, 40, 36));
  print_label(c, {120, 21, 20, 10}, "PLAY", DT_CENTER, 7, colour::kLit);
  print_label(c, {120, 33, 20, 10}, "HQ", DT_CENTER, 7, colour::kPrintDim);
}

// Two meter bars, left and right channels, lit up to the given segment counts.
void meters(Canvas& c, const Box& at, int left, int right) {
  constexpr int kSegmentsPerBar = 14;
  for (int ch = 0; ch < 2; ++ch) {
    const int lit = ch == 0 ? left : right;
    for (int k = 0; k < kSegmentsPerBar; ++k) {
      const COLORREF on = k >= 12 ? colour::kRed : k >= 9 ? colour::kAmber : colour::kLit;
      c.fill({at.x + 10 + k * 5, at.y + ch * 5, 4, 3}, k < lit ? on : shade(on, 0.22));
    }
    dot_text(c, at.x + 2, at.y + ch * 5 - 1, ch == 0 ? "L" : "R", colour::kPrintDim);
  }
}

void draw_tape(Canvas& c, int bitmap) {
  plate_under(c, layout::kTapePicture.place);
  const int frame = bitmap - 61;
  well(c, {2, 2, 84, 34}, RGB(10, 10, 12));
  c.fill({12, 8, 64, 22}, RGB(40, 42, 48));  // the cassette shell
  c.frame({12, 8, 64, 22}, RGB(70, 72, 78));
  const double angle = frame * kPi / 4.5;
  reel(c, 29, 19, 7, angle);
  reel(c, 59, 19, 7, angle + 0.7);
  c.fill({37, 23, 14, 2}, RGB(60, 44, 30));
  print_label(c, {12, 28, 64, 8}, "DAT", DT_CENTER, 7, colour::kPrintDim);
  constexpr std::array<std::array<int, 2>, 3> kLevels{{{3, 2}, {10, 8}, {12, 13}}};
  meters(c, {4, 41, 80, 10}, kLevels[static_cast<std::size_t>(frame)][0],
         kLevels[static_cast<std::size_t>(frame)][1]);
}

void draw_song(Canvas& c, int bitmap) {
  plate_under(c, layout::kSongPicture.place);
  const int frame = bitmap - 31;
  // The module: an inset faceplate with a channel display and two knobs.
  well(c, {0, 0, 153, 101}, RGB(40, 42, 46));
  brushed(c, {2, 2, 149, 97}, RGB(44, 46, 50), kPlateSeed + 7, 6.0);
  print_label(c, {8, 3, 100, 10}, "WAVETABLE SOUND MODULE", DT_LEFT, 7, colour::kPrint);
  glass(c, {7, 14, 104, 60});
  // Sixteen channel meters; while playing they jump from frame to frame.
  Noise levels(static_cast<std::uint32_t>(17 + frame * 101));
  for (int ch = 0; ch < 16; ++ch) {
    const double v = frame == 0 ? 0.08 : 0.15 + 0.8 * (0.5 + 0.5 * levels.next());
    const int height = static_cast<int>(v * 40);
    for (int k = 0; k < 20; ++k) {
      const bool lit = k * 2 < height;
      const COLORREF on = k >= 17 ? colour::kAmber : colour::kLit;
      c.fill({11 + ch * 6, 64 - k * 2, 5, 1}, lit ? on : colour::kUnlit);
    }
  }
  // Channel numbers under the meters of channels 1, 4, 8, 12 and 16.
  for (int ch : {1, 4, 8, 12, 16}) {
    const std::string number = std::to_string(ch);
    dot_text(c, 11 + (ch - 1) * 6 + (5 - dot_text_width(number)) / 2, 67, number,
             mix(colour::kUnlit, colour::kLit, 0.55));
  }
  // Knobs.
  for (int k = 0; k < 2; ++k) {
    const int kx = 118;
    const int ky = 14 + k * 40;
    c.ellipse({kx, ky, 26, 26}, RGB(28, 28, 32), colour::kPlateDark);
    c.ellipse({kx + 3, ky + 3, 20, 20}, RGB(92, 94, 100), RGB(60, 62, 66));
    c.ellipse({kx + 6, ky + 6, 14, 14}, RGB(112, 114, 120), RGB(84, 86, 92));
    const double a = -kPi * 0.75 + (k == 0 ? 1.9 : 1.2);
    c.line(kx + 13, ky + 13, kx + 13 + static_cast<int>(std::cos(a) * 8), ky + 13 + static_cast<int>(std::sin(a) * 8),
           colour::kKeySymbol);
  }
  print_label(c, {112, 40, 38, 8}, "VOLUME", DT_CENTER, 7, colour::kPrintDim);
  print_label(c, {112, 80, 38, 8}, "TEMPO", DT_CENTER, 7, colour::kPrintDim);
  print_label(c, {8, 78, 104, 10}, "16 PART  32 VOICE  GM", DT_LEFT, 7, colour::kPrintDim);
  // The MIDI lamp flickers with the notes.
  c.fill({8, 90, 4, 3}, frame == 0 ? RGB(60, 30, 20) : colour::kRed);
  print_label(c, {14, 87, 40, 9}, "MIDI IN", DT_LEFT, 7, colour::kPrintDim);
}

}  // namespace

void draw_device(Canvas& c, int bitmap) {
  if (bitmap >= 21 && bitmap <= 24) return draw_cd(c, bitmap);
  if (bitmap >= 31 && bitmap <= 33) return draw_song(c, bitmap);
  if (bitmap >= 51 && bitmap <= 53) return draw_video(c, bitmap);
  return draw_tape(c, bitmap);
}

}  // namespace orv::pdeck::artwork
