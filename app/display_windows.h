// The panel's child windows: LED digits, bitmap indicators and the BorBtn keys.
#pragma once

#include <platform/framework.h>

#include <cstdint>

namespace orv::pdeck {

// Copies `area` from the same coordinates of bitmap resource `number`; a bitmap that does not load
// draws nothing, so the window keeps what it showed.
void paint_bitmap(HDC dc, HINSTANCE instance, int number, const RECT& area);

// Paints a bitmap resource and passes left presses on to the main window, which drags itself.
class BitmapWindow : public framework::TWindow {
 public:
  BitmapWindow(framework::TWindowsObject* parent, int id, int x, int y, int w, int h);
  void GetWindowClass(WNDCLASS& wc) const override;

 protected:
  virtual int BitmapNumber() const = 0;

 private:
  void Paint(framework::TMessage& msg);
  void LeftButtonDown(framework::TMessage& msg);
};

// Shows bitmap value + 10: 8 a dash (-2), 9 blank (-1), 10..19 the digits.
class DigitalWindow : public BitmapWindow {
 public:
  DigitalWindow(framework::TWindowsObject* parent, int id, int x, int y);
  const char* GetClassName() const override { return "Orv_DigitalWindow"; }
  std::int16_t Value() const { return value_; }

 protected:
  int BitmapNumber() const override { return value_ + 10; }

 private:
  void SetDigit(framework::TMessage& msg);
  std::int16_t value_ = -1;
};

class AnimWindow : public BitmapWindow {
 public:
  AnimWindow(framework::TWindowsObject* parent, int id, int x, int y, int w, int h, int bitmap);
  const char* GetClassName() const override { return "Orv_AnimWindow"; }
  int Bitmap() const { return bitmap_; }

 protected:
  int BitmapNumber() const override { return bitmap_; }

 private:
  void SetBitmap(framework::TMessage& msg);
  std::int16_t bitmap_;
};

// A BWCC push button without text; its faces are the bitmaps numbered after its id.
class PanelButton : public framework::TButton {
 public:
  PanelButton(framework::TWindowsObject* parent, int id, int x, int y, int w, int h);
  const char* GetClassName() const override { return "BorBtn"; }
};

}  // namespace orv::pdeck
