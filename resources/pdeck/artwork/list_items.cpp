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

void note(Canvas& c, COLORREF colour) {
  c.fill({12, 2, 1, 7}, colour);
  c.fill({13, 2, 2, 1}, colour);
  c.fill({14, 3, 1, 1}, colour);
  c.fill({10, 7, 3, 3}, colour);
}

void lines(Canvas& c, COLORREF colour, int from, int count) {
  for (int k = 0; k < count; ++k) c.line(3, from + 2 * k, 8, from + 2 * k, colour);
}

void wave(Canvas& c, COLORREF colour) {
  const int ys[] = {5, 3, 2, 4, 7, 8, 6, 4, 3, 5, 7, 6};
  for (int x = 0; x + 1 < 12; ++x) c.line(3 + x, ys[x], 4 + x, ys[x + 1], colour);
}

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

void folder(Canvas& c, bool open, bool current) {
  c.fill({0, 0, 16, 12}, kClear);
  c.fill({1, 1, 5, 2}, kFolderDark);
  c.fill({1, 2, 13, 9}, kFolderDark);
  c.fill({2, 3, 11, 7}, kFolder);
  if (open) {
    // The front flap lifted to the right.
    c.fill({3, 5, 12, 6}, kInk);
    c.fill({4, 6, 11, 4}, RGB(252, 228, 140));
    c.line(2, 10, 14, 10, kFolderDark);
  }
  if (current) c.fill({10, 1, 4, 3}, RGB(220, 0, 0));
}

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

}  // namespace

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
  if (name == "DR_DIRCLOSED") return folder(c, false, false);
  if (name == "DR_DIROPEN") return folder(c, true, false);
  if (name == "DR_DIRCUROPEN") return folder(c, true, true);
  if (name.rfind("DR_", 0) == 0) return drive(c, name);
  source(c, name);
}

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
