/*
 * Keeps the range and position of a window's own scroll bars in its WindowRecord, draws the thumbs
 * from them and runs a modal message loop while a bar is pressed. Setters and getters reach the
 * record through one lookup, so a window without the bar ignores changes and reads as 0. During a
 * thumb drag the thumb follows a separate tracking position; the stored position changes only when
 * the program sets it in answer to the reports. Since each report runs program code, geometry is
 * recomputed from the record each time and the window is checked again before later use.
 */
#include "user/window_scroll_bars.h"

#include <algorithm>

#include "user/gui.h"
#include "user/scroll_bar_model.h"

namespace orv::user {

namespace {

// While the tracking loop runs it catches this timer by window and id and does not dispatch it, so
// the window procedure sees no WM_TIMER for it.
constexpr UINT kRepeatTimer = 0xBA55;  // the bar's own, on the window being scrolled
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 100;

// Null for a dead window, for any value but the two bars, or when the style bit is missing. The
// pointer reaches into the record, so it must not be kept across a call that can destroy the
// window.
WindowRecord::Bar* bar_of(HWND hwnd, int bar) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr || (bar != SB_HORZ && bar != SB_VERT)) return nullptr;
  return (w->style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0 ? &w->bars[bar] : nullptr;
}

// Built afresh from the current style, size and menu height, so the gutters follow whatever a
// handler changed since the last call.
WindowFrame frame_of(HWND hwnd, const WindowRecord& w) {
  return WindowFrame(FrameStyle{w.style, w.ex_style, (w.style & WS_CHILD) != 0, gui::menu_bar_height(hwnd)}, w.width,
                     w.height);
}

gdi::Rect gutter_of(const WindowFrame& frame, int bar) {
  return bar == SB_VERT ? frame.vertical_scroll() : frame.horizontal_scroll();
}

// A vertical bar runs along its gutter's height and a horizontal one along its width, so the two
// sizes swap. During a drag the thumb stands at the tracking position, not at the stored one.
BarLayout layout_of(const gdi::Rect& gutter, int bar, const WindowRecord::Bar& b) {
  const int shown = b.tracking ? b.track_position : b.position;
  return bar == SB_VERT ? BarLayout::of(gutter.height(), gutter.width(), b.minimum, b.maximum, shown)
                        : BarLayout::of(gutter.width(), gutter.height(), b.minimum, b.maximum, shown);
}

void redraw_frame(HWND hwnd) {
  gui::invalidate_window(hwnd, false, true, false);
  gui::paint_frame(hwnd);
}

}  // namespace

bool has_window_bar(HWND hwnd, int bar) { return bar_of(hwnd, bar) != nullptr; }

// With a range of 0 to 100, a request for 130 stores 100. The frame is redrawn only if the clamped
// value differs from the old one, and the old one is returned.
int set_window_bar_position(HWND hwnd, int bar, int position, bool redraw) {
  WindowRecord::Bar* b = bar_of(hwnd, bar);
  if (b == nullptr) return 0;
  const int old = b->position;
  b->position = std::clamp(position, b->minimum, b->maximum);
  if (redraw && b->position != old) redraw_frame(hwnd);
  return old;
}

int window_bar_position(HWND hwnd, int bar) {
  const WindowRecord::Bar* b = bar_of(hwnd, bar);
  return b == nullptr ? 0 : b->position;
}

void set_window_bar_range(HWND hwnd, int bar, int minimum, int maximum, bool redraw) {
  WindowRecord::Bar* b = bar_of(hwnd, bar);
  if (b == nullptr) return;
  b->minimum = minimum;
  // std::clamp needs its low bound no higher than its high one, here and in
  // set_window_bar_position. A range of 10 to 5 becomes 10 to 10, and the position follows to 10.
  b->maximum = std::max(minimum, maximum);
  b->position = std::clamp(b->position, b->minimum, b->maximum);
  if (redraw) redraw_frame(hwnd);
}

void window_bar_range(HWND hwnd, int bar, int* minimum, int* maximum) {
  const WindowRecord::Bar* b = bar_of(hwnd, bar);
  if (minimum != nullptr) *minimum = b == nullptr ? 0 : b->minimum;
  if (maximum != nullptr) *maximum = b == nullptr ? 0 : b->maximum;
}

namespace gui {

void paint_bar_thumbs(HWND hwnd, HDC window_dc, const WindowFrame& frame) {
  for (int bar : {SB_HORZ, SB_VERT}) {
    const WindowRecord::Bar* b = bar_of(hwnd, bar);
    if (b == nullptr) continue;
    const BarLayout l = layout_of(gutter_of(frame, bar), bar, *b);
    if (l.thumb_length > 0) frame.paint_scroll_thumb(window_dc, bar == SB_VERT, l.thumb_lead, l.thumb_length);
  }
}

void track_window_bar(HWND hwnd, int bar, POINT start) {
  WindowRecord* w = find_window(hwnd);
  // A disabled window gets no capture, timer or scroll message from the press.
  if (w == nullptr || bar_of(hwnd, bar) == nullptr || !IsWindowEnabled(hwnd)) return;
  const bool vertical = bar == SB_VERT;
  const UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
  // Distance along the bar of a screen point, and the bar as it stands now (the program may
  // move the position at each report).
  auto along = [&](POINT screen) {
    const WindowRecord* now = find_window(hwnd);
    const gdi::Rect placed = placed_rect(*now);
    const gdi::Rect g = gutter_of(frame_of(hwnd, *now), bar);
    // The gutter is in window coordinates, so the window's own placement comes off as well: screen
    // y 250, window top 100 and gutter top 20 give 130.
    return vertical ? screen.y - placed.top - g.top : screen.x - placed.left - g.left;
  };
  auto layout = [&] {
    const WindowRecord* now = find_window(hwnd);
    return layout_of(gutter_of(frame_of(hwnd, *now), bar), bar, now->bars[bar]);
  };
  auto report = [&](WORD code, int position) {
    // The code goes in wParam and the position in the low 16 bits of lParam, so a position of -1
    // arrives as 65535.
    SendMessage(hwnd, message, code, static_cast<LPARAM>(static_cast<WORD>(position)));
  };
  const BarPart pressed = layout().part_at(along(start));
  if (pressed == BarPart::none) return;
  // How far into the thumb the press landed. Taking it off each later cursor position keeps the
  // thumb from jumping: pressed at 46 with the thumb starting at 40, grab is 6, and a move to 60
  // asks for the position at 54.
  int grab = along(start) - layout().thumb_lead;
  w->bars[bar].tracking = pressed == BarPart::thumb;
  // Starting from the stored position means a press released without a move reports that same
  // position.
  w->bars[bar].track_position = w->bars[bar].position;
  POINT cursor = start;
  SetCapture(hwnd);
  if (pressed != BarPart::thumb) {
    report(scroll_code(pressed), 0);
    SetTimer(hwnd, kRepeatTimer, kFirstRepeatMs, nullptr);
  }
  bool done = false;
  while (!done && IsWindow(hwnd)) {
    MSG msg;
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      // The WM_QUIT taken here was meant for the program's outer loop, so it is posted again. The
      // clean-up after the loop still runs.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    switch (msg.message) {
      case WM_MOUSEMOVE:
        cursor = msg.pt;
        if (pressed == BarPart::thumb) {
          WindowRecord::Bar& b = find_window(hwnd)->bars[bar];
          const int next = layout().position_at(along(cursor) - grab, b.minimum, b.maximum);
          // This leaves the switch, not the loop: moves that do not change the position cause no
          // redraw and no report.
          if (next == b.track_position) break;
          b.track_position = next;
          redraw_frame(hwnd);
          report(SB_THUMBTRACK, next);
        }
        break;
      case WM_LBUTTONUP: done = true; break;
      case WM_TIMER:
        if (msg.hwnd == hwnd && msg.wParam == kRepeatTimer) {
          // Setting the same timer again shortens its interval, so a held arrow reports at once,
          // then after about 400 ms, then every 100 ms or so.
          SetTimer(hwnd, kRepeatTimer, kRepeatMs, nullptr);
          // Held off the part it was pressed on (the thumb came under the cursor): wait.
          if (layout().part_at(along(cursor)) == pressed) report(scroll_code(pressed), 0);
          break;
        }
        DispatchMessage(&msg);
        break;
      case WM_KEYDOWN:
      case WM_KEYUP:
      case WM_CHAR:
        // Keys are swallowed while the button is held.
        break;
      default:
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        break;
    }
    // A handler may have released or moved the capture. It is taken back so that the button-up
    // still arrives when the cursor is outside the window.
    if (IsWindow(hwnd) && !done && GetCapture() != hwnd) SetCapture(hwnd);
  }
  if (!IsWindow(hwnd)) return;
  KillTimer(hwnd, kRepeatTimer);
  if (GetCapture() == hwnd) ReleaseCapture();
  WindowRecord::Bar& b = find_window(hwnd)->bars[bar];
  const bool was_thumb = b.tracking;
  // Cleared before the last reports, so a position set by the SB_THUMBPOSITION handler is drawn as
  // stored. That handler may also destroy the window, so `b` is not used after the call.
  b.tracking = false;
  if (was_thumb) report(SB_THUMBPOSITION, b.track_position);
  if (IsWindow(hwnd)) report(SB_ENDSCROLL, 0);
  // If the program did not take the dragged position, this puts the thumb back at the stored one.
  if (IsWindow(hwnd)) redraw_frame(hwnd);
}

}  // namespace gui
}  // namespace orv::user
