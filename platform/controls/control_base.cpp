/*
 * Ties window handles to control objects and gives controls their default behaviour and shared
 * drawing helpers. dispatch makes an object at WM_NCCREATE, sends the window's messages to its
 * handle method, and retires it at WM_NCDESTROY. What a control leaves over ends in
 * Control::handle, which wraps paint in BeginPaint and EndPaint with the font selected. Retired
 * objects wait until the outermost dispatch call ends, because a notification can destroy a
 * control whose handler is still on the stack.
 */
#include "controls/control_base.h"

#include <algorithm>
#include <map>
#include <vector>

#include "controls/dialog_manager.h"

namespace orv::controls {

namespace {

struct Objects {
  std::map<HWND, std::unique_ptr<Control>> live;
  std::vector<std::unique_ptr<Control>> dead;  // freed once no handler runs
  // The number of dispatch calls now on the stack, counted over all control windows together.
  int depth = 0;
};

// Built on first use, so it is ready whichever file's static initialisers run first.
Objects& objects() {
  static Objects instance;
  return instance;
}

// Windows forgotten without WM_NCDESTROY (the tests' reset) leave their objects behind.
void forget_dead_windows() {
  auto& live = objects().live;
  for (auto it = live.begin(); it != live.end();) {
    if (IsWindow(it->first)) {
      ++it;
    } else {
      // Moved to the dead list instead of being freed here; the outermost dispatch call clears
      // that list when it returns.
      objects().dead.push_back(std::move(it->second));
      it = live.erase(it);
    }
  }
}

}  // namespace

Control* control_of(HWND hwnd) {
  auto& live = objects().live;
  auto it = live.find(hwnd);
  return it == live.end() ? nullptr : it->second.get();
}

// Messages without an object, such as those that come before WM_NCCREATE, go to the default
// procedure. The object is stored before its handler runs, so it sees WM_NCCREATE itself.
LRESULT dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                 std::unique_ptr<Control> (*make)(HWND, const CREATESTRUCT&)) {
  Objects& all = objects();
  if (message == WM_NCCREATE) {
    if (all.depth == 0) forget_dead_windows();
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
    // FALSE from WM_NCCREATE refuses the window.
    if (cs == nullptr) return FALSE;
    all.live[hwnd] = make(hwnd, *cs);
  }
  Control* control = control_of(hwnd);
  if (control == nullptr) return DefWindowProc(hwnd, message, wParam, lParam);
  ++all.depth;
  LRESULT result = control->handle(message, wParam, lParam);
  if (message == WM_SETFOCUS) dialogs::control_focused(hwnd);
  if (message == WM_NCDESTROY) {
    // The object leaves the map but is not freed yet, as an outer handler of the same control may
    // still use its members.
    auto it = all.live.find(hwnd);
    if (it != all.live.end()) {
      all.dead.push_back(std::move(it->second));
      all.live.erase(it);
    }
  }
  // If a click handler at depth 1 leads the parent to destroy the control, WM_NCDESTROY arrives at
  // depth 2 or more and the object stays in dead. It is freed when the click's call brings the
  // count back to 0.
  if (--all.depth == 0) all.dead.clear();
  return result;
}

HFONT Control::font() const {
  return font_ != nullptr ? font_ : reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

std::string Control::text() const {
  int length = GetWindowTextLength(hwnd_);
  // One extra character makes room for the terminator GetWindowText writes; the string is then cut
  // to the length really copied.
  std::string s(static_cast<std::size_t>(std::max(0, length)) + 1, '\0');
  int n = GetWindowText(hwnd_, s.data(), static_cast<int>(s.size()));
  s.resize(static_cast<std::size_t>(std::max(0, n)));
  return s;
}

LRESULT Control::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFONT:
      font_ = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(static_cast<DWORD>(lParam)) != 0) redraw();
      return 0;
    case WM_GETFONT:
      // Null when no font was set, which stands for the system font; font_height accepts that.
      return reinterpret_cast<LRESULT>(font_);
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT paints every pixel
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      if (dc != nullptr) {
        HFONT previous = SelectObject(dc, font());
        paint(dc);
        SelectObject(dc, previous);
      }
      // Runs even when BeginPaint gave no DC, to keep the pair complete.
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_ENABLE:
      InvalidateRect(hwnd_, nullptr, TRUE);
      return 0;
    default:
      return DefWindowProc(hwnd_, message, wParam, lParam);
  }
}

// SendMessage returns after the parent has handled the command, so the control's window may be
// gone by then.
void Control::notify(WORD code) const {
  HWND owner = parent();
  if (owner == nullptr) return;
  SendMessage(owner, WM_COMMAND, static_cast<WPARAM>(static_cast<WORD>(id())), MAKE_CONTROL_LPARAM(hwnd_, code));
}

HBRUSH Control::control_color(HDC dc, WORD type) const {
  // Check boxes, radio buttons and group captions sit on the window colour, as the dialogs do.
  return control_color(dc, type, type == CTLCOLOR_SCROLLBAR ? COLOR_SCROLLBAR : COLOR_WINDOW);
}

HBRUSH Control::control_color(HDC dc, WORD type, int background) const {
  // The defaults first, so that a parent that only returns a brush still gets sensible text.
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(background));
  HBRUSH brush = nullptr;
  if (HWND owner = parent()) {
    brush = reinterpret_cast<HBRUSH>(
        SendMessage(owner, WM_CTLCOLOR, reinterpret_cast<WPARAM>(dc), MAKE_CONTROL_LPARAM(hwnd_, type)));
  }
  // The fallback brush is shared, so callers must not delete what they get.
  return brush != nullptr ? brush : sys_brush(background);
}

// UpdateWindow paints before returning, so paint, and the messages it sends to the parent, run
// inside this call.
void Control::redraw() const {
  InvalidateRect(hwnd_, nullptr, TRUE);
  UpdateWindow(hwnd_);
}

RECT Control::client() const {
  RECT r{};
  GetClientRect(hwnd_, &r);
  return r;
}

// Makes one brush per colour index on first request and hands out the same one afterwards.
HBRUSH sys_brush(int color_index) {
  static std::map<int, HBRUSH> brushes;
  auto it = brushes.find(color_index);
  if (it != brushes.end()) return it->second;
  HBRUSH brush = CreateSolidBrush(GetSysColor(color_index));
  brushes[color_index] = brush;
  return brush;
}

int font_height(HFONT font) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT previous = SelectObject(dc, font != nullptr ? font : reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, previous);
  DeleteDC(dc);
  // At least 1, even if the metrics could not be read and stayed zero.
  return std::max<int>(1, static_cast<int>(tm.tmHeight));
}

int default_item_height(HWND control) {
  HFONT font = reinterpret_cast<HFONT>(SendMessage(control, WM_GETFONT, 0, 0));
  return font_height(font);
}

// "Save &As" gives the text "Save As", underline 5 and key 'A'; "S&&P" gives "S&P" and no
// mnemonic. The first marker wins, later ones are just removed, and an "&" at the very end stays
// as text.
Mnemonic parse_mnemonic(const std::string& title) {
  Mnemonic m;
  for (std::size_t i = 0; i < title.size(); ++i) {
    if (title[i] == '&' && i + 1 < title.size()) {
      ++i;
      if (title[i] != '&' && m.underline < 0) {
        m.underline = static_cast<int>(m.text.size());
        m.key = static_cast<char>(std::toupper(static_cast<unsigned char>(title[i])));
      }
    }
    m.text.push_back(title[i]);
  }
  return m;
}

void draw_title(HDC dc, const std::string& title, RECT rect, UINT format, bool prefix) {
  // DrawText does the layout; the mnemonic's underline is drawn here, under its glyph.
  Mnemonic m = prefix ? parse_mnemonic(title) : Mnemonic{title, -1, 0};
  RECT measured = rect;
  // Measures first, because the underline needs the exact position of the text. A title 40 wide
  // centred in 100 starts 30 from the left.
  DrawText(dc, m.text.c_str(), static_cast<int>(m.text.size()), &measured, format | DT_CALCRECT | DT_NOPREFIX);
  int width = measured.right - measured.left;
  int height = measured.bottom - measured.top;
  int x = rect.left;
  if (format & DT_CENTER) x = rect.left + (rect.right - rect.left - width) / 2;
  if (format & DT_RIGHT) x = rect.right - width;
  int y = rect.top;
  if ((format & DT_SINGLELINE) && (format & DT_VCENTER)) y = rect.top + (rect.bottom - rect.top - height) / 2;
  if ((format & DT_SINGLELINE) && (format & DT_BOTTOM)) y = rect.bottom - height;
  RECT where{x, y, x + width, y + height};
  // The alignment bits are dropped because the rectangle is already aligned.
  DrawText(dc, m.text.c_str(), static_cast<int>(m.text.size()), &where, (format & ~(DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM)) | DT_NOPREFIX | DT_NOCLIP);
  // A title that may wrap gets no underline, since the offset below holds for a single line.
  if (m.underline < 0 || (format & DT_WORDBREAK)) return;
  SIZE before{};
  SIZE glyph{};
  GetTextExtentPoint(dc, m.text.c_str(), m.underline, &before);
  GetTextExtentPoint(dc, m.text.c_str() + m.underline, 1, &glyph);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  HPEN pen = CreatePen(PS_SOLID, 1, GetTextColor(dc));
  HPEN old = SelectObject(dc, pen);
  int underline_y = y + static_cast<int>(tm.tmAscent) + 1;
  MoveToEx(dc, x + before.cx, underline_y, nullptr);
  LineTo(dc, x + before.cx + glyph.cx, underline_y);
  // The old pen goes back first, as a pen still selected into a DC must not be deleted.
  SelectObject(dc, old);
  DeleteObject(pen);
}

}  // namespace orv::controls
