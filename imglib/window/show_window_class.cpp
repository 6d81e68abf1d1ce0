#include "window/show_window_class.h"

#include <imglib/imglib.h>
#include <platform/gdi.h>

#include "window/show_window.h"
#include "window/window_collection.h"

namespace orv::imglib {

namespace {

// The palette stays selected in the window's own context between realising and painting.
constexpr UINT kClassStyle =
    CS_VREDRAW | CS_HREDRAW | CS_OWNDC | CS_BYTEALIGNCLIENT | CS_BYTEALIGNWINDOW | CS_GLOBALCLASS;
static_assert(kClassStyle == 0x7023);

void destroy(HWND hwnd) {
  std::unique_ptr<TShowWindow> self = remove_show_window(hwnd);
  if (self) release_window_resources(*self);
}

LRESULT handle(TShowWindow& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      destroy(hwnd);  // `self` is gone from here on
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      paint_picture(self, dc);
      EndPaint(hwnd, &ps);
      return DefWindowProc(hwnd, message, wParam, lParam);
    }
    case WM_SETFOCUS:
    case WM_PALETTECHANGED:  // also when this window changed the system palette
      realize_palette(self);
      return DefWindowProc(hwnd, message, wParam, lParam);
    case PM_LOADPICTURE:
      return load_picture(self, reinterpret_cast<LPCSTR>(lParam));
    case PM_SETOPTIONS:
      set_options(self, static_cast<DWORD>(lParam));
      return 0;
    default:
      return message < WM_USER ? DefWindowProc(hwnd, message, wParam, lParam) : 0;
  }
}

}  // namespace

bool register_show_window_class(HINSTANCE library) {
  WNDCLASS existing{};
  if (GetClassInfo(library, kShowWindowClass, &existing)) return true;
  WNDCLASS wc{};
  wc.style = kClassStyle;
  wc.lpfnWndProc = &show_window_proc;
  wc.hInstance = library;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = kShowWindowClass;
  return RegisterClass(&wc) != 0;
}

LRESULT CALLBACK show_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages sent while CreateWindow runs come before the object is in the list.
  TShowWindow* self = find_show_window(hwnd);
  if (self == nullptr) return DefWindowProc(hwnd, message, wParam, lParam);
  try {
    return handle(*self, hwnd, message, wParam, lParam);
  } catch (...) {
    return 0;  // nothing may escape into the caller's message loop
  }
}

}  // namespace orv::imglib
