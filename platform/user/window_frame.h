// The non-client area of a window in the old look: frame, caption with the system-menu box and
// the minimise/maximise boxes, menu bar, scroll-bar gutters; its layout, hit-testing and
// painting. Everything is in window coordinates (0, 0 is the window's top-left corner).
#pragma once

#include <platform/user.h>
#include <platform/gdi_surface.h>

#include <string>

namespace orv::user {

// Sizes of the old VGA metrics.
inline constexpr int kBorderWidth = 1;       // thin border (WS_BORDER)
inline constexpr int kFrameWidth = 4;        // sizing frame (WS_THICKFRAME), border included
inline constexpr int kDialogFrameWidth = 4;  // dialog frame, border included
inline constexpr int kCaptionBand = 18;      // caption height without its bottom line
inline constexpr int kBoxSize = 18;          // system-menu, minimise and maximise boxes
inline constexpr int kMenuBand = 18;         // menu bar height without its bottom line
inline constexpr int kScrollBarSize = 16;    // WS_VSCROLL width, WS_HSCROLL height
inline constexpr int kIconSize = 32;

enum class FrameKind { none, thin, dialog, sizing };

struct FrameStyle {
  DWORD style = 0;
  DWORD ex_style = 0;
  bool child = false;
  int menu_height = 0;  // menu bar band and its line, 0 without a menu bar
};

class WindowFrame {
 public:
  WindowFrame(const FrameStyle& style, int width, int height);

  static FrameKind kind_of(DWORD style, DWORD ex_style);
  // Left, top, right and bottom non-client widths.
  RECT insets() const { return insets_; }
  bool has_caption() const { return caption_; }
  gdi::Rect client() const { return client_; }
  gdi::Rect caption() const { return caption_rect_; }
  gdi::Rect system_box() const { return system_box_; }
  gdi::Rect minimize_box() const { return min_box_; }
  gdi::Rect maximize_box() const { return max_box_; }
  gdi::Rect menu_bar() const { return menu_rect_; }
  gdi::Rect vertical_scroll() const { return vscroll_; }
  gdi::Rect horizontal_scroll() const { return hscroll_; }

  // The HT* code of a window point.
  LRESULT hit_test(POINT point) const;

  struct PaintState {
    bool active = false;
    bool maximized = false;
    std::string title;
  };
  // Draws everything but the client area and the menu bar's items.
  void paint(HDC window_dc, const PaintState& state) const;
  // The thumb of a bar's gutter, `lead` pixels from the gutter's start and `length` long.
  void paint_scroll_thumb(HDC dc, bool vertical, int lead, int length) const;

 private:
  void paint_frame(HDC dc, bool active) const;
  void paint_caption(HDC dc, const PaintState& state) const;
  void paint_scroll_gutters(HDC dc) const;

  FrameStyle style_;
  FrameKind kind_ = FrameKind::none;
  int width_ = 0;
  int height_ = 0;
  int frame_ = 0;  // frame width
  bool caption_ = false;
  RECT insets_{};
  gdi::Rect client_;
  gdi::Rect caption_rect_;
  gdi::Rect system_box_;
  gdi::Rect min_box_;
  gdi::Rect max_box_;
  gdi::Rect menu_rect_;
  gdi::Rect vscroll_;
  gdi::Rect hscroll_;
};

// A minimised window's cell: the icon centred at the top, the title wrapped under it in as many
// lines as the cell holds. Only these two parts are the window's; the rest of the cell is desktop.
struct IconCellParts {
  gdi::Rect icon;
  gdi::Rect title;  // empty without a title
};
IconCellParts icon_cell_parts(int width, int height, const std::string& title);
// Draws a minimised window: the icon (or the default application icon) and the title, on the
// desktop colour. `dc` covers the cell.
void paint_icon_cell(HDC dc, int width, int height, HICON icon, const std::string& title, bool active);

}  // namespace orv::user
