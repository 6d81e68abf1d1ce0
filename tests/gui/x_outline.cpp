// Draws a focus rectangle on the screen's context over the bare X desktop, as a panel drag does,
// and draws it again to take it away, saying "drawn" and "erased" on stdout and waiting for a
// line on stdin after each, so that x_outline.sh can take the X server's picture in between.
#include <platform/gdi.h>
#include <platform/user.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

void pump() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

void outline() {
  const RECT r{400, 300, 600, 450};  // away from the window: only the X desktop is there
  HDC dc = GetDC(nullptr);
  DrawFocusRect(dc, &r);
  ReleaseDC(nullptr, dc);
}

}  // namespace

int main() {
  WNDCLASS wc{};
  wc.lpfnWndProc = &DefWindowProc;
  wc.lpszClassName = "Orv_XOutline";
  if (RegisterClass(&wc) == 0) return 1;
  HWND w = CreateWindow("Orv_XOutline", "Outline", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 200, 120, nullptr,
                        nullptr, nullptr, nullptr);
  if (w == nullptr) return 1;
  pump();
  std::string line;
  outline();
  std::printf("drawn\n");
  std::fflush(stdout);
  std::getline(std::cin, line);
  outline();
  std::printf("erased\n");
  std::fflush(stdout);
  std::getline(std::cin, line);
  DestroyWindow(w);
  return 0;
}
