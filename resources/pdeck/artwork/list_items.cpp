// The small pictures of the dialogs' lists: file types, folders, drives and the program's sources.
// Folders and sources come with "_M" masks (black where the picture is, white around it; the
// picture itself black where it is transparent) so that a selected row shows through.
#include "list_items.h"

#include <base/byte_writer.h>

namespace orv::pdeck::artwork {

namespace {

constexpr COLORREF kClear = RGB(1, 2, 3);  // pixels never drawn: transparent
constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kSilver = RGB(192, 192, 192);
constexpr COLORREF kFolder = RGB(236, 196, 64);
constexpr COLORREF kFolderDark = RGB(168, 124, 24);

// A page with a folded corner, 11 x 11 at the left, and the type's own sign to its right.
void page(Canvas& c) {
  // The whole canvas becomes paper white, not kClear, because the file type pictures are listed
  // without a mask and have no transparent pixels.
  c.fill({0, 0, 16, 11}, kPaper);
  c.fill({1, 0, 9, 11}, kPaper);
  c.line(1, 0, 7, 0, kInk);
  c.line(1, 0, 1, 10, kInk);
  c.line(1, 10, 10, 10, kInk);
  c.line(10, 3, 10, 10, kInk);
  c.line(7, 0, 10, 3, kInk);
  c.line(7, 0, 7, 3, kGrey);
  c.line(7, 3, 10, 3, kGrey);
}

// The head, three pixels square at columns 10 to 12, overlaps the page's right edge, so the note
// has to be drawn after the page.
void note(Canvas& c, COLORREF colour) {
  c.fill({12, 2, 1, 7}, colour);
  c.fill({13, 2, 2, 1}, colour);
  c.fill({14, 3, 1, 1}, colour);
  c.fill({10, 7, 3, 3}, colour);
}

// The rows lie two pixels apart: from 2 with a count of 4 gives y = 2, 4, 6 and 8, which stays
// above the page's bottom edge at y = 10.
void lines(Canvas& c, COLORREF colour, int from, int count) {
  for (int k = 0; k < count; ++k) c.line(3, from + 2 * k, 8, from + 2 * k, colour);
}

void wave(Canvas& c, COLORREF colour) {
  const int ys[] = {5, 3, 2, 4, 7, 8, 6, 4, 3, 5, 7, 6};
  // Twelve heights make eleven segments; the loop ends one short because each step also reads the
  // next height.
  for (int x = 0; x + 1 < 12; ++x) c.line(3 + x, ys[x], 4 + x, ys[x + 1], colour);
}

// Every type starts from the same page and the first matching name adds its sign and returns. A
// name that matches nothing is left as the plain page, just like FL_ALL.
void file_type(Canvas& c, const std::string& name) {
  page(c);
  if (name == "FL_SND") return note(c, RGB(0, 0, 192));
  if (name == "FL_MID") {
    lines(c, kSilver, 3, 3);
    return note(c, RGB(0, 128, 0));
  }
  if (name == "FL_SNB") {
    c.fill({11, 3, 4, 7}, RGB(160, 64, 0));
    c.line(11, 5, 14, 5, kPaper);
    c.line(11, 7, 14, 7, kPaper);
    return lines(c, kGrey, 3, 3);
  }
  if (name == "FL_WTB") return wave(c, RGB(0, 96, 192));
  if (name == "FL_SMP") return wave(c, RGB(192, 0, 0));
  if (name == "FL_INI") return lines(c, kGrey, 2, 4);
  if (name == "FL_EXE") {
    c.fill({3, 3, 11, 7}, kSilver);
    c.frame({3, 3, 11, 7}, kInk);
    c.fill({4, 4, 9, 2}, RGB(0, 0, 128));
    return;
  }
  if (name == "FL_FLM") {
    c.fill({3, 2, 12, 8}, RGB(40, 40, 40));
    // Perforations at x = 4, 7, 10 and 13, along the strip's second row and its second row from
    // the bottom.
    for (int x = 4; x < 15; x += 3) {
      c.pixel(x, 3, kPaper);
      c.pixel(x, 8, kPaper);
    }
    c.fill({5, 5, 3, 2}, RGB(255, 200, 80));
    c.fill({10, 5, 3, 2}, RGB(120, 200, 255));
    return;
  }
  if (name == "FL_PIC") {
    c.fill({3, 2, 12, 8}, RGB(120, 180, 240));
    c.frame({3, 2, 12, 8}, kInk);
    c.fill({11, 3, 2, 2}, RGB(255, 224, 0));
    c.triangle(4, 9, 8, 4, 12, 9, RGB(0, 128, 0));
    return;
  }
  if (name == "FL_PGM") {
    for (int k = 0; k < 3; ++k) {
      c.fill({3, 2 + 3 * k, 2, 2}, RGB(192, 0, 0));
      c.line(6, 2 + 3 * k, 14, 2 + 3 * k, kInk);
    }
    return;
  }
  // FL_ALL: the page alone.
}

// Starts from kClear because the folder pictures are masked; whatever the later fills leave
// uncovered becomes transparent in split_mask.
void folder(Canvas& c, bool open, bool current) {
  c.fill({0, 0, 16, 12}, kClear);
  c.fill({1, 1, 5, 2}, kFolderDark);
  c.fill({1, 2, 13, 9}, kFolderDark);
  c.fill({2, 3, 11, 7}, kFolder);
  if (open) {
    // The front flap lifted to the right.
    c.fill({3, 5, 12, 6}, kInk);
    // One row down and one column in from the black fill, so black remains as the flap's top and
    // left edge; the dark line below then covers its bottom row.
    c.fill({4, 6, 11, 4}, RGB(252, 228, 140));
    c.line(2, 10, 14, 10, kFolderDark);
  }
  if (current) c.fill({10, 1, 4, 3}, RGB(220, 0, 0));
}

// Drives have no mask, so the box fills the full 16 x 9. The last branch takes any name other than
// the two tested, which for the listed pictures means DR_CDROM.
void drive(Canvas& c, const std::string& name) {
  c.fill({0, 0, 16, 9}, kSilver);
  c.frame({0, 0, 16, 9}, kInk);
  c.line(1, 1, 14, 1, kPaper);
  if (name == "DR_HARDDISK") {
    c.fill({2, 4, 8, 2}, kGrey);
    c.fill({12, 4, 2, 2}, RGB(0, 200, 0));
  } else if (name == "DR_FLOPPY") {
    c.fill({3, 4, 10, 2}, kInk);
    c.fill({12, 2, 2, 1}, RGB(0, 200, 0));
  } else {
    c.ellipse({4, 1, 8, 7}, RGB(200, 200, 220), kGrey);
    c.pixel(8, 4, kInk);
  }
}

// The program list's sources, 24 x 20: a page, a disc, a screen, a cassette, a tape deck.
void source(Canvas& c, const std::string& name) {
  // Everything outside the shape must stay kClear, since each source has a mask; the drawing below
  // goes on top of it.
  c.fill({0, 0, 24, 20}, kClear);
  if (name == "MCI_FILE") {
    c.fill({5, 1, 13, 18}, kPaper);
    c.frame({5, 1, 13, 18}, kInk);
    for (int y = 5; y < 17; y += 3) c.line(7, y, 15, y, kGrey);
    c.fill({13, 1, 5, 4}, kSilver);
    return;
  }
  if (name == "CDAUDIO" || name == "VIDEODISC") {
    const COLORREF face = name == "CDAUDIO" ? RGB(210, 214, 230) : RGB(228, 196, 96);
    c.ellipse({2, 0, 20, 20}, face, kGrey);
    c.ellipse({6, 4, 12, 12}, mix(face, kPaper, 0.6), face);
    // The hole is painted in kClear over the finished disc, so the row behind shows through it. It
    // has to come last, or the inner ring would fill it again.
    c.ellipse({10, 8, 4, 4}, kClear, kGrey);
    return;
  }
  if (name == "OVERLAY") {
    c.fill({2, 1, 20, 15}, RGB(64, 64, 64));
    c.fill({4, 3, 16, 11}, RGB(40, 90, 160));
    c.fill({9, 16, 6, 2}, kGrey);
    c.fill({6, 18, 12, 2}, kGrey);
    return;
  }
  if (name == "DAT") {
    c.fill({1, 4, 22, 13}, RGB(48, 48, 56));
    c.fill({4, 7, 16, 6}, kSilver);
    c.ellipse({6, 8, 4, 4}, kPaper, kInk);
    c.ellipse({14, 8, 4, 4}, kPaper, kInk);
    return;
  }
  if (name == "VCR") {
    c.fill({0, 6, 24, 10}, RGB(56, 56, 60));
    c.fill({3, 8, 12, 2}, kInk);
    c.fill({17, 8, 5, 3}, RGB(0, 180, 255));
    for (int x = 3; x < 15; x += 3) c.fill({x, 12, 2, 2}, kSilver);
    return;
  }
  // MCI_UNKNOWN: a grey box with a question mark.
  c.fill({3, 2, 18, 16}, kSilver);
  c.frame({3, 2, 18, 16}, kInk);
  const Font f("Liberation Sans", 13, FW_BOLD);
  c.text({3, 2, 18, 16}, "?", f, RGB(0, 0, 160), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

constexpr COLORREF kFace = RGB(192, 192, 192);  // the custom controls' button face

// A plus sign in green, or a minus sign in red.
void sign(Canvas& c, int x, int y, bool plus) {
  const COLORREF colour = plus ? RGB(0, 128, 0) : RGB(192, 0, 0);
  c.fill({x, y + 5, 12, 3}, colour);
  if (plus) c.fill({x + 4, y + 1, 3, 11}, colour);
}

void bin(Canvas& c, int x, int y) {
  c.fill({x, y + 1, 12, 2}, kGrey);
  c.fill({x + 4, y, 4, 1}, kGrey);
  c.fill({x + 1, y + 3, 10, 10}, RGB(96, 96, 104));
  for (int k = 3; k < 10; k += 3) c.line(x + k, y + 4, x + k, y + 11, kSilver);
}

// The same idea as folder(), but placed at x, y and without kClear, because it is drawn straight
// onto an opaque button face that never goes through split_mask.
void folder_glyph(Canvas& c, int x, int y, bool open) {
  c.fill({x, y + 1, 5, 2}, kFolderDark);
  c.fill({x, y + 2, 13, 10}, kFolderDark);
  c.fill({x + 1, y + 3, 11, 8}, kFolder);
  if (open) {
    c.fill({x + 2, y + 6, 12, 6}, kInk);
    c.fill({x + 3, y + 7, 10, 4}, RGB(252, 228, 140));
  }
}

void floppy_glyph(Canvas& c, int x, int y) {
  c.fill({x, y, 13, 13}, RGB(40, 40, 96));
  c.fill({x + 3, y, 7, 4}, kSilver);
  c.fill({x + 2, y + 7, 9, 6}, kPaper);
}

void magnifier(Canvas& c, int x, int y) {
  c.ellipse({x, y, 7, 7}, RGB(200, 230, 255), kInk);
  // Two parallel strokes one pixel apart make the handle thicker than the rim.
  c.line(x + 6, y + 6, x + 9, y + 9, kInk);
  c.line(x + 7, y + 6, x + 10, y + 9, kInk);
}

}  // namespace

// Built on the first call and kept for the life of the program, so the reference stays valid. Six
// ids times three states give 18 entries; id 992, for example, becomes 1992, 3992 and 5992.
const std::vector<ButtonFace>& button_faces() {
  static const std::vector<ButtonFace> all = [] {
    std::vector<ButtonFace> v;
    for (int id : {992, 993, 994, 130, 110, 109}) {
      for (int base : {1000, 3000, 5000}) v.push_back({base + id, 58, 28});
    }
    return v;
  }();
  return all;
}

void draw_button_face(Canvas& c, int number) {
  // Splits the number into control and state: 5992 is id 992 in state 5. Only state 5 changes the
  // drawing, so 1992 and 3992 come out alike.
  const int id = number % 1000;
  c.fill({0, 0, c.width(), c.height()}, kFace);
  const char* word = id == 992 ? "Plus" : id == 993 ? "Minus" : id == 994 ? "Del." : id == 130 ? "Browse" : id == 110 ? "Open" : "Save";
  const int gx = 2;
  // Centres a glyph 13 rows high: on a face of 28 rows this gives (28 - 13) / 2 = 7.
  const int gy = (c.height() - 13) / 2;
  if (id == 992 || id == 993) sign(c, gx, gy, id == 992);
  if (id == 994) bin(c, gx, gy);
  if (id == 130) {
    folder_glyph(c, gx, gy, false);
    magnifier(c, gx + 5, gy + 3);
  }
  if (id == 110) folder_glyph(c, gx, gy, true);
  if (id == 109) floppy_glyph(c, gx, gy);
  const Font f("Liberation Sans", 11, FW_BOLD);
  // The word is centred in what remains right of the glyph, 41 pixels on a face 58 wide, not on
  // the whole button.
  const Box label{17, 0, c.width() - 17, c.height()};
  const int w = c.text(label, word, f, kInk, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (number / 1000 == 5) {
    // Focused: the dotted frame around the word.
    const int left = label.x + (label.width - w) / 2 - 2;
    for (int x = left; x < left + w + 4; x += 2) {
      c.pixel(x, 7, kInk);
      c.pixel(x, c.height() - 8, kInk);
    }
    for (int y = 7; y <= c.height() - 8; y += 2) {
      c.pixel(left, y, kInk);
      c.pixel(left + w + 3, y, kInk);
    }
  }
}

// The sizes must agree with the fixed coordinates in the drawing functions, and masked must be
// true for just those pictures that paint kClear; otherwise the marker colour would stay visible.
const std::vector<ListBitmap>& list_bitmaps() {
  static const std::vector<ListBitmap> all = [] {
    std::vector<ListBitmap> v;
    for (const char* n : {"FL_SND", "FL_MID", "FL_SNB", "FL_WTB", "FL_INI", "FL_SMP", "FL_EXE", "FL_FLM", "FL_PIC",
                          "FL_ALL", "FL_PGM"}) {
      v.push_back({n, 16, 11, false});
    }
    for (const char* n : {"DR_DIRCLOSED", "DR_DIROPEN", "DR_DIRCUROPEN"}) v.push_back({n, 16, 12, true});
    for (const char* n : {"DR_HARDDISK", "DR_FLOPPY", "DR_CDROM"}) v.push_back({n, 16, 9, false});
    for (const char* n : {"MCI_FILE", "MCI_UNKNOWN", "CDAUDIO", "OVERLAY", "DAT", "VIDEODISC", "VCR"}) {
      v.push_back({n, 24, 20, true});
    }
    return v;
  }();
  return all;
}

void draw_list_bitmap(Canvas& c, const ListBitmap& b) {
  const std::string name = b.name;
  if (name.rfind("FL_", 0) == 0) return file_type(c, name);
  // The three folder names are tested before the "DR_" prefix, because drive() would accept them
  // too and draw them as a disc drive.
  if (name == "DR_DIRCLOSED") return folder(c, false, false);
  if (name == "DR_DIROPEN") return folder(c, true, false);
  if (name == "DR_DIRCUROPEN") return folder(c, true, true);
  if (name.rfind("DR_", 0) == 0) return drive(c, name);
  source(c, name);
}

// Reads each pixel before blackening it, so one pass serves both canvases. The mask needs the
// picture's size. Running it again on the same picture would find no kClear left and produce an
// all-black mask.
void split_mask(Canvas& picture, Canvas& mask) {
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const bool clear = picture.at(x, y) == kClear;
      mask.pixel(x, y, clear ? kPaper : kInk);
      if (clear) picture.pixel(x, y, kInk);
    }
  }
}

std::vector<std::uint8_t> to_rgb_dib(const Canvas& c) {
  // DIB rows are padded to a multiple of four bytes: 58 pixels take 174 bytes, and (174 + 3) / 4 *
  // 4 = 176, so two zero bytes end each row.
  const int stride = (c.width() * 3 + 3) / 4 * 4;
  orv::base::ByteWriter out;
  out.u32le(40);
  out.u32le(static_cast<std::uint32_t>(c.width()));
  out.u32le(static_cast<std::uint32_t>(c.height()));
  out.u16le(1);
  out.u16le(24);
  out.u32le(0);
  out.u32le(static_cast<std::uint32_t>(stride * c.height()));
  out.u32le(2835);
  out.u32le(2835);
  out.u32le(0);
  out.u32le(0);
  // The height in the header is positive, which in a DIB means the bottom row comes first; the
  // pixels are stored as blue, green, red.
  for (int y = c.height() - 1; y >= 0; --y) {
    for (int x = 0; x < c.width(); ++x) {
      const COLORREF p = c.at(x, y);
      out.u8(GetBValue(p));
      out.u8(GetGValue(p));
      out.u8(GetRValue(p));
    }
    out.zeros(static_cast<std::size_t>(stride - c.width() * 3));
  }
  return std::move(out).take();
}

}  // namespace orv::pdeck::artwork
