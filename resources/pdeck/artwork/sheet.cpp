// Contact sheets: the artwork laid out for a look at 1:1 and 2x, and the panels composed.
#include "artwork.h"
#include "style.h"

#include <resources/pdeck/layout.h>
#include <resources/pdeck/resources.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace orv::pdeck::artwork {

namespace {

using layout::Place;

// `state` is a complete bitmap number, while `time_mode` and `play_mode` are offsets that
// compose() adds to their first bitmap. The first six digits form the upper row and the last six
// the lower one, with -1 for a blank and -2 for a dash.
struct Scene {
  const char* name;
  int background;
  int device_bitmap;           // 0: none
  Place device;
  std::array<int, 12> digits;  // 300..311
  int time_mode;
  int state;
  int play_mode;
  int pressed;                 // the button shown held down, 0 for none
};

constexpr std::array<int, 12> kBlank{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
constexpr std::array<int, 12> kDashes{-2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2};
// Reads 03:27 and 04 in the upper row, 41:05 and 12 in the lower one.
constexpr std::array<int, 12> kPlaying{0, 3, 2, 7, 0, 4, 4, 1, 0, 5, 1, 2};

constexpr Scene kScenes[] = {
    {"empty", layout::kBackgroundEmpty, 0, {}, kBlank, 0, 96, 0, 0},
    {"cd", layout::kBackgroundCd, 22, layout::kCdPicture.place, kPlaying, 0, 97, 0, 200},
    {"cd-open", layout::kBackgroundCd, 21, layout::kCdPicture.place, kDashes, 0, 98, 0, 202},
    {"song", layout::kBackgroundSong, 32, layout::kSongPicture.place, {0, 1, 4, 8, 0, 1, 0, 2, 5, 9, 0, 1},
     2, 97, 0, 0},
    {"song-text", layout::kBackgroundSongText, 33, layout::kSongPicture.place,
     {0, 1, 4, 8, 0, 1, 0, 2, 5, 9, 0, 1}, 2, 97, 1, 0},
    {"video", layout::kBackgroundVideo, 52, layout::kVideoPicture.place, {0, 0, 4, 2, 0, 1, 1, 2, 3, 0, 0, 1},
     1, 97, 3, 0},
    {"tape", layout::kBackgroundTape, 62, layout::kTapePicture.place, {0, 2, 1, 5, 0, 1, 0, 1, 4, 4, 0, 1},
     3, 99, 0, 212},
    {"picture", layout::kBackgroundPicture, 0, {}, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}, 4, 96, 2, 0},
};

// A number that is not among the pieces is skipped, so the sheet is still made, with a gap at that
// place.
void put(Canvas& on, const std::vector<Piece>& pieces, int number, int x, int y) {
  if (const Canvas* c = find_bitmap(pieces, number)) on.draw(*c, x, y);
}

void song_text(Canvas& c) {
  const Place& t = layout::kSongText;
  c.fill({t.x, t.y, t.width, t.height}, RGB(0, 0, 0));
  const Font font("Times New Roman", 12);
  const std::array<std::string_view, 7> lines{"Evening Rag", "(c) Orvane demo song",
                                              "==========================================",
                                              "Track 1: Piano", "Track 2: Bass", "Track 3: Drums",
                                              "==========================================",
  };
  int y = t.y + 1;
  for (std::string_view line : lines) {
    c.text({t.x + 2, y, t.width - 4, 14}, line, font, RGB(255, 255, 0), DT_LEFT | DT_SINGLELINE);
    y += 13;
  }
}

// Paints from back to front: the background, then the device, keys, digits and indicators over it.
// The background must be among the pieces, because its size sets the canvas; the others go through
// put() and may be absent.
std::unique_ptr<Canvas> compose(const std::vector<Piece>& pieces, const Scene& s) {
  const Canvas* background = find_bitmap(pieces, s.background);
  auto c = std::make_unique<Canvas>(background->width(), background->height());
  c->draw(*background, 0, 0);
  if (s.device_bitmap != 0) put(*c, pieces, s.device_bitmap, s.device.x, s.device.y);
  for (const Place& b : layout::kButtons) {
    // The eject key appears on the CD panel alone.
    if (b.id == layout::kEjectButton && s.background != layout::kBackgroundCd) continue;
    // Key 200 is drawn from bitmap 3200 when held down and from 1200 otherwise.
    put(*c, pieces, (b.id == s.pressed ? 3000 : 1000) + b.id, b.x, b.y);
  }
  for (int k = 0; k < 12; ++k) {
    // Both rows share the same six columns: k = 7 is the second digit of the lower row.
    const int x = layout::kDigitX[static_cast<std::size_t>(k % 6)];
    const int y = k < 6 ? layout::kDigitUpperY : layout::kDigitLowerY;
    put(*c, pieces, layout::kDigitZero + s.digits[static_cast<std::size_t>(k)], x, y);
  }
  put(*c, pieces, layout::kTimeModeBitmap + s.time_mode, layout::kTimeModeIndicator.x, layout::kTimeModeIndicator.y);
  put(*c, pieces, s.state, layout::kStateIndicator.x, layout::kStateIndicator.y);
  put(*c, pieces, layout::kPlayModeBitmap + s.play_mode, layout::kPlayModeIndicator.x, layout::kPlayModeIndicator.y);
  if (s.background == layout::kBackgroundSongText) song_text(*c);
  return c;
}

std::unique_ptr<Canvas> doubled(const Canvas& c) {
  auto big = std::make_unique<Canvas>(c.width() * 2, c.height() * 2);
  // An exact factor of two turns each pixel into a 2 x 2 block, so the enlarged sheet shows the
  // pixels unblended.
  StretchBlt(big->dc(), 0, 0, big->width(), big->height(), c.dc(), 0, 0, c.width(), c.height(), SRCCOPY);
  return big;
}

// Every piece in rows, its number under it, on a neutral grey.
std::unique_ptr<Canvas> catalogue(const std::vector<Piece>& pieces) {
  constexpr int kWidth = 1000;
  constexpr int kGap = 8;
  constexpr int kCaption = 11;
  struct Spot {
    const Piece* piece;
    int x, y;
  };
  // Places are worked out first and drawn afterwards, because the sheet's height is known only
  // once the last row is filled.
  std::vector<Spot> spots;
  int x = kGap;
  int y = kGap;
  int row_height = 0;
  for (const Piece& p : pieces) {
    // Narrow pieces still get 24 pixels, which leaves some room for the caption below.
    const int w = std::max(p.picture->width(), 24);
    // Starts a new row when the piece and its gap would pass the right edge. A row whose tallest
    // piece is 40 high moves y down by 40 + 11 + 8 = 59.
    if (x + w + kGap > kWidth) {
      x = kGap;
      y += row_height + kCaption + kGap;
      row_height = 0;
    }
    spots.push_back({&p, x, y});
    x += w + kGap;
    row_height = std::max(row_height, p.picture->height());
  }
  auto sheet = std::make_unique<Canvas>(kWidth, y + row_height + kCaption + kGap);
  sheet->fill({0, 0, sheet->width(), sheet->height()}, RGB(150, 150, 150));
  const Font font("Liberation Sans", 9);
  for (const Spot& s : spots) {
    sheet->draw(*s.piece->picture, s.x, s.y);
    const std::string label = s.piece->kind == resources::kNamedBitmapEntry
                                  ? s.piece->name
                                  : (s.piece->kind == resources::kIconEntry ? "icon " : "") + std::to_string(s.piece->number);
    sheet->text({s.x, s.y + s.piece->picture->height() + 1, 80, kCaption}, label, font, RGB(0, 0, 0),
                DT_LEFT | DT_SINGLELINE);
  }
  return sheet;
}

// The path is recorded only after the file has been written. `error` may be null.
bool save(const Canvas& c, const std::string& path, std::vector<std::string>& written, std::string* error) {
  if (!orv::gdi::write_png(c.surface(), path)) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  written.push_back(path);
  return true;
}

}  // namespace

// An empty result means failure, and the caller tests for just that; files written before the
// failing one stay on disk. Success returns 18 paths: the catalogue and eight panels, each in two
// sizes.
std::vector<std::string> write_contact_sheets(const std::vector<Piece>& pieces, const std::string& folder,
                                              std::string* error) {
  std::vector<std::string> written;
  const auto sheet = catalogue(pieces);
  if (!save(*sheet, folder + "/pdeck-artwork.png", written, error)) return {};
  if (!save(*doubled(*sheet), folder + "/pdeck-artwork-2x.png", written, error)) return {};
  for (const Scene& s : kScenes) {
    const auto panel = compose(pieces, s);
    const std::string base = folder + "/pdeck-panel-" + s.name;
    if (!save(*panel, base + ".png", written, error)) return {};
    if (!save(*doubled(*panel), base + "-2x.png", written, error)) return {};
  }
  return written;
}

}  // namespace orv::pdeck::artwork
