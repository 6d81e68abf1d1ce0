/*
 * Turns mouse, timer and key messages into WM_VSCROLL or WM_HSCROLL messages for the parent, and
 * paints the bar. Input never changes position_: the parent answers a report by setting the
 * position, through SetScrollPos or SBM_SETPOS. A mouse press runs from WM_LBUTTONDOWN through
 * moves or timer ticks to finish_press, sharing pressed_, cursor_, grab_ and track_position_. Hit
 * testing, dragging and painting take their geometry from layout(). The global functions at the
 * end try a window's own bar first, then a scroll bar control.
 */
#include "controls/scroll_bar.h"

#include <algorithm>

#include "controls/button.h"
#include "controls/scroll_thumb.h"
#include "user/window_scroll_bars.h"

namespace orv::controls {

namespace {

constexpr UINT kRepeatTimer = 1;
// The longer first wait lets a short click give a single step. A part held for 650 ms reports at
// 0, 400, 500 and 600 ms.
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 100;

// A filled triangle pointing away from the bar's middle, centred in `box`.
void arrow(HDC dc, const RECT& box, bool vertical, bool towards_start) {
  const int size = std::max(2, std::min(box.right - box.left, box.bottom - box.top) / 4);
  const int cx = (box.left + box.right) / 2;
  const int cy = (box.top + box.bottom) / 2;
  const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
  for (int i = 0; i < size; ++i) {
    const int row = towards_start ? i : size - 1 - i;  // narrow end first when pointing to the start
    const int offset = i - size / 2;
    if (vertical) {
      // `row` is half the strip's width: with size 4, an arrow towards the start has strips 1, 3,
      // 5 and 7 pixels wide at offsets -2 to 1.
      fill_solid(dc, RECT{cx - row, cy + offset, cx + row + 1, cy + offset + 1}, ink);
    } else {
      fill_solid(dc, RECT{cx + offset, cy - row, cx + offset + 1, cy + row + 1}, ink);
    }
  }
}

// The signed point of a mouse message.
POINT point_of(LPARAM lParam) {
  // The casts through short keep the sign. With the mouse captured the cursor can be left of or
  // above the client area, and 0xFFFF must read as -1, not 65535.
  return POINT{static_cast<short>(LOWORD(static_cast<DWORD>(lParam))), static_cast<short>(HIWORD(static_cast<DWORD>(lParam)))};
}

void raised_box(HDC dc, const RECT& r) {
  fill_solid(dc, r, GetSysColor(COLOR_BTNFACE));
  frame_solid(dc, r, GetSysColor(COLOR_WINDOWFRAME));
  draw_edges(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, GetSysColor(COLOR_BTNHIGHLIGHT),
             GetSysColor(COLOR_BTNSHADOW), 1);
}

}  // namespace

ScrollBar::ScrollBar(HWND hwnd, const CREATESTRUCT&) : Control(hwnd) {}

// The extent along the bar goes first and the one across it second, so the other methods work on a
// single axis. The position is a parameter because paint shows track_position_ during a drag while
// hit testing uses position_.
ScrollBar::Layout ScrollBar::layout(int position) const {
  const RECT r = client();
  return vertical() ? Layout::of(r.bottom, r.right, minimum_, maximum_, position)
                    : Layout::of(r.right, r.bottom, minimum_, maximum_, position);
}

ScrollBar::Part ScrollBar::part_at(POINT client_point) const { return layout(position_).part_at(along(client_point)); }

RECT ScrollBar::span_rect(int from, int to) const {
  const RECT r = client();
  return vertical() ? RECT{0, from, r.right, to} : RECT{from, 0, to, r.bottom};
}

// The cast to WORD keeps the sign bits of a negative position out of the rest of lParam.
// SendMessage returns only after the parent has handled the report, and the parent may destroy
// this bar meanwhile, so callers check alive() before they go on using it.
void ScrollBar::report(WORD code, int position) {
  HWND owner = parent();
  if (owner == nullptr) return;
  const LPARAM lp = MAKE_CONTROL_LPARAM(hwnd_, 0) | static_cast<LPARAM>(static_cast<WORD>(position));
  SendMessage(owner, vertical() ? WM_VSCROLL : WM_HSCROLL, code, lp);
}

void ScrollBar::repeat_pressed() {
  // The test uses the current position, so paging stops by itself once the thumb has arrived under
  // the cursor.
  if (part_at(cursor_) != pressed_) return;  // held off the part it was pressed on: wait
  if (const WORD code = user::scroll_code(pressed_); code != 0xFFFF) report(code);
}

void ScrollBar::finish_press() {
  const Part was = pressed_;
  // The press is cleared before the reports, so a message handled while the parent reacts no
  // longer finds one in progress; `was` keeps what the rest needs.
  pressed_ = Part::none;
  KillTimer(hwnd_, kRepeatTimer);
  if (GetCapture() == hwnd_) ReleaseCapture();
  if (was == Part::thumb) {
    report(SB_THUMBPOSITION, track_position_);
    if (!alive()) return;
  }
  if (was != Part::none) report(SB_ENDSCROLL);
  // The thumb is painted from position_ again: if the parent did not take over the dragged
  // position, it jumps back.
  if (alive()) redraw();
}

LRESULT ScrollBar::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case SBM_SETPOS: {
      const int old = position_;
      // The parent is not notified, so it can set the position from inside its scroll handler
      // without a loop. With a range of 0 to 10, a request for 15 stores 10.
      position_ = std::clamp(static_cast<int>(wParam), minimum_, maximum_);
      if (lParam != 0 && position_ != old) redraw();
      return old;
    }
    case SBM_GETPOS:
      return position_;
    case SBM_SETRANGE:
      minimum_ = static_cast<int>(wParam);
      // std::clamp needs a lower bound no greater than the upper one, so a range of 5 to 2 becomes
      // 5 to 5.
      maximum_ = std::max(minimum_, static_cast<int>(lParam));
      position_ = std::clamp(position_, minimum_, maximum_);
      return 0;
    case SBM_GETRANGE:
      if (auto* lo = reinterpret_cast<int*>(wParam)) *lo = minimum_;
      if (auto* hi = reinterpret_cast<int*>(lParam)) *hi = maximum_;
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {  // a quick second press is one more press
      if (!enabled()) return 0;
      if ((style() & WS_TABSTOP) && !focused()) SetFocus(hwnd_);
      // SetFocus sends messages to other code, which may have destroyed the bar.
      if (!alive()) return 0;
      cursor_ = point_of(lParam);
      pressed_ = part_at(cursor_);
      if (pressed_ == Part::none) return 0;
      SetCapture(hwnd_);
      if (pressed_ == Part::thumb) {
        // Keeps the thumb from jumping to the cursor: taken at 46 with the thumb starting at 40,
        // grab_ is 6, and a move to 60 asks for a start of 54.
        grab_ = along(cursor_) - layout(position_).thumb_lead;
        track_position_ = position_;
        return 0;
      }
      repeat_pressed();
      // The first step has already been reported; the timer starts only if the bar and the press
      // both outlived the parent's reaction.
      if (alive() && pressed_ != Part::none) SetTimer(hwnd_, kRepeatTimer, kFirstRepeatMs, nullptr);
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (pressed_ == Part::none) return 0;
      cursor_ = point_of(lParam);
      // For arrows and the areas beside the thumb the new cursor_ is enough: the next timer tick
      // checks it.
      if (pressed_ != Part::thumb) return 0;
      const Layout l = layout(position_);
      const int next = l.position_at(along(cursor_) - grab_, minimum_, maximum_);
      if (next == track_position_) return 0;
      track_position_ = next;
      // Redrawn before the report, since the bar may be gone afterwards.
      redraw();
      report(SB_THUMBTRACK, track_position_);
      return 0;
    }
    case WM_LBUTTONUP:
      if (pressed_ != Part::none) finish_press();
      return 0;
    case WM_TIMER:
      if (wParam == kRepeatTimer && pressed_ != Part::none && pressed_ != Part::thumb) {
        // Switches to the short interval before reporting. Set afterwards, the timer could start
        // again for a press that the parent's reaction had ended.
        SetTimer(hwnd_, kRepeatTimer, kRepeatMs, nullptr);
        repeat_pressed();
      }
      return 0;
    case WM_KEYDOWN: {
      WORD code = 0xFFFF;
      switch (static_cast<int>(wParam)) {
        case VK_UP: case VK_LEFT: code = SB_LINEUP; break;
        case VK_DOWN: case VK_RIGHT: code = SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: break;
      }
      if (code != 0xFFFF) report(code);
      return 0;
    }
    case WM_KEYUP:
      switch (static_cast<int>(wParam)) {
        case VK_UP: case VK_LEFT: case VK_DOWN: case VK_RIGHT:
        case VK_PRIOR: case VK_NEXT: case VK_HOME: case VK_END:
          // Key repeat can send many WM_KEYDOWN reports; the release closes them with one
          // SB_ENDSCROLL, as finish_press does for the mouse.
          report(SB_ENDSCROLL);
          break;
        default:
          break;
      }
      return 0;
    case WM_ENABLE:
      redraw();
      return 0;
    case WM_DESTROY:
      KillTimer(hwnd_, kRepeatTimer);
      return 0;
    default:
      return Control::handle(message, wParam, lParam);
  }
}

void ScrollBar::paint(HDC dc) {
  const RECT r = client();
  HBRUSH background = control_color(dc, CTLCOLOR_SCROLLBAR);
  FillRect(dc, &r, background != nullptr ? background : sys_brush(COLOR_SCROLLBAR));
  frame_solid(dc, r, GetSysColor(COLOR_WINDOWFRAME));
  const Layout l = layout(pressed_ == Part::thumb ? track_position_ : position_);
  if (l.arrow <= 0) return;
  const RECT first = span_rect(0, l.arrow);
  const RECT last = span_rect(l.length - l.arrow, l.length);
  raised_box(dc, first);
  raised_box(dc, last);
  // With an empty range the boxes stay but lose their triangles, showing that there is nothing to
  // scroll.
  if (enabled() && maximum_ > minimum_) {
    arrow(dc, first, vertical(), true);
    arrow(dc, last, vertical(), false);
  }
  if (l.thumb_length > 0 && enabled()) raised_box(dc, span_rect(l.thumb_lead, l.thumb_lead + l.thumb_length));
}

}  // namespace orv::controls

namespace {

// Only scroll bar controls carry a bar the calls can reach.
bool is_bar_control(HWND hwnd, int bar) {
  return bar == SB_CTL && dynamic_cast<orv::controls::ScrollBar*>(orv::controls::control_of(hwnd)) != nullptr;
}

}  // namespace

int SetScrollPos(HWND hwnd, int bar, int position, BOOL redraw) {
  if (orv::user::has_window_bar(hwnd, bar)) return orv::user::set_window_bar_position(hwnd, bar, position, redraw != FALSE);
  if (!is_bar_control(hwnd, bar)) return 0;
  return static_cast<int>(SendMessage(hwnd, SBM_SETPOS, static_cast<WPARAM>(position), redraw));
}

int GetScrollPos(HWND hwnd, int bar) {
  if (orv::user::has_window_bar(hwnd, bar)) return orv::user::window_bar_position(hwnd, bar);
  if (!is_bar_control(hwnd, bar)) return 0;
  return static_cast<int>(SendMessage(hwnd, SBM_GETPOS, 0, 0));
}

void SetScrollRange(HWND hwnd, int bar, int minimum, int maximum, BOOL redraw) {
  if (orv::user::has_window_bar(hwnd, bar)) {
    orv::user::set_window_bar_range(hwnd, bar, minimum, maximum, redraw != FALSE);
    return;
  }
  if (!is_bar_control(hwnd, bar)) return;
  SendMessage(hwnd, SBM_SETRANGE, static_cast<WPARAM>(minimum), maximum);
  // SBM_SETRANGE does not repaint, so the redraw is asked for here.
  if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

void GetScrollRange(HWND hwnd, int bar, int* minimum, int* maximum) {
  if (orv::user::has_window_bar(hwnd, bar)) {
    orv::user::window_bar_range(hwnd, bar, minimum, maximum);
    return;
  }
  // A window without such a bar yields 0 and 0.
  int lo = 0;
  int hi = 0;
  if (is_bar_control(hwnd, bar)) {
    SendMessage(hwnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
  }
  if (minimum != nullptr) *minimum = lo;
  if (maximum != nullptr) *maximum = hi;
}
