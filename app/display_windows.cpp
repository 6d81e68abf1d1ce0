/*
 * Child windows of the panel that draw themselves from numbered bitmap resources. A PD_SETDIGIT or
 * PD_SETBITMAP message stores a new value and invalidates the window; the WM_PAINT that follows
 * asks BitmapNumber() for the current picture and copies the exposed part. Left presses go on to
 * the parent in the parent's own coordinates.
 */
#include "app/display_windows.h"

#include "app/kinds.h"
#include "resources/pdeck/layout.h"

#include <platform/bwcc.h>
#include <platform/gdi.h>

namespace orv::pdeck {

using framework::TMessage;

BitmapWindow::BitmapWindow(framework::TWindowsObject* parent, int id, int x, int y, int w, int h)
    : TWindow(parent, "") {
  Attr.Style = WS_CHILD | WS_VISIBLE;
  Attr.X = x;
  Attr.Y = y;
  Attr.W = w;
  Attr.H = h;
  Attr.Id = id;
  RespondTo(WM_PAINT, &BitmapWindow::Paint);
  RespondTo(WM_LBUTTONDOWN, &BitmapWindow::LeftButtonDown);
}

void BitmapWindow::GetWindowClass(WNDCLASS& wc) const {
  TWindow::GetWindowClass(wc);
  // Without a class brush Windows does not erase the window before painting, which avoids flicker
  // and keeps the old picture when a bitmap fails to load.
  wc.hbrBackground = nullptr;
}

void paint_bitmap(HDC dc, HINSTANCE instance, int number, const RECT& area) {
  HBITMAP bitmap = LoadBitmap(instance, MAKEINTRESOURCE(number));
  if (bitmap == nullptr) return;
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP old = SelectObject(memory, bitmap);
  BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, memory, area.left, area.top, SRCCOPY);
  // The bitmap must be out of the DC before DeleteObject(), which fails on a bitmap that is still
  // selected.
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(bitmap);
}

void BitmapWindow::Paint(TMessage&) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(HWindow, &ps);
  paint_bitmap(dc, GetInstance(), BitmapNumber(), ps.rcPaint);
  EndPaint(HWindow, &ps);
}

void BitmapWindow::LeftButtonDown(TMessage& msg) {
  // The casts to SHORT keep the sign of the packed coordinates.
  POINT p{static_cast<SHORT>(msg.LoWord()), static_cast<SHORT>(msg.HiWord())};
  HWND main = GetParent(HWindow);
  // A press at (3, 4) in a child placed at (100, 20) reaches the parent as (103, 24).
  MapWindowPoints(HWindow, main, &p, 1);
  SendMessage(main, WM_LBUTTONDOWN, msg.WParam, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

DigitalWindow::DigitalWindow(framework::TWindowsObject* parent, int id, int x, int y)
    : BitmapWindow(parent, id, x, y, layout::kDigitWidth, layout::kDigitHeight) {
  RespondTo(PD_SETDIGIT, &DigitalWindow::SetDigit);
}

void DigitalWindow::SetDigit(TMessage& msg) {
  const auto value = static_cast<std::int16_t>(msg.LoWord());
  if (value == value_) return;
  // Values outside -2..9 become blank: 12 is stored as -1 and painted with bitmap 9.
  value_ = value > 9 || value < -2 ? std::int16_t{-1} : value;
  // The window text says what the LED shows, for screen readers and session window trees.
  const char shown[2] = {value_ >= 0 ? static_cast<char>('0' + value_) : value_ == -2 ? '-' : '\0', '\0'};
  SetWindowText(HWindow, shown);
  InvalidateRect(HWindow, nullptr, FALSE);
}

AnimWindow::AnimWindow(framework::TWindowsObject* parent, int id, int x, int y, int w, int h, int bitmap)
    : BitmapWindow(parent, id, x, y, w, h), bitmap_(static_cast<std::int16_t>(bitmap)) {
  RespondTo(PD_SETBITMAP, &AnimWindow::SetBitmap);
}

void AnimWindow::SetBitmap(TMessage& msg) {
  const auto bitmap = static_cast<std::int16_t>(msg.LoWord());
  // An unchanged number causes no repaint, so senders may repeat it freely.
  if (bitmap == bitmap_) return;
  bitmap_ = bitmap;
  InvalidateRect(HWindow, nullptr, FALSE);
}

PanelButton::PanelButton(framework::TWindowsObject* parent, int id, int x, int y, int w, int h)
    : TButton(parent, id, "", x, y, w, h, false) {}

}  // namespace orv::pdeck
