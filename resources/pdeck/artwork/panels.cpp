// The faceplates: the same deck for every kind, with the display glass, the printed labels and
// a device bay of its own per kind.
#include "pieces.h"
#include "style.h"

#include <resources/pdeck/layout.h>

#include <initializer_list>
#include <string_view>

namespace orv::pdeck::artwork {

namespace {

using layout::kDigitLowerY;
using layout::kDigitUpperY;
using layout::kDigitX;

// The glass window behind the digits and the indicators.
void display(Canvas& c) {
  glass(c, {216, 8, 97, 74});
  const COLORREF label = mix(colour::kUnlit, colour::kLit, 0.5);
  // The colons between minutes and seconds, and the captions of the two rows.
  for (int row_y : {kDigitUpperY, kDigitLowerY}) {
    c.fill({248, row_y + 6, 2, 2}, colour::kLit);
    c.fill({247, row_y + 13, 2, 2}, colour::kLit);
  }
  dot_text(c, kDigitX[0] + 1, 36, "MIN", label);
  dot_text(c, kDigitX[2] + 1, 36, "SEC", label);
  dot_text(c, kDigitX[4] + 1, 36, "TRACK", label);
  dot_text(c, kDigitX[4] + 1, 46, "TOTAL", label);
  c.line(280, 13, 280, 76, RGB(18, 28, 28));
  // The small glass strips of the play-mode and state indicators.
  glass(c, {219, 111, 92, 13});
  glass(c, {219, 149, 92, 22});
}

void header(Canvas& c, std::string_view model) {
  const Font logo(kLogoFace, 15, FW_BOLD, true);
  c.text({12, 5, 120, 18}, "ORVANE", logo, colour::kSilver, DT_LEFT | DT_SINGLELINE);
  print_label(c, {84, 9, 124, 10}, "PLAYDECK 2.0", DT_LEFT, 8, colour::kPrintDim);
  print_label(c, {12, 21, 196, 10}, model, DT_LEFT, 8, colour::kPrint);
  c.line(12, 33, 205, 33, shade(colour::kPlate, 0.6));
  c.line(12, 34, 205, 34, shade(colour::kPlate, 1.25));
}

// Printed feature badges in the band under the header.
void badges(Canvas& c, std::initializer_list<std::string_view> names) {
  int x = 12;
  for (std::string_view name : names) {
    const int w = dot_text_width(name) + 8;
    c.frame({x, 41, w, 11}, colour::kPrintDim);
    dot_text(c, x + 4, 44, name, colour::kPrint);
    x += w + 6;
  }
}

// Ventilation slots, the decoration of a bay with no device in it.
void vents(Canvas& c, const Box& area) {
  for (int y = area.y; y + 3 <= area.bottom(); y += 6) {
    c.fill({area.x, y, area.width, 3}, colour::kRecess);
    c.line(area.x, y + 3, area.right() - 1, y + 3, shade(colour::kPlate, 1.3));
  }
}

// A frame printed around the place of a device picture.
void bay(Canvas& c, const layout::Place& p) {
  const Box b{p.x - 3, p.y - 3, p.width + 6, p.height + 6};
  c.bevel(b, colour::kPlateDark, colour::kPlateLight);
  c.bevel(b.inset(1), colour::kRecess, shade(colour::kPlate, 0.8));
}

void labels(Canvas& c) {
  // The printed captions of the right-hand column and the key row.
  const auto centred = [&](int y, std::string_view text) {
    dot_text(c, 216 + (97 - dot_text_width(text)) / 2, y, text, colour::kPrintDim);
  };
  centred(105, "TIME DISPLAY");
  centred(144, "PROGRAM / REPEAT");
  c.fill({305, 180, 4, 3}, colour::kLit);
  dot_text(c, 303, 186, "ON", colour::kPrintDim);
  // A groove between the bay and the display column.
  c.line(213, 3, 213, 214, shade(colour::kPlate, 0.55));
  c.line(214, 3, 214, 214, shade(colour::kPlate, 1.2));
}

void screws(Canvas& c, int height) {
  screw(c, 6, 6);
  screw(c, 6, height - 29);
  screw(c, 206, height - 29);
}

}  // namespace

void draw_panel(Canvas& c, int background) {
  const int h = c.height();
  brushed(c, {0, 0, c.width(), h}, colour::kPlate, kPlateSeed);
  plate_bevel(c, {0, 0, c.width(), h});
  display(c);
  labels(c);
  switch (background) {
    case layout::kBackgroundCd:
      header(c, "COMPACT DISC DIGITAL AUDIO");
      break;
    case layout::kBackgroundSong:
    case layout::kBackgroundSongText:
      header(c, "MIDI SEQUENCER  /  WAVETABLE SYNTHESIS");
      badges(c, {"GENERAL MIDI", "32 VOICES", "LYRICS"});
      vents(c, {45, 60, 153, 18});
      bay(c, layout::kSongPicture.place);
      if (background == layout::kBackgroundSong) {
        // Without the song text no module picture is shown: the bay is grilled over, not empty.
        const layout::Place& p = layout::kSongPicture.place;
        c.fill({p.x, p.y, p.width, p.height}, shade(colour::kPlate, 0.7));
        vents(c, {p.x + 6, p.y + 6, p.width - 12, p.height - 12});
      }
      break;
    case layout::kBackgroundVideo:
      header(c, "VIDEO DECK  /  ANIMATION PLAYER");
      badges(c, {"FLI", "FLC", "FLM", "AVI", "HI-FI"});
      bay(c, layout::kVideoPicture.place);
      vents(c, {40, 150, 140, 30});
      break;
    case layout::kBackgroundTape:
      header(c, "DIGITAL AUDIO TAPE  /  WAVE RECORDER");
      badges(c, {"PCM", "44.1 KHZ", "16 BIT", "STEREO"});
      bay(c, layout::kTapePicture.place);
      vents(c, {20, 100, 56, 45});
      vents(c, {182, 100, 22, 45});
      break;
    case layout::kBackgroundPicture: {
      header(c, "IMAGE VIEWER");
      badges(c, {"256 COLOURS", "PHOTO CD", "SLIDE SHOW"});
      // A slide frame printed in the bay: the picture shows in a window of its own.
      well(c, {50, 70, 120, 90}, RGB(22, 24, 28));
      c.fill({60, 80, 100, 70}, RGB(34, 38, 44));
      c.triangle(66, 146, 96, 104, 122, 146, RGB(70, 86, 96));
      c.triangle(100, 146, 128, 114, 156, 146, RGB(96, 110, 118));
      c.ellipse({130, 88, 14, 14}, RGB(140, 128, 90), RGB(140, 128, 90));
      print_label(c, {50, 164, 120, 10}, "BMP  PCX  GIF  TGA  PCD", DT_CENTER, 7, colour::kPrintDim);
      break;
    }
    default:
      header(c, "DIGITAL MEDIA DECK");
      badges(c, {"MIDI", "WAVE", "FILM", "PICTURE", "CD"});
      vents(c, {24, 66, 172, 108});
      break;
  }
  if (background == layout::kBackgroundSongText) {
    // The song text window sits in a sunken screen below the deck.
    const layout::Place& t = layout::kSongText;
    c.line(4, 218, c.width() - 5, 218, shade(colour::kPlate, 0.6));
    c.line(4, 219, c.width() - 5, 219, shade(colour::kPlate, 1.25));
    well(c, {t.x - 2, t.y - 2, t.width + 4, t.height + 4}, RGB(0, 0, 0));
  }
  screws(c, 218);
}

}  // namespace orv::pdeck::artwork
