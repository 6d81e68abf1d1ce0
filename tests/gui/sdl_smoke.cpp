// Opens a framed window on the SDL display, lets two window timers pass and closes it through
// its system command, as a user closing the host window would. Run under Xvfb by CTest; the
// platform says "running headless" on stderr when SDL could not open the display.
#include <platform/user.h>
#include <platform/gdi.h>

#include <cstdio>

namespace {

LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

int main() {
  WNDCLASS wc{};
  wc.lpfnWndProc = &proc;
  wc.lpszClassName = "Orv_SdlSmoke";
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
  if (RegisterClass(&wc) == 0) return 1;
  HWND w = CreateWindow("Orv_SdlSmoke", "SDL smoke", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 320, 200, nullptr,
                        nullptr, nullptr, nullptr);
  if (w == nullptr) return 1;
  SetTimer(w, 1, 100, nullptr);
  int ticks = 0;
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && ++ticks == 2) PostMessage(w, WM_SYSCOMMAND, SC_CLOSE, 0);
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  std::puts(IsWindow(w) ? "window still open" : "closed");
  return IsWindow(w) ? 1 : 0;
}
