/*
 * Draws a thumb in a window's WS_VSCROLL gutter and turns clicks and drags there into a first-line
 * number. Painting, clicking and dragging share vertical_gutter and thumb_rect, both in window
 * coordinates, so a hit matches what was drawn as long as the same ScrollState is passed. Nothing
 * here scrolls: the caller applies the returned line and paints again. A drag runs begin, follow
 * for the moves, then end.
 */
#include "controls/scroll_thumb.h"

#include <algorithm>

#include "controls/button.h"

namespace orv::controls {

namespace {

constexpr int kArrow = 16;  // the arrow boxes at both ends are square

RECT window_client(HWND hwnd) {
  RECT window{};
  GetWindowRect(hwnd, &window);
  RECT client{};
  GetClientRect(hwnd, &client);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  // The client area relative to the window's corner: a window at (100, 100) whose client starts at
  // (103, 122) gives a top left of (3, 22).
  return RECT{origin.x - window.left, origin.y - window.top, origin.x - window.left + client.right,
              origin.y - window.top + client.bottom};
}

RECT thumb_rect(const RECT& gutter, const ScrollState& s) {
  int track_top = gutter.top + kArrow;
  int track = gutter.bottom - gutter.top - 2 * kArrow;
  if (track < 8 || s.max_position() == 0) return RECT{};
  // The thumb's share of the track is the page's share of the lines: a track of 100 with 10 of 50
  // lines showing gives 20. It is at least 8 pixels; the empty result above means no thumb, which
  // callers detect by bottom <= top.
  int size = std::clamp(track * s.page / std::max(1, s.lines), 8, track);
  int top = thumb_lead(track_top, track, size, s.position, s.max_position());
  return RECT{gutter.left, top, gutter.right, top + size};
}

}  // namespace

bool ThumbDrag::begin(HWND hwnd, const ScrollState& state, POINT screen_point) {
  RECT window{};
  GetWindowRect(hwnd, &window);
  const RECT thumb = thumb_rect(vertical_gutter(hwnd), state);
  const POINT at{screen_point.x - window.left, screen_point.y - window.top};
  if (thumb.bottom <= thumb.top || at.y < thumb.top || at.y >= thumb.bottom || at.x < thumb.left || at.x >= thumb.right) {
    return false;
  }
  grab_ = at.y - thumb.top;
  active_ = true;
  SetCapture(hwnd);
  return true;
}

int ThumbDrag::follow(HWND hwnd, const ScrollState& state, POINT client_point) const {
  const RECT gutter = vertical_gutter(hwnd);
  const RECT thumb = thumb_rect(gutter, state);
  if (thumb.bottom <= thumb.top) return state.position;
  // Client y becomes window y, to match the gutter; taking off grab_ then gives the wanted thumb
  // top.
  const int y = window_client(hwnd).top + client_point.y;
  return position_for_lead(gutter.top + kArrow, gutter.bottom - gutter.top - 2 * kArrow, thumb.bottom - thumb.top,
                           y - grab_, state.max_position());
}

void ThumbDrag::end() {
  if (!active_) return;
  active_ = false;
  if (GetCapture() != nullptr) ReleaseCapture();
}

RECT vertical_gutter(HWND hwnd) {
  if (!(static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & WS_VSCROLL)) return RECT{};
  RECT client = window_client(hwnd);
  return RECT{client.right, client.top, client.right + GetSystemMetrics(SM_CXVSCROLL), client.bottom};
}

void paint_thumb(HWND hwnd, const ScrollState& state) {
  RECT gutter = vertical_gutter(hwnd);
  if (gutter.bottom - gutter.top < 2 * kArrow + 1) return;
  HDC dc = GetWindowDC(hwnd);
  if (dc == nullptr) return;
  // Scrolling repaints the client only: the track between the arrows is cleared first so that the
  // thumb does not leave copies of itself where it was.
  fill_solid(dc, RECT{gutter.left + 1, gutter.top + kArrow, gutter.right - 1, gutter.bottom - kArrow},
             GetSysColor(COLOR_SCROLLBAR));
  RECT thumb = thumb_rect(gutter, state);
  if (thumb.bottom <= thumb.top) {
    ReleaseDC(hwnd, dc);
    return;
  }
  fill_solid(dc, thumb, GetSysColor(COLOR_BTNFACE));
  frame_solid(dc, thumb, GetSysColor(COLOR_WINDOWFRAME));
  draw_edges(dc, RECT{thumb.left + 1, thumb.top + 1, thumb.right - 1, thumb.bottom - 1},
             GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW), 1);
  ReleaseDC(hwnd, dc);
}

int scroll_for_click(HWND hwnd, const ScrollState& state, POINT screen_point) {
  RECT window{};
  GetWindowRect(hwnd, &window);
  int y = screen_point.y - window.top;
  RECT gutter = vertical_gutter(hwnd);
  RECT thumb = thumb_rect(gutter, state);
  int next = state.position;
  if (y < gutter.top + kArrow) {
    next -= 1;
  } else if (y >= gutter.bottom - kArrow) {
    next += 1;
  } else if (thumb.bottom > thumb.top && y < thumb.top) {
    next -= std::max(1, state.page - 1);
  } else if (thumb.bottom > thumb.top && y >= thumb.bottom) {
    next += std::max(1, state.page - 1);
  }
  return std::clamp(next, 0, state.max_position());
}

}  // namespace orv::controls
