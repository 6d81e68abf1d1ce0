// "SCROLLBAR": a horizontal (SBS_HORZ) or vertical (SBS_VERT) bar with an arrow box at each end
// and a square thumb between them. Presses on an arrow or beside the thumb repeat while held;
// dragging the thumb reports SB_THUMBTRACK on each move and SB_THUMBPOSITION on release; the
// keyboard gives the arrows, Page Up/Down, Home and End.
#pragma once

#include "controls/control_base.h"
#include "user/scroll_bar_model.h"

namespace orv::controls {

class ScrollBar : public Control {
 public:
  ScrollBar(HWND hwnd, const CREATESTRUCT& cs);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void paint(HDC dc) override;

 private:
  using Part = user::BarPart;
  using Layout = user::BarLayout;

  bool vertical() const { return (style() & SBS_VERT) != 0; }
  Layout layout(int position) const;
  int along(POINT client_point) const { return vertical() ? client_point.y : client_point.x; }
  Part part_at(POINT client_point) const;
  RECT span_rect(int from, int to) const;
  void report(WORD code, int position = 0);
  void repeat_pressed();
  void finish_press();

  int minimum_ = 0;
  int maximum_ = 0;
  int position_ = 0;
  Part pressed_ = Part::none;
  POINT cursor_{};        // the last cursor position while pressed
  int grab_ = 0;          // where on the thumb it was taken
  int track_position_ = 0;  // the position the dragged thumb shows
};

}  // namespace orv::controls
