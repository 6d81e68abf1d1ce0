/*
 * Draws the artwork piece by piece and serialises it. draw_artwork() gives each piece a canvas,
 * lets the matching routine paint it and stores the encoded bytes beside it; pack() then joins
 * those bytes into one stream. The numbered bitmaps go first because they share a palette that can
 * be chosen only once all of them are drawn.
 */
#include "artwork.h"

#include "list_items.h"
#include "palette.h"
#include "pieces.h"

#include <base/byte_writer.h>
#include <resources/pdeck/layout.h>
#include <resources/pdeck/resources.h>

namespace orv::pdeck::artwork {

namespace {

// Picks the routine by number range, and the first match wins, so the named ranges must stay ahead
// of the open-ended tests.
void draw_bitmap(Canvas& c, int number) {
  using namespace layout;
  if (number >= kDigitDash && number <= kDigitZero + 9) return draw_digit(c, number - kDigitZero);
  if (number >= kTimeModeBitmap && number < kTimeModeBitmap + 5) return draw_time_mode(c, number - kTimeModeBitmap);
  if (number >= kStateBitmap && number < kStateBitmap + 5) return draw_state(c, number);
  if (number >= kPlayModeBitmap && number < kPlayModeBitmap + 4) return draw_play_mode(c, number - kPlayModeBitmap);
  // This test must precede the one for 1000: 3007 means key 7 here, but would become key 2007
  // there.
  if (number >= 3000) return draw_key(c, number - 3000, true);
  if (number >= 1000) return draw_key(c, number - 1000, false);
  if (number % 10 == 0 || number == kBackgroundSongText) return draw_panel(c, number);
  return draw_device(c, number);
}

}  // namespace

std::vector<Piece> draw_artwork() {
  std::vector<Piece> pieces;
  std::vector<const Canvas*> pictures;
  for (const layout::BitmapSize& size : layout::bitmap_sizes()) {
    Piece p{resources::kBitmapEntry, size.number, {}, std::make_unique<Canvas>(size.width, size.height), {}};
    draw_bitmap(*p.picture, size.number);
    // The pointer survives growth of `pieces`, since moving a Piece moves its unique_ptr and not
    // the canvas.
    pictures.push_back(p.picture.get());
    pieces.push_back(std::move(p));
  }
  // Every bitmap shares one palette, so the panel keeps its colours on a 256-colour display.
  const Palette palette = choose_palette(pictures);
  // At this point `pieces` holds nothing but the numbered bitmaps, so the loop must run before
  // icons are added.
  for (Piece& p : pieces) p.bytes = to_palette_dib(*p.picture, palette);
  for (int n = 1; n <= layout::kIconCount; ++n) {
    Piece p{resources::kIconEntry, n, {}, std::make_unique<Canvas>(layout::kIconSize, layout::kIconSize), {}};
    p.bytes = draw_icon(n, *p.picture);
    pieces.push_back(std::move(p));
  }
  for (const ButtonFace& face : button_faces()) {
    Piece p{resources::kDialogFaceEntry, face.number, {}, std::make_unique<Canvas>(face.width, face.height), {}};
    draw_button_face(*p.picture, face.number);
    p.bytes = to_rgb_dib(*p.picture);
    pieces.push_back(std::move(p));
  }
  for (const ListBitmap& b : list_bitmaps()) {
    Piece p{resources::kNamedBitmapEntry, 0, b.name, std::make_unique<Canvas>(b.width, b.height), {}};
    draw_list_bitmap(*p.picture, b);
    if (b.masked) {
      Piece m{resources::kNamedBitmapEntry, 0, std::string(b.name) + "_M", std::make_unique<Canvas>(b.width, b.height), {}};
      // Both canvases are encoded only after this call, so that the bytes show the result of the
      // split.
      split_mask(*p.picture, *m.picture);
      m.bytes = to_rgb_dib(*m.picture);
      p.bytes = to_rgb_dib(*p.picture);
      pieces.push_back(std::move(p));
      pieces.push_back(std::move(m));
      continue;
    }
    p.bytes = to_rgb_dib(*p.picture);
    pieces.push_back(std::move(p));
  }
  return pieces;
}

// An entry is a kind byte, a 16-bit number, a 32-bit size and the data, with no count in front. A
// 4-letter name with 100 bytes of image writes 4, then 104, then the name without a terminating
// zero.
std::vector<std::uint8_t> pack(const std::vector<Piece>& pieces) {
  orv::base::ByteWriter out;
  for (const Piece& p : pieces) {
    out.u8(p.kind);
    if (p.kind == resources::kNamedBitmapEntry) {
      // The number field holds the name's length; the bytes start with the name.
      out.u16le(static_cast<std::uint16_t>(p.name.size()));
      out.u32le(static_cast<std::uint32_t>(p.name.size() + p.bytes.size()));
      out.bytes(std::span(reinterpret_cast<const std::uint8_t*>(p.name.data()), p.name.size()));
    } else {
      out.u16le(static_cast<std::uint16_t>(p.number));
      out.u32le(static_cast<std::uint32_t>(p.bytes.size()));
    }
    out.bytes(p.bytes);
  }
  return std::move(out).take();
}

// The kind is compared too, because icons and bitmaps are numbered separately. The pointer is
// valid as long as `pieces` keeps the piece.
const Canvas* find_bitmap(const std::vector<Piece>& pieces, int number) {
  for (const Piece& p : pieces) {
    if (p.kind == resources::kBitmapEntry && p.number == number) return p.picture.get();
  }
  return nullptr;
}

}  // namespace orv::pdeck::artwork
