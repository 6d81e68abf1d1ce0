// "STATIC": text (left, centred, right, wrapped or single line), icons, filled rectangles and
// frames. The look's "BorStatic" derives from it.
#pragma once

#include "controls/control_base.h"

namespace orv::controls {

class Static : public Control {
 public:
  Static(HWND hwnd, const CREATESTRUCT& cs);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;

  DWORD type() const { return style() & SS_TYPEMASK; }
  HICON icon() const { return icon_; }

 protected:
  void paint(HDC dc) override;
  void paint_text(HDC dc, const RECT& r);

 private:
  void load_icon(const char* name);

  HINSTANCE instance_ = nullptr;
  HICON icon_ = nullptr;
};

}  // namespace orv::controls
