/*
 * Checks font selection, text measurement and text drawing against numbers that hold for the
 * pinned fonts. A test usually selects a font with `use`, measures a string, then draws it and
 * compares the touched pixels with the measured cell. `font_` keeps that font so that further
 * canvases in the same test can select it, and they switch to the system font at the end. Paper,
 * ink and cell have different colours, which lets a pixel count tell glyphs, filled background and
 * untouched surface apart.
 */
#include <gtest/gtest.h>
#include <platform/gdi.h>
#include <platform/gdi_surface.h>

#include <cstring>
#include <string>

#include "canvas.h"

namespace {

using orv::gdi::Rect;
using orv::gdi::Surface;
using orv::gdi::testing::Canvas;

// These are surface colours with red in the high byte. A COLORREF has red in the low byte, so they
// pass through colorref_of before they reach a context: kInk 0x0000C0 becomes 0xC00000.
constexpr std::uint32_t kPaper = 0xFFFFFF;
constexpr std::uint32_t kInk = 0x0000C0;
constexpr std::uint32_t kCell = 0xFFFF00;

// Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is
// returned.
std::string base_name(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// A negative `height` asks for a character height, a positive one for the height of the whole
// cell. `pitch_family` matters where the face name is empty or unknown.
LOGFONT request(const char* face, LONG height, LONG weight = FW_NORMAL, BYTE italic = 0, BYTE pitch_family = 0) {
  LOGFONT f;
  f.lfHeight = height;
  f.lfWeight = weight;
  f.lfItalic = italic;
  f.lfPitchAndFamily = pitch_family;
  std::strncpy(f.lfFaceName, face, LF_FACESIZE - 1);
  return f;
}

// Every text test runs on the pinned Liberation faces; without them the numbers mean nothing.
class Text : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so a missing font shows up as this one
  // message and not as a series of wrong widths.
  void SetUp() override {
    const std::pair<const char*, const char*> pinned[] = {{"Arial", "LiberationSans-Regular.ttf"},
                                                          {"Times New Roman", "LiberationSerif-Regular.ttf"}};
    for (const auto& [face, file] : pinned) {
      ASSERT_EQ(base_name(orv::gdi::font_file_for(request(face, -12))), file)
          << "the Liberation fonts (Debian fonts-liberation) are not installed; run scripts/install-deps.sh";
    }
  }

  // Selects a new font into `dc` for the test's duration.
  void use(HDC dc, const LOGFONT& f) {
    // One call per test: a second one would overwrite the handles of the first font, which would
    // then never be deleted.
    font_ = CreateFontIndirect(&f);
    previous_ = SelectObject(dc, font_);
    dc_ = dc;
  }
  void TearDown() override {
    if (dc_) SelectObject(dc_, previous_);
    if (font_) DeleteObject(font_);
  }

  HDC dc_ = nullptr;
  HFONT font_ = nullptr;
  HFONT previous_ = nullptr;
};

TEST_F(Text, OldFaceNamesMapOntoMetricCompatibleFreeFaces) {
  struct Case {
    LOGFONT font;
    const char* file;
  };
  // Face names match without regard to case. An empty or unknown name falls back on the family or
  // pitch: FF_ROMAN gives the serif face, FF_SWISS the sans and FIXED_PITCH the mono one. Weight
  // and italic then pick the file within the face.
  const Case cases[] = {
      {request("Arial", -12), "LiberationSans-Regular.ttf"},
      {request("Helv", 13), "LiberationSans-Regular.ttf"},
      {request("MS Sans Serif", 13), "LiberationSans-Regular.ttf"},
      {request("ms sans serif", 13), "LiberationSans-Regular.ttf"},
      {request("Times New Roman", -12, FW_NORMAL, 0, VARIABLE_PITCH | FF_ROMAN), "LiberationSerif-Regular.ttf"},
      {request("Times New Roman", -12, FW_BOLD, 1), "LiberationSerif-BoldItalic.ttf"},
      {request("Arial", -12, FW_NORMAL, 1), "LiberationSans-Italic.ttf"},
      {request("Courier New", -12, FW_BOLD), "LiberationMono-Bold.ttf"},
      {request("", -12, FW_NORMAL, 0, FF_ROMAN), "LiberationSerif-Regular.ttf"},
      {request("", -12, FW_NORMAL, 0, FIXED_PITCH), "LiberationMono-Regular.ttf"},
      {request("No Such Face", -12, FW_NORMAL, 0, FF_SWISS), "LiberationSans-Regular.ttf"},
      {request("No Such Face", -12, FW_NORMAL, 0, FF_ROMAN), "LiberationSerif-Regular.ttf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base_name(orv::gdi::font_file_for(c.font)), c.file) << "'" << c.font.lfFaceName << "'";
  }
}

TEST_F(Text, NegativeHeightsAreCharacterHeightsAndPositiveOnesCellHeights) {
  Canvas c(1, 1);
  for (const char* face : {"Arial", "Times New Roman", "Courier New"}) {
    for (LONG height : {-8, -12, -24, 13, 16, 40}) {
      LOGFONT f = request(face, height);
      HFONT font = CreateFontIndirect(&f);
      HFONT old = SelectObject(c.dc(), font);
      TEXTMETRIC tm;
      ASSERT_TRUE(GetTextMetrics(c.dc(), &tm));
      if (height < 0) {
        // The internal leading is the part of the cell above the character height. Arial at -12
        // has a cell of 14, so its leading has to be 2.
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -height) << face << " " << height;
      } else {
        EXPECT_EQ(tm.tmHeight, height) << face << " " << height;
      }
      EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
      SelectObject(c.dc(), old);
      DeleteObject(font);
    }
  }
}

TEST_F(Text, ExtentsAndMetricsAreStableForThePinnedFonts) {
  struct Case {
    LOGFONT font;
    int width;  // of "Orvane PlayDeck"
    int height, ascent, descent;
  };
  // Ascent and descent add up to the height in each case, 11 + 3 = 14 for the first. Arial at -12
  // and MS Sans Serif at 13 come out equally wide, but differ by one row of descent.
  const Case cases[] = {
      {request("Times New Roman", -12), 85, 14, 11, 3},
      {request("Arial", -12), 93, 14, 11, 3},
      {request("MS Sans Serif", 13), 93, 13, 11, 2},
      {request("Courier New", 16), 120, 16, 12, 4},
  };
  Canvas c(1, 1);
  for (const Case& k : cases) {
    HFONT font = CreateFontIndirect(&k.font);
    HFONT old = SelectObject(c.dc(), font);
    const DWORD extent = GetTextExtent(c.dc(), "Orvane PlayDeck", 15);
    TEXTMETRIC tm;
    GetTextMetrics(c.dc(), &tm);
    // The extent packs the width into the low word and the height into the high word.
    EXPECT_EQ(LOWORD(extent), k.width) << k.font.lfFaceName;
    EXPECT_EQ(HIWORD(extent), k.height) << k.font.lfFaceName;
    EXPECT_EQ(tm.tmAscent, k.ascent) << k.font.lfFaceName;
    EXPECT_EQ(tm.tmDescent, k.descent) << k.font.lfFaceName;
    SelectObject(c.dc(), old);
    DeleteObject(font);
  }
  // The stock fonts a fresh context starts with.
  TEXTMETRIC tm;
  // The loop has put the old font back each time, so the context has the font it started with
  // again.
  ASSERT_TRUE(GetTextMetrics(c.dc(), &tm));
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  SelectObject(c.dc(), reinterpret_cast<HFONT>(GetStockObject(ANSI_VAR_FONT)));
  GetTextMetrics(c.dc(), &tm);
  EXPECT_EQ(tm.tmHeight, 13);
  EXPECT_EQ(tm.tmWeight, FW_NORMAL);
}

TEST_F(Text, ExtentIsTheSumOfTheCharactersWithoutKerning) {
  Canvas c(1, 1);
  use(c.dc(), request("Times New Roman", -24));
  SIZE whole, a, v;
  // A and V are a classic kerning pair: with kerning the whole would come out narrower than its
  // three characters measured one by one.
  GetTextExtentPoint(c.dc(), "AVA", 3, &whole);
  GetTextExtentPoint(c.dc(), "A", 1, &a);
  GetTextExtentPoint(c.dc(), "V", 1, &v);
  EXPECT_EQ(whole.cx, 2 * a.cx + v.cx);
  SIZE empty;
  // An empty string has no width but still the full height of a line.
  ASSERT_TRUE(GetTextExtentPoint(c.dc(), "", 0, &empty));
  EXPECT_EQ(empty.cx, 0);
  EXPECT_EQ(empty.cy, whole.cy);
}

TEST_F(Text, OpaqueTextFillsExactlyItsCellAndInksOnlyInTheTextColour) {
  Canvas c(120, 30, kPaper);
  use(c.dc(), request("Arial", -12));
  SetTextColor(c.dc(), orv::gdi::colorref_of(kInk));
  SetBkColor(c.dc(), orv::gdi::colorref_of(kCell));
  ASSERT_TRUE(TextOut(c.dc(), 5, 7, "Orvane PlayDeck", 15));
  // The cell reaches from 5 to 5 + 93 = 98 and from 7 to 7 + 14 = 21, with the extent pinned above
  // for Arial at -12.
  EXPECT_EQ(c.ink(kPaper), (Rect{5, 7, 5 + 93, 7 + 14}));
  const int ink = c.count(kInk);
  EXPECT_GT(ink, 100);
  // If the three counts add up to all 3600 pixels, no pixel has a colour in between.
  EXPECT_EQ(ink + c.count(kCell) + c.count(kPaper), 120 * 30);  // one bit deep: no blending

  // Transparent: the same ink, nothing else.
  Canvas t(120, 30, kPaper);
  SelectObject(t.dc(), font_);
  SetTextColor(t.dc(), orv::gdi::colorref_of(kInk));
  SetBkMode(t.dc(), TRANSPARENT);
  TextOut(t.dc(), 5, 7, "Orvane PlayDeck", 15);
  EXPECT_EQ(t.count(kInk), ink);
  EXPECT_EQ(t.count(kPaper), 120 * 30 - ink);
  SelectObject(t.dc(), reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
}

// Draws "Orvane" with the given alignment at (x, y) and returns the surface.
Surface aligned(HFONT font, UINT align, int x, int y) {
  Canvas c(80, 40, kPaper);
  HFONT old = SelectObject(c.dc(), font);
  SetBkMode(c.dc(), TRANSPARENT);
  SetTextAlign(c.dc(), align);
  TextOut(c.dc(), x, y, "Orvane", 6);
  SelectObject(c.dc(), old);
  return c.surface();
}

TEST_F(Text, AlignmentMovesTheReferencePointAroundTheCell) {
  Canvas c(1, 1);
  use(c.dc(), request("Arial", -12));
  SIZE size;
  GetTextExtentPoint(c.dc(), "Orvane", 6, &size);
  TEXTMETRIC tm;
  GetTextMetrics(c.dc(), &tm);
  const Surface reference = aligned(font_, TA_LEFT | TA_TOP, 10, 10);
  struct Case {
    const char* name;
    UINT align;
    int x, y;
  };
  // Each case moves the reference point by as much as its alignment moves the cell, so the text
  // has to land on the pixels of `reference`. For this font the cell is 14 high with an ascent of
  // 11, which puts the bottom point at y = 24 and the baseline point at y = 21.
  const Case cases[] = {
      {"right", TA_RIGHT, 10 + size.cx, 10},
      {"centre", TA_CENTER, 10 + size.cx / 2, 10},
      {"bottom", TA_BOTTOM, 10, 10 + tm.tmHeight},
      {"baseline", TA_BASELINE, 10, 10 + tm.tmAscent},
  };
  for (const Case& k : cases) {
    const Surface s = aligned(font_, k.align, k.x, k.y);
    EXPECT_TRUE(std::equal(s.pixels().begin(), s.pixels().end(), reference.pixels().begin())) << k.name;
  }
  // TA_UPDATECP draws at the current position and moves it past the text.
  Canvas u(80, 40, kPaper);
  SelectObject(u.dc(), font_);
  SetBkMode(u.dc(), TRANSPARENT);
  SetTextAlign(u.dc(), TA_UPDATECP);
  MoveTo(u.dc(), 10, 10);
  // The coordinates passed here are ignored. The text starts at the current position (10, 10), and
  // afterwards x has advanced by the width of the text.
  TextOut(u.dc(), 0, 0, "Orvane", 6);
  EXPECT_TRUE(std::equal(u.surface().pixels().begin(), u.surface().pixels().end(), reference.pixels().begin()));
  EXPECT_EQ(LOWORD(GetCurrentPosition(u.dc())), 10 + size.cx);
  SelectObject(u.dc(), reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
}

TEST_F(Text, TextCutByTheSurfaceEdgesMatchesTheUncutDrawing) {
  Canvas whole(200, 60, kPaper);
  use(whole.dc(), request("Times New Roman", -24));
  SetBkMode(whole.dc(), TRANSPARENT);
  // The offset between the two drawings is (60, 30): 50 - 60 = -10 and 20 - 30 = -10. The text in
  // `part` therefore begins beyond the left and top edges, and its pixel (x, y) has to equal (x +
  // 60, y + 30) here.
  TextOut(whole.dc(), 50, 20, "Wipe", 4);
  Canvas part(60, 30, kPaper);
  SelectObject(part.dc(), font_);
  SetBkMode(part.dc(), TRANSPARENT);
  // The same text seen through a window onto (60, 30)-(120, 60) of the whole drawing.
  TextOut(part.dc(), -10, -10, "Wipe", 4);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(part.at(x, y), whole.at(x + 60, y + 30)) << x << "," << y;
  SelectObject(part.dc(), reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
}

TEST_F(Text, DrawTextPlacesTheCellByItsFormat) {
  Canvas c(1, 1);
  use(c.dc(), request("Arial", -12));
  SIZE size;
  // "Cancel" is measured without the ampersand, since the drawn "&Cancel" gives the prefix no
  // width.
  GetTextExtentPoint(c.dc(), "Cancel", 6, &size);
  const RECT box{10, 10, 110, 40};
  struct Case {
    const char* name;
    UINT format;
    Rect cell;
    int result;
  };
  const int h = size.cy;
  // The box is 100 wide and 30 high. The result is the distance from the top of the box to the
  // bottom of the text: with h = 14 that is 14 at the top, (30 - 14) / 2 + 14 = 22 when centred
  // and 30 at the bottom.
  const Case cases[] = {
      {"left top", DT_SINGLELINE, {10, 10, 10 + size.cx, 10 + h}, h},
      {"centre", DT_SINGLELINE | DT_CENTER, {10 + (100 - size.cx) / 2, 10, 10 + (100 - size.cx) / 2 + size.cx, 10 + h}, h},
      {"right", DT_SINGLELINE | DT_RIGHT, {110 - size.cx, 10, 110, 10 + h}, h},
      {"vcentre", DT_SINGLELINE | DT_VCENTER, {10, 10 + (30 - h) / 2, 10 + size.cx, 10 + (30 - h) / 2 + h}, (30 - h) / 2 + h},
      {"bottom", DT_SINGLELINE | DT_BOTTOM, {10, 40 - h, 10 + size.cx, 40}, 30},
  };
  for (const Case& k : cases) {
    Canvas canvas(120, 50, kPaper);
    SelectObject(canvas.dc(), font_);
    // A fresh context draws text opaque, so the whole cell is filled with this colour and can be
    // compared as a rectangle.
    SetBkColor(canvas.dc(), orv::gdi::colorref_of(kCell));
    RECT r = box;
    EXPECT_EQ(DrawText(canvas.dc(), "&Cancel", -1, &r, k.format), k.result) << k.name;
    EXPECT_EQ(canvas.ink(kPaper), k.cell) << k.name;
    SelectObject(canvas.dc(), reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
  }
}

TEST_F(Text, DrawTextClipsToItsRectangleUnlessToldNot) {
  Canvas c(120, 30, kPaper);
  use(c.dc(), request("Arial", -12));
  SetBkColor(c.dc(), orv::gdi::colorref_of(kCell));
  // The box is 20 pixels wide for a text of 93, so the first call is cut at x = 30 and the one
  // without clipping runs on to 10 + 93 = 103. The height of 14 fits into the box either way.
  RECT r{10, 5, 30, 25};
  DrawText(c.dc(), "Orvane PlayDeck", -1, &r, DT_SINGLELINE);
  EXPECT_EQ(c.ink(kPaper), (Rect{10, 5, 30, 5 + 14}));
  DrawText(c.dc(), "Orvane PlayDeck", -1, &r, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_EQ(c.ink(kPaper), (Rect{10, 5, 10 + 93, 5 + 14}));
}

TEST_F(Text, PrefixesUnderlineOneCharacterAndDoubleAmpersandsStayOne) {
  Canvas c(1, 1);
  use(c.dc(), request("Arial", -12));
  // DT_CALCRECT draws nothing and writes the size into the rectangle. As left is 0, the right edge
  // is the width.
  auto calc = [&](const char* text, UINT format) {
    RECT r{0, 0, 500, 0};
    DrawText(c.dc(), text, -1, &r, format | DT_CALCRECT);
    return r.right;
  };
  SIZE cancel, amp, both;
  GetTextExtentPoint(c.dc(), "Cancel", 6, &cancel);
  GetTextExtentPoint(c.dc(), "&Cancel", 7, &amp);
  GetTextExtentPoint(c.dc(), "A&B", 3, &both);
  EXPECT_EQ(calc("&Cancel", DT_SINGLELINE), cancel.cx);
  EXPECT_EQ(calc("&Cancel", DT_SINGLELINE | DT_NOPREFIX), amp.cx);
  EXPECT_EQ(calc("A&&B", DT_SINGLELINE), both.cx);

  // Drawn, "&Cancel" differs from "Cancel" only by the underline below the C.
  auto draw = [&](const char* text) {
    Canvas d(80, 20, kPaper);
    SelectObject(d.dc(), font_);
    SetBkMode(d.dc(), TRANSPARENT);
    RECT r{0, 0, 80, 20};
    DrawText(d.dc(), text, -1, &r, DT_SINGLELINE);
    SelectObject(d.dc(), reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    // The deduced return type is a Surface and not a reference, so the caller gets a copy that
    // outlives `d`.
    return d.surface();
  };
  const Surface plain = draw("Cancel");
  const Surface marked = draw("&Cancel");
  SIZE c_size;
  GetTextExtentPoint(c.dc(), "C", 1, &c_size);
  // Starts inside out, so that the first differing pixel sets all four edges. If no pixel differs,
  // left stays 80 and the checks below fail.
  Rect changed{80, 20, 0, 0};
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 80; ++x) {
      if (plain.at(x, y) == marked.at(x, y)) continue;
      changed = {std::min(changed.left, x), std::min(changed.top, y), std::max(changed.right, x + 1),
                 std::max(changed.bottom, y + 1)};
    }
  }
  EXPECT_EQ(changed.width(), c_size.cx);
  EXPECT_EQ(changed.left, 0);
  EXPECT_EQ(changed.height(), 1);
  TEXTMETRIC tm;
  GetTextMetrics(c.dc(), &tm);
  // The text starts at y = 0, so the underline has to lie at or below the baseline row and still
  // inside the cell: rows 11 to 13 for this font.
  EXPECT_GT(changed.top, tm.tmAscent - 1);
  EXPECT_LT(changed.top, tm.tmHeight);
}

TEST_F(Text, WordBreakKeepsEveryLineInsideTheWidth) {
  Canvas c(1, 1);
  use(c.dc(), request("Times New Roman", -12));
  const char* text = "Insufficient disk space on drive C: to continue with installation.";
  RECT r{0, 0, 120, 0};
  // The returned height is a whole number of lines. The rectangle is changed as well: its bottom
  // becomes that height and its right edge shrinks to the longest line, here between 60 and 120.
  const int height = DrawText(c.dc(), text, -1, &r, DT_WORDBREAK | DT_CALCRECT);
  TEXTMETRIC tm;
  GetTextMetrics(c.dc(), &tm);
  EXPECT_EQ(height % tm.tmHeight, 0);
  EXPECT_GE(height / tm.tmHeight, 3);
  EXPECT_EQ(r.bottom, height);
  EXPECT_LE(r.right, 120);
  EXPECT_GT(r.right, 60);
  // Line breaks in the text start new lines; a single line ignores them.
  RECT two{0, 0, 500, 0};
  // The pair \r\n counts as one break and a lone \n as another, which makes three lines.
  EXPECT_EQ(DrawText(c.dc(), "one\r\ntwo\nthree", -1, &two, DT_CALCRECT), 3 * tm.tmHeight);
  RECT one{0, 0, 500, 0};
  EXPECT_EQ(DrawText(c.dc(), "one\r\ntwo", -1, &one, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
  // A word wider than the rectangle keeps a line of its own.
  RECT narrow{0, 0, 10, 0};
  // Neither word fits into 10 pixels, so each takes a line and the rectangle grows to the wider
  // one.
  EXPECT_EQ(DrawText(c.dc(), "Orvane PlayDeck", -1, &narrow, DT_WORDBREAK | DT_CALCRECT), 2 * tm.tmHeight);
  EXPECT_GT(narrow.right, 10);
}

TEST_F(Text, ExtTextOutFillsAndClipsToItsRectangleAndTakesGivenWidths) {
  Canvas c(100, 30, kPaper);
  use(c.dc(), request("Arial", -12));
  SetBkMode(c.dc(), TRANSPARENT);
  SetBkColor(c.dc(), orv::gdi::colorref_of(kCell));
  SetTextColor(c.dc(), orv::gdi::colorref_of(kInk));
  const RECT r{10, 5, 40, 25};
  // ETO_OPAQUE fills the whole rectangle, beyond the text cell and in spite of the transparent
  // mode. ETO_CLIPPED cuts the text, 93 pixels wide from x = 12, at x = 40.
  ASSERT_TRUE(ExtTextOut(c.dc(), 12, 8, ETO_OPAQUE | ETO_CLIPPED, &r, "Orvane PlayDeck", 15, nullptr));
  EXPECT_EQ(c.ink(kPaper), (Rect{10, 5, 40, 25}));
  EXPECT_GT(c.count(kInk), 20);
  // Given widths place each character: "ii" 20 pixels apart puts the second i 20 pixels on.
  Canvas w(60, 20, kPaper);
  SelectObject(w.dc(), font_);
  SetBkMode(w.dc(), TRANSPARENT);
  // An entry is the distance from its character to the next, so the second i starts at 2 + 20 =
  // 22. The left edge of the ink stays that of a single i and the right edge moves by 20.
  const int widths[] = {20, 20};
  ExtTextOut(w.dc(), 2, 2, 0, nullptr, "ii", 2, widths);
  const Rect ink = w.ink(kPaper);
  Canvas one(60, 20, kPaper);
  SelectObject(one.dc(), font_);
  SetBkMode(one.dc(), TRANSPARENT);
  TextOut(one.dc(), 2, 2, "i", 1);
  EXPECT_EQ(ink.left, one.ink(kPaper).left);
  EXPECT_EQ(ink.right, one.ink(kPaper).right + 20);
  SelectObject(w.dc(), reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
  SelectObject(one.dc(), reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
}

TEST_F(Text, AnsiCharactersAboveAsciiHaveTheirGlyphs) {
  Canvas c(40, 20, kPaper);
  use(c.dc(), request("Arial", -12));
  SetBkMode(c.dc(), TRANSPARENT);
  // The euro sign sits at 0x80 in the ANSI code page, e acute at 0xE9.
  SIZE euro, e_acute, e;
  GetTextExtentPoint(c.dc(), "\x80", 1, &euro);
  GetTextExtentPoint(c.dc(), "\xE9", 1, &e_acute);
  GetTextExtentPoint(c.dc(), "e", 1, &e);
  // The accented letter is as wide as the plain one, so the width cannot tell them apart. The
  // pixel counts below do, because the accent adds ink.
  EXPECT_EQ(e_acute.cx, e.cx);
  EXPECT_GT(euro.cx, 0);
  TextOut(c.dc(), 2, 2, "\xE9", 1);
  const int accented = 40 * 20 - c.count(kPaper);
  // The canvas is cleared before it is used again, or the ink of the accented letter would be
  // counted with the plain one.
  c.surface().fill(kPaper);
  TextOut(c.dc(), 2, 2, "e", 1);
  EXPECT_GT(accented, 40 * 20 - c.count(kPaper));
}

}  // namespace
