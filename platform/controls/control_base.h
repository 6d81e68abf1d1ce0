// What every control shares: its object behind the window, the font, the colours asked of the
// parent, notifications, painting through BeginPaint, and mouse capture while pressed.
//
// Each control window has one C++ object, made at WM_NCCREATE and freed after WM_NCDESTROY. A
// notification may make the parent destroy the control while the control is still inside its
// own handler, so objects of destroyed windows are freed only when no control procedure is
// running any more; a handler checks alive() after sending anything to its parent.
#pragma once

#include <platform/controls.h>
#include <platform/gdi.h>
#include <platform/user.h>

#include "controls/window_calls.h"

#include <memory>
#include <string>

namespace orv::controls {

class Control {
 public:
  explicit Control(HWND hwnd) : hwnd_(hwnd) {}
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  HWND hwnd() const { return hwnd_; }
  bool alive() const { return IsWindow(hwnd_) != FALSE; }
  DWORD style() const { return static_cast<DWORD>(GetWindowLong(hwnd_, GWL_STYLE)); }
  int id() const { return GetDlgCtrlID(hwnd_); }
  HWND parent() const { return GetParent(hwnd_); }
  bool enabled() const { return IsWindowEnabled(hwnd_) != FALSE; }
  bool focused() const { return GetFocus() == hwnd_; }
  // The font set with WM_SETFONT, or the system font.
  HFONT font() const;
  std::string text() const;

  // The window procedure's body. The default handles the font, painting and the default
  // procedure; controls override and call it for what they leave.
  virtual LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  // Paints the whole client area on `dc` (WM_PAINT; also used by tests through WM_PAINT).
  virtual void paint(HDC dc) = 0;
  // WM_COMMAND to the parent with this control's id and `code`.
  void notify(WORD code) const;
  // Sends WM_CTLCOLOR to the parent (for the list of a combo box: to the combo box's parent)
  // and returns the brush to paint with; the parent sets the text and background colours on
  // `dc`. With no answer the defaults of `type` apply.
  HBRUSH control_color(HDC dc, WORD type) const;
  // The same with the system colour `background` when the parent does not answer.
  HBRUSH control_color(HDC dc, WORD type, int background) const;
  // Redraws now.
  void redraw() const;
  RECT client() const;

  HWND hwnd_;
  HFONT font_ = nullptr;
};

// The window of a control object, and the object of a control window (null for any other).
Control* control_of(HWND hwnd);

// The procedure of a control class whose objects are `T` (constructed from the window).
LRESULT dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                 std::unique_ptr<Control> (*make)(HWND, const CREATESTRUCT&));

template <class T>
LRESULT CALLBACK control_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return dispatch(hwnd, message, wParam, lParam,
                  [](HWND h, const CREATESTRUCT& cs) -> std::unique_ptr<Control> { return std::make_unique<T>(h, cs); });
}

// The brush of a system colour, kept for the process.
HBRUSH sys_brush(int color_index);
// Height of a font's characters (tmHeight).
int font_height(HFONT font);
// Strips the "&" markers of a title ("&&" is a real "&") and says where the mnemonic is.
struct Mnemonic {
  std::string text;
  int underline = -1;  // index in `text` of the underlined character, -1 for none
  char key = 0;        // the upper-cased mnemonic character, 0 for none
};
Mnemonic parse_mnemonic(const std::string& title);
// Draws a title with its mnemonic underlined, within `rect`, with DrawText's format bits.
void draw_title(HDC dc, const std::string& title, RECT rect, UINT format, bool prefix);

// Registers the predefined control classes (once; the platform does it when it loads).
void register_control_classes();

}  // namespace orv::controls
