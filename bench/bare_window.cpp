// The platform's bare window: one framed window on the host display, closed as soon as its first
// paint is done. What PDECK's start-up is measured against.
#include <platform/gdi.h>
#include <platform/user.h>

namespace {

LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      PostMessage(hwnd, WM_CLOSE, 0, 0);
      return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace

int main() {
  WNDCLASS wc{};
  wc.lpfnWndProc = &proc;
  wc.lpszClassName = "Orv_BareWindow";
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
  if (RegisterClass(&wc) == 0) return 1;
  if (CreateWindow("Orv_BareWindow", "Bare window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 318, 239, nullptr,
                   nullptr, nullptr, nullptr) == nullptr) {
    return 1;
  }
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
  return 0;
}
