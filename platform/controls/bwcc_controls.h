// The look's controls: "BorBtn" with its bitmaps and built-in faces, "BorCheck", "BorRadio",
// "BorShade" and "BorStatic" (see <platform/bwcc.h>).
#pragma once

#include "controls/button.h"
#include "controls/static_control.h"

namespace orv::controls {

// The built-in faces of the look's buttons: ids 1 to 7 (IDOK .. IDNO) and IDHELP.
bool has_builtin_face(int id);
// Draws the face of a built-in button into `r` (grey body, chiselled edges, glyph and label).
void draw_builtin_face(HDC dc, const RECT& r, int id, bool pushed, bool focused, bool is_default, bool enabled);

class BorButton : public Button {
 public:
  BorButton(HWND hwnd, const CREATESTRUCT& cs);

 protected:
  void paint(HDC dc) override;
  void paint_push(HDC dc, const RECT& r, HBRUSH background) override;
  void paint_check_mark(HDC dc, const RECT& box) override;
  void paint_radio_mark(HDC dc, const RECT& box) override;

 private:
  HINSTANCE instance_ = nullptr;
};

// A "BorCheck" without a check-box style is an auto check box, a "BorRadio" an auto radio button.
class BorCheck : public BorButton {
 public:
  BorCheck(HWND hwnd, const CREATESTRUCT& cs);
};

class BorRadio : public BorButton {
 public:
  BorRadio(HWND hwnd, const CREATESTRUCT& cs);
};

class BorShade : public Control {
 public:
  BorShade(HWND hwnd, const CREATESTRUCT& cs);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void paint(HDC dc) override;
};

class BorStatic : public Static {
 public:
  BorStatic(HWND hwnd, const CREATESTRUCT& cs) : Static(hwnd, cs) {}
};

}  // namespace orv::controls
