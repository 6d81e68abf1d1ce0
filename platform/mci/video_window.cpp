/*
 * Hands video pictures from a decoding thread to a window that draws them on its own thread.
 * present() copies a picture into a pending buffer under the lock and posts a message; the window
 * procedure answers by swapping that buffer with the shown one and asking for a repaint. Painting
 * reads only the shown buffer, so it needs no lock. The window finds its object through a pointer
 * in its extra bytes, set after creation and cleared before destruction.
 */
#include "mci/video_window.h"

#include <platform/fit_client.h>
#include <platform/gdi.h>
#include <platform/user_gui.h>

namespace orv::mci {
namespace {

constexpr UINT kPictureMessage = WM_USER + 0x100;

ATOM register_class(WNDPROC proc) {
  WNDCLASS existing{};
  // The class is registered once and shared by later windows; the caller only tests for nonzero.
  if (GetClassInfo(nullptr, VideoWindow::kClassName, &existing)) return 1;
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  // Two slots: the object pointer at 0 and the picture count at kPicturesShown.
  wc.cbWndExtra = 2 * static_cast<int>(sizeof(LONG_PTR));
  wc.lpszClassName = VideoWindow::kClassName;
  return RegisterClass(&wc);
}

}  // namespace

VideoWindow::VideoWindow(const std::string& title, int width, int height)
    : width_(width),
      height_(height),
      pending_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)),
      shown_(pending_.size()) {
  if (!register_class(&VideoWindow::proc)) return;
  window_ = CreateWindow(kClassName, title.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_BORDER, CW_USEDEFAULT,
                         CW_USEDEFAULT, width, height, nullptr, nullptr, nullptr, nullptr);
  if (!window_) return;
  // Messages sent during CreateWindow find a null pointer here and get default handling.
  SetWindowLongPtr(window_, 0, reinterpret_cast<LONG_PTR>(this));
  fit_client_area(window_, width, height, FALSE);
}

VideoWindow::~VideoWindow() {
  if (!window_) return;
  // Cleared first, so that messages sent during DestroyWindow do not reach an object being
  // destroyed.
  SetWindowLongPtr(window_, 0, 0);
  DestroyWindow(window_);
}

void VideoWindow::show() {
  if (window_ && !IsWindowVisible(window_)) ShowWindow(window_, SW_SHOWNOACTIVATE);
}

void VideoWindow::present(std::span<const std::uint32_t> pixels) {
  {
    std::lock_guard guard(mutex_);
    // A picture of the wrong size is dropped and no message is posted.
    if (pixels.size() != pending_.size()) return;
    std::copy(pixels.begin(), pixels.end(), pending_.begin());
    fresh_ = true;
  }
  if (window_) PostMessage(window_, kPictureMessage, 0, 0);
}

void VideoWindow::take_picture() {
  {
    std::lock_guard guard(mutex_);
    // If two pictures arrive before the first message is handled, that message takes the newer
    // one. The second finds fresh_ false and must not swap the old picture back, though it still
    // adds to the count.
    if (fresh_) pending_.swap(shown_);
    fresh_ = false;
  }
  SetWindowLongPtr(window_, kPicturesShown, GetWindowLongPtr(window_, kPicturesShown) + 1);
  InvalidateRect(window_, nullptr, FALSE);
}

void VideoWindow::paint() {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(window_, &ps);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width_;
  info.bmiHeader.biHeight = -height_;  // rows top down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, 0, 0, width_, height_, 0, 0, 0, static_cast<UINT>(height_), shown_.data(), &info,
                    DIB_RGB_COLORS);
  EndPaint(window_, &ps);
}

LRESULT CALLBACK VideoWindow::proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<VideoWindow*>(GetWindowLongPtr(hwnd, 0));
  if (self) {
    switch (message) {
      case kPictureMessage: self->take_picture(); return 0;
      case WM_PAINT: self->paint(); return 0;
      // Claims the background is erased, so no blank fill flickers between pictures.
      case WM_ERASEBKGND: return 1;
      // The device owns the window: closing it from its menu only hides it.
      case WM_CLOSE: ShowWindow(hwnd, SW_HIDE); return 0;
      default: break;
    }
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace orv::mci
