/*
 * Keeps the outlines on the X screen in step with each new list: unchanged boxes keep their
 * windows, dropped ones have theirs destroyed, and new ones get four one-pixel-thick windows.
 * These live on an X connection separate from SDL's, opened at first use and kept open for later
 * calls.
 */
#include "host/x11_outline.h"

#include <SDL.h>

#if ORVANE_HOST_X11
#include <X11/Xlib.h>
#endif

#include <cstring>

namespace orv::host::sdl {

#if ORVANE_HOST_X11
namespace {

struct Shown {
  OutlineBox box;
  Window sides[4] = {};
};

struct Outlines {
  Display* display = nullptr;
  std::vector<Shown> shown;
};

Outlines& outlines() {
  static Outlines o;
  return o;
}

bool same(const OutlineBox& a, const OutlineBox& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

Shown make(Display* display, const OutlineBox& box) {
  Shown s;
  s.box = box;
  const int w = box.right - box.left;
  const int h = box.bottom - box.top;
  // right and bottom are exclusive: a box from 10,20 to 110,70 has w 100 and h 50, its bottom edge
  // at y 69 and its right edge at x 109.
  const int edges[4][4] = {{box.left, box.top, w, 1}, {box.left, box.bottom - 1, w, 1},
                           {box.left, box.top, 1, h}, {box.right - 1, box.top, 1, h}};
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = WhitePixel(display, DefaultScreen(display));
  for (int i = 0; i < 4; ++i) {
    s.sides[i] = XCreateWindow(display, DefaultRootWindow(display), edges[i][0], edges[i][1],
                               static_cast<unsigned>(edges[i][2] > 0 ? edges[i][2] : 1),
                               static_cast<unsigned>(edges[i][3] > 0 ? edges[i][3] : 1), 0, CopyFromParent,
                               InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, s.sides[i]);
  }
  return s;
}

}  // namespace

void show_x_outlines(const std::vector<OutlineBox>& boxes) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  Outlines& o = outlines();
  if (o.display == nullptr) o.display = XOpenDisplay(nullptr);
  if (o.display == nullptr) return;
  std::vector<Shown> kept;
  for (const Shown& s : o.shown) {
    bool wanted = false;
    for (const OutlineBox& b : boxes) wanted |= same(s.box, b);
    if (wanted) {
      kept.push_back(s);
    } else {
      for (Window side : s.sides) XDestroyWindow(o.display, side);
    }
  }
  for (const OutlineBox& b : boxes) {
    bool there = false;
    for (const Shown& s : kept) there |= same(s.box, b);
    // Searching kept, which grows in this loop, also catches a box listed twice. Empty or inverted
    // boxes get no windows.
    if (!there && b.right > b.left && b.bottom > b.top) kept.push_back(make(o.display, b));
  }
  o.shown = std::move(kept);
  // Xlib buffers requests, and without a flush these could wait unsent until the next call.
  XFlush(o.display);
}
#else
void show_x_outlines(const std::vector<OutlineBox>&) {}
#endif

}  // namespace orv::host::sdl
