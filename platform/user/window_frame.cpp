/*
 * Works out a window's non-client layout and then hit-tests and paints from it. The WindowFrame
 * constructor turns the style bits and size into rectangles once; hit_test and the paint methods
 * only read them, so what is drawn and what is clicked agree. Work goes from the outside in:
 * frame, caption, menu bar, then scroll gutters around the client area. Minimised windows have no
 * WindowFrame here; two free functions lay out and draw their cell, sharing one text measurement.
 */
#include "user/window_frame.h"

#include <platform/gdi.h>

#include <algorithm>

namespace orv::user {

namespace {

// FillRect accepts a system colour index plus one in place of a brush handle. The one keeps index
// 0 from looking like a null brush, and nothing has to be created or deleted.
HBRUSH sys_brush(int color) { return reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(color + 1)); }

void fill(HDC dc, const gdi::Rect& r, int color) {
  if (r.empty()) return;
  RECT rc{r.left, r.top, r.right, r.bottom};
  FillRect(dc, &rc, sys_brush(color));
}

// The end coordinate is excluded, as in the rectangles: from x 0 to 10 fills pixels 0 to 9.
void hline(HDC dc, int x0, int x1, int y, int color) { fill(dc, {x0, y, x1, y + 1}, color); }
void vline(HDC dc, int x, int y0, int y1, int color) { fill(dc, {x, y0, x + 1, y1}, color); }

void outline(HDC dc, const gdi::Rect& r, int color) {
  hline(dc, r.left, r.right, r.top, color);
  hline(dc, r.left, r.right, r.bottom - 1, color);
  vline(dc, r.left, r.top, r.bottom, color);
  vline(dc, r.right - 1, r.top, r.bottom, color);
}

// A raised face: light top-left edge, two-pixel shadow at the bottom-right.
void raised(HDC dc, const gdi::Rect& r) {
  fill(dc, r, COLOR_BTNFACE);
  hline(dc, r.left, r.right - 1, r.top, COLOR_BTNHIGHLIGHT);
  vline(dc, r.left, r.top, r.bottom - 1, COLOR_BTNHIGHLIGHT);
  hline(dc, r.left, r.right, r.bottom - 1, COLOR_BTNSHADOW);
  // The inner shadow lines start one pixel in, which leaves the highlight its full edge: in a
  // 10x10 face, row 8 is shadow from x 1 and column 8 from y 1.
  hline(dc, r.left + 1, r.right, r.bottom - 2, COLOR_BTNSHADOW);
  vline(dc, r.right - 1, r.top, r.bottom, COLOR_BTNSHADOW);
  vline(dc, r.right - 2, r.top + 1, r.bottom, COLOR_BTNSHADOW);
}

// A solid triangle of `rows` rows centred on (cx, y0), pointing up or down.
void triangle(HDC dc, int cx, int y0, int rows, bool up) {
  for (int i = 0; i < rows; ++i) {
    // Each row is 2 * half + 1 wide, so four rows pointing up are 1, 3, 5 and 7 pixels, and
    // pointing down 7, 5, 3 and 1.
    int half = up ? i : rows - 1 - i;
    hline(dc, cx - half, cx + half + 1, y0 + i, COLOR_BTNTEXT);
  }
}

}  // namespace

// The order of the tests decides when several bits are set; a sizing frame beats the others.
// WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so the third test matches only a dialog frame
// without a border, and a plain captioned window falls through to thin.
FrameKind WindowFrame::kind_of(DWORD style, DWORD ex_style) {
  if (style & WS_THICKFRAME) return FrameKind::sizing;
  if (ex_style & WS_EX_DLGMODALFRAME) return FrameKind::dialog;
  if ((style & WS_CAPTION) == WS_DLGFRAME) return FrameKind::dialog;
  if (style & WS_BORDER) return FrameKind::thin;
  return FrameKind::none;
}

WindowFrame::WindowFrame(const FrameStyle& style, int width, int height)
    : style_(style), width_(std::max(0, width)), height_(std::max(0, height)) {
  kind_ = kind_of(style.style, style.ex_style);
  switch (kind_) {
    case FrameKind::none: frame_ = 0; break;
    case FrameKind::thin: frame_ = kBorderWidth; break;
    case FrameKind::dialog: frame_ = kDialogFrameWidth; break;
    case FrameKind::sizing: frame_ = kFrameWidth; break;
  }
  caption_ = (style.style & WS_CAPTION) == WS_CAPTION;
  int top = frame_;
  if (caption_) {
    // Boxes are taken off both ends of the caption, and a missing maximise box lets the minimise
    // box move to the right edge. With a sizing frame, all boxes and a width of 200, the caption
    // spans x 4 to 196, the system box 4 to 22, maximise 178 to 196 and minimise 160 to 178.
    caption_rect_ = {frame_, top, width_ - frame_, top + kCaptionBand};
    int left = frame_;
    int right = width_ - frame_;
    if (style.style & WS_SYSMENU) {
      system_box_ = {left, top, left + kBoxSize, top + kCaptionBand};
      left += kBoxSize;
    }
    if (style.style & WS_MAXIMIZEBOX) {
      max_box_ = {right - kBoxSize, top, right, top + kCaptionBand};
      right -= kBoxSize;
    }
    if (style.style & WS_MINIMIZEBOX) {
      min_box_ = {right - kBoxSize, top, right, top + kCaptionBand};
    }
    // The extra pixel is the line painted under the caption, which caption_rect_ leaves out. With
    // a sizing frame and no menu the client area so starts at 4 + 18 + 1 = 23.
    top += kCaptionBand + 1;
  }
  if (style.menu_height > 0 && !style.child) {
    menu_rect_ = {frame_, top, width_ - frame_, top + style.menu_height};
    top += style.menu_height;
  }
  insets_ = RECT{frame_, top, frame_, frame_};
  if (style.style & WS_VSCROLL) insets_.right += kScrollBarSize;
  if (style.style & WS_HSCROLL) insets_.bottom += kScrollBarSize;
  // The far edges never go below the near ones: a window 5 wide with a 4-pixel frame would get
  // right edge 1, and gets 4 instead, an empty client area.
  client_ = {static_cast<int>(insets_.left), static_cast<int>(insets_.top),
             std::max(static_cast<int>(insets_.left), width_ - static_cast<int>(insets_.right)),
             std::max(static_cast<int>(insets_.top), height_ - static_cast<int>(insets_.bottom))};
  // The gutters lie just outside the client area, in the space the insets reserved. With both bars
  // present, the square where they would meet belongs to neither.
  if (style.style & WS_VSCROLL) vscroll_ = {client_.right, client_.top, client_.right + kScrollBarSize, client_.bottom};
  if (style.style & WS_HSCROLL) hscroll_ = {client_.left, client_.bottom, client_.right, client_.bottom + kScrollBarSize};
}

LRESULT WindowFrame::hit_test(POINT p) const {
  const int x = p.x;
  const int y = p.y;
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return HTNOWHERE;
  if (client_.contains(x, y)) return HTCLIENT;
  if (vscroll_.contains(x, y)) return HTVSCROLL;
  if (hscroll_.contains(x, y)) return HTHSCROLL;
  if (!menu_rect_.empty() && menu_rect_.contains(x, y)) return HTMENU;
  // The lower bound is inclusive so that the line under the caption counts as caption too.
  if (caption_ && x >= frame_ && x < width_ - frame_ && y >= frame_ && y <= caption_rect_.bottom) {
    if (system_box_.contains(x, y)) return HTSYSMENU;
    if (min_box_.contains(x, y)) return HTMINBUTTON;
    if (max_box_.contains(x, y)) return HTMAXBUTTON;
    return HTCAPTION;
  }
  if (kind_ == FrameKind::sizing && (x < frame_ || y < frame_ || x >= width_ - frame_ || y >= height_ - frame_)) {
    // Corner sizing reaches 18 + 4 = 22 pixels along each edge. In a window 100 high, the left
    // edge at y 10 gives HTTOPLEFT, at y 50 HTLEFT and from y 78 HTBOTTOMLEFT. Where the corners
    // overlap in a small window, top and left win.
    const int corner = kBoxSize + frame_;
    const bool left = x < corner;
    const bool right = x >= width_ - corner;
    const bool top = y < corner;
    const bool bottom = y >= height_ - corner;
    if (x < frame_) return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
    if (x >= width_ - frame_) return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
    if (y < frame_) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
  }
  // What is left cannot size the window: thin and dialog frames, and the square between two scroll
  // bars.
  return HTBORDER;
}

void WindowFrame::paint(HDC dc, const PaintState& state) const {
  paint_frame(dc, state.active);
  if (caption_) paint_caption(dc, state);
  if (!menu_rect_.empty()) {
    fill(dc, menu_rect_, COLOR_MENU);
    // Unlike the caption's, the menu bar's line is inside its rectangle, on the last row, because
    // menu_height already includes it.
    hline(dc, menu_rect_.left, menu_rect_.right, menu_rect_.bottom - 1, COLOR_WINDOWFRAME);
  }
  paint_scroll_gutters(dc);
}

void WindowFrame::paint_frame(HDC dc, bool active) const {
  const gdi::Rect all{0, 0, width_, height_};
  switch (kind_) {
    case FrameKind::none: return;
    case FrameKind::thin: outline(dc, all, COLOR_WINDOWFRAME); return;
    case FrameKind::dialog: {
      const int band = active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION;
      outline(dc, all, COLOR_WINDOWFRAME);
      // Rings 1 to 3 fill the band inside the outer line, each one pixel further in.
      for (int i = 1; i < frame_; ++i) outline(dc, {i, i, width_ - i, height_ - i}, band);
      return;
    }
    case FrameKind::sizing: {
      const int band = active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER;
      outline(dc, all, COLOR_WINDOWFRAME);
      // One ring fewer than in the dialog frame: the innermost pixel is kept for the second dark
      // line.
      for (int i = 1; i < frame_ - 1; ++i) outline(dc, {i, i, width_ - i, height_ - i}, band);
      outline(dc, {frame_ - 1, frame_ - 1, width_ - frame_ + 1, height_ - frame_ + 1}, COLOR_WINDOWFRAME);
      // The notches that mark where corner sizing starts.
      const int corner = kBoxSize + frame_;
      // Each notch sits on the first pixel past the corner zone: in a window 200 wide at x 22 and
      // 177, while hit_test sizes the corners for x below 22 and from 178. Both must use the same
      // corner length.
      for (int x : {corner, width_ - corner - 1}) {
        vline(dc, x, 0, frame_, COLOR_WINDOWFRAME);
        vline(dc, x, height_ - frame_, height_, COLOR_WINDOWFRAME);
      }
      for (int y : {corner, height_ - corner - 1}) {
        hline(dc, 0, frame_, y, COLOR_WINDOWFRAME);
        hline(dc, width_ - frame_, width_, y, COLOR_WINDOWFRAME);
      }
      return;
    }
  }
}

void WindowFrame::paint_caption(HDC dc, const PaintState& state) const {
  fill(dc, caption_rect_, state.active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
  hline(dc, caption_rect_.left, caption_rect_.right, caption_rect_.bottom, COLOR_WINDOWFRAME);

  // Starts as the whole caption and shrinks by each box drawn, so the title is centred in the
  // space that remains.
  gdi::Rect title = caption_rect_;
  if (!system_box_.empty()) {
    const gdi::Rect& b = system_box_;
    fill(dc, b, COLOR_BTNFACE);
    vline(dc, b.right - 1, b.top, b.bottom, COLOR_WINDOWFRAME);
    // The bar of the system-menu box, with its shadow.
    const int bar_left = b.left + 3;
    const int bar_right = b.right - 4;
    const int bar_top = b.top + (kCaptionBand - 3) / 2;
    // The shadow is the bar shifted one pixel right and down, and is drawn first so that the bar
    // covers all but its edge.
    fill(dc, {bar_left + 1, bar_top + 1, bar_right + 1, bar_top + 4}, COLOR_BTNSHADOW);
    fill(dc, {bar_left, bar_top, bar_right, bar_top + 3}, COLOR_BTNHIGHLIGHT);
    outline(dc, {bar_left, bar_top, bar_right, bar_top + 3}, COLOR_WINDOWFRAME);
    title.left = b.right;
  }
  auto box = [&](const gdi::Rect& b, int kind) {  // 0 minimise, 1 maximise, 2 restore
    if (b.empty()) return;
    vline(dc, b.left, b.top, b.bottom, COLOR_WINDOWFRAME);
    // The leftmost column is the separator line, so the raised face starts one pixel further
    // right.
    const gdi::Rect face{b.left + 1, b.top, b.right, b.bottom};
    raised(dc, face);
    // One pixel left of the middle, as the shadow takes two columns on the right and the highlight
    // only one on the left.
    const int cx = face.left + face.width() / 2 - 1;
    if (kind == 0) triangle(dc, cx, face.top + 7, 4, false);
    if (kind == 1) triangle(dc, cx, face.top + 6, 4, true);
    if (kind == 2) {
      triangle(dc, cx, face.top + 3, 4, true);
      triangle(dc, cx, face.top + 9, 4, false);
    }
    title.right = std::min(title.right, b.left);
  };
  box(max_box_, state.maximized ? 2 : 1);
  box(min_box_, 0);

  if (!state.title.empty() && !title.empty()) {
    // The caller's font is put back afterwards. DT_NOPREFIX keeps an ampersand in the title as a
    // plain character.
    HGDIOBJ old_font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(state.active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    RECT rc{title.left + 2, title.top, title.right - 2, title.bottom};
    DrawText(dc, state.title.c_str(), -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old_font);
  }
}

void WindowFrame::paint_scroll_gutters(HDC dc) const {
  auto gutter = [&](const gdi::Rect& r, bool vertical) {
    if (r.empty()) return;
    fill(dc, r, COLOR_SCROLLBAR);
    outline(dc, r, COLOR_WINDOWFRAME);
    // End buttons are normally 16 pixels long, but share a shorter gutter equally: 20 pixels give
    // two buttons of 10.
    const int n = vertical ? std::min(kScrollBarSize, r.height() / 2) : std::min(kScrollBarSize, r.width() / 2);
    gdi::Rect first = vertical ? gdi::Rect{r.left, r.top, r.right, r.top + n} : gdi::Rect{r.left, r.top, r.left + n, r.bottom};
    gdi::Rect last = vertical ? gdi::Rect{r.left, r.bottom - n, r.right, r.bottom}
                              : gdi::Rect{r.right - n, r.top, r.right, r.bottom};
    for (const gdi::Rect& b : {first, last}) {
      // Under three pixels there is no room for a face inside the outline.
      if (b.width() < 3 || b.height() < 3) continue;
      outline(dc, b, COLOR_WINDOWFRAME);
      raised(dc, {b.left + 1, b.top + 1, b.right - 1, b.bottom - 1});
    }
    if (vertical && n >= 8) {
      const int cx = r.left + r.width() / 2 - 1;
      // Centres the four rows in the button: with n 16 they fill rows 6 to 9, leaving six on
      // either side.
      triangle(dc, cx, first.top + n / 2 - 2, 4, true);
      triangle(dc, cx, last.top + n / 2 - 2, 4, false);
    }
  };
  gutter(vscroll_, true);
  gutter(hscroll_, false);
}

void WindowFrame::paint_scroll_thumb(HDC dc, bool vertical, int lead, int length) const {
  const gdi::Rect& g = vertical ? vscroll_ : hscroll_;
  // A length of 2 would be outline alone. The lead counts from the gutter's own start, so a thumb
  // right after a 16-pixel end button needs lead 16.
  if (g.empty() || length <= 2) return;
  const gdi::Rect thumb = vertical ? gdi::Rect{g.left, g.top + lead, g.right, g.top + lead + length}
                                   : gdi::Rect{g.left + lead, g.top, g.left + lead + length, g.bottom};
  outline(dc, thumb, COLOR_WINDOWFRAME);
  raised(dc, {thumb.left + 1, thumb.top + 1, thumb.right - 1, thumb.bottom - 1});
}

namespace {

constexpr UINT kTitleFormat = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;
constexpr int kTitleMargin = 2;  // on each side of the title's text

// The title's text wrapped to the cell: its lines' height and widest line.
gdi::Rect title_text(HDC dc, int width, int height, const std::string& title) {
  HGDIOBJ old_font = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
  // DT_CALCRECT draws nothing and resizes the rectangle to the wrapped text. A word too long to
  // wrap can make it wider than the cell, hence the clamp on the width below.
  RECT measure{0, 0, width - 2 * kTitleMargin, 0};
  DrawText(dc, title.c_str(), -1, &measure, kTitleFormat | DT_CALCRECT);
  SelectObject(dc, old_font);
  const int top = kIconSize + 4;
  const int text_width = std::min(width, static_cast<int>(measure.right - measure.left) + 2 * kTitleMargin);
  // Centres the measured block: text 40 wide in a 72-pixel cell becomes 44 with its margins and
  // starts at x 14. The bottom is cut at the cell's height.
  const int left = (width - text_width) / 2;
  return gdi::Rect{left, top, left + text_width, std::min(height, top + static_cast<int>(measure.bottom - measure.top))};
}

}  // namespace

IconCellParts icon_cell_parts(int width, int height, const std::string& title) {
  IconCellParts parts;
  const int left = (width - kIconSize) / 2;
  parts.icon = gdi::Rect{left, 2, left + kIconSize, 2 + kIconSize};
  if (title.empty()) return parts;
  // A memory DC is enough for measuring, so the layout can be had without a window's DC.
  HDC dc = CreateCompatibleDC(nullptr);
  parts.title = title_text(dc, width, height, title);
  DeleteDC(dc);
  return parts;
}

void paint_icon_cell(HDC dc, int width, int height, HICON icon, const std::string& title, bool active) {
  fill(dc, {0, 0, width, height}, COLOR_BACKGROUND);
  HICON shown = icon != nullptr ? icon : LoadIcon(nullptr, IDI_APPLICATION);
  // Must match the position icon_cell_parts reports: centred, two pixels from the top.
  if (shown != nullptr) DrawIcon(dc, (width - kIconSize) / 2, 2, shown);
  if (title.empty()) return;
  const gdi::Rect text = title_text(dc, width, height, title);
  if (active) fill(dc, text, COLOR_ACTIVECAPTION);
  HGDIOBJ old_font = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
  // Same width, font and format as the measurement in title_text, so the lines break at the same
  // words and fit the band filled above.
  RECT rc{kTitleMargin, text.top, width - kTitleMargin, height};
  DrawText(dc, title.c_str(), -1, &rc, kTitleFormat);
  SelectObject(dc, old_font);
}

}  // namespace orv::user
