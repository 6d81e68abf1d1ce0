// "BUTTON": push buttons, default push buttons, check boxes, three-state boxes, radio buttons,
// group boxes and owner-drawn buttons. The look's buttons ("BorBtn", "BorCheck", "BorRadio")
// derive from it and paint their own faces.
#pragma once

#include "controls/control_base.h"

#include <vector>

namespace orv::controls {

// What the dialog manager sends to click a radio button that arrows reached, and what a
// mnemonic sends to a button (below WM_USER, so no program's message collides with it).
inline constexpr UINT kButtonClick = 0x00F5;

class Button : public Control {
 public:
  Button(HWND hwnd, const CREATESTRUCT& cs);

  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;

  DWORD type() const { return style() & BS_TYPEMASK; }
  int check() const { return check_; }
  bool pushed() const { return pushed_; }
  bool is_push() const { return type() == BS_PUSHBUTTON || type() == BS_DEFPUSHBUTTON; }
  bool is_radio() const { return type() == BS_RADIOBUTTON || type() == BS_AUTORADIOBUTTON; }
  bool is_check() const;

 protected:
  void paint(HDC dc) override;
  virtual void paint_push(HDC dc, const RECT& r, HBRUSH background);
  virtual void paint_check_mark(HDC dc, const RECT& box);
  virtual void paint_radio_mark(HDC dc, const RECT& box);
  virtual void paint_group(HDC dc, const RECT& r, HBRUSH background);
  virtual WORD color_type() const { return CTLCOLOR_BTN; }
  // Where the box or circle of a check box or radio button goes, and its title.
  RECT mark_box(const RECT& r) const;
  RECT title_rect(const RECT& r) const;
  void paint_title(HDC dc, const RECT& r, UINT align);
  // State changed: repaint (owner-drawn: WM_DRAWITEM with `action` now).
  void changed(UINT action);

  int check_ = 0;
  bool pushed_ = false;
  bool tracking_ = false;     // the mouse is held down on it (capture)
  bool space_down_ = false;

 private:
  void click();
  void draw_owner(HDC dc, UINT action);
  void uncheck_group_siblings();
};

// Draws the chiselled edges: `light` on the top and left, `dark` on the bottom and right,
// `width` pixels thick, inside `r`.
void draw_edges(HDC dc, const RECT& r, COLORREF light, COLORREF dark, int width);
void fill_solid(HDC dc, const RECT& r, COLORREF color);
void frame_solid(HDC dc, const RECT& r, COLORREF color);

}  // namespace orv::controls
