/*
 * Turns window messages into calls on an EditModel and draws the result. A handler that edits or
 * selects copies the model first, makes the call and hands the returned Change to apply, which may
 * restore the copy, then beeps, scrolls to the caret, repaints and notifies the parent. Line
 * starts and lengths sit in lines_, a table derived from the text, the font and the client width.
 * It is not updated when the text changes, so code that reads it calls layout first, which also
 * brings scroll_ up to date. Multi-line edits scroll by scroll_.position in lines, single-line
 * edits by x_offset_ in pixels.
 */
#include "controls/edit.h"

#include <algorithm>
#include <cctype>

#include "controls/button.h"
#include "user/copy_text.h"

namespace orv::controls {

namespace {

// Pixels left free at the left and right of the text. paint widens its clip by the same amount, so
// a caret standing exactly at the right edge of the text area is still drawn.
constexpr int kMargin = 2;

// Reads only the style bits the model needs. With both case styles set, lower case wins because it
// is tested last.
EditModel::Options options_of(DWORD style) {
  EditModel::Options o;
  o.multiline = (style & ES_MULTILINE) != 0;
  if (style & ES_UPPERCASE) o.letter_case = EditModel::Case::upper;
  if (style & ES_LOWERCASE) o.letter_case = EditModel::Case::lower;
  return o;
}

// The high bit of GetKeyState means the key is down. The state belongs to the message being
// handled, not to the instant of the call, so it matches the key press even when messages have
// queued up.
bool key_down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// A memory context with the control's font, for measuring outside WM_PAINT.
class MeasureDC {
 public:
  // Members are initialised in the order they are declared, so dc_ must stay declared before
  // previous_, whose initialiser selects the font into it.
  explicit MeasureDC(HFONT font) : dc_(CreateCompatibleDC(nullptr)), previous_(SelectObject(dc_, font)) {}
  ~MeasureDC() {
    // The old font goes back before the context is deleted, because the selected font belongs to
    // the control and is used again.
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
  }
  // A copy would delete the same context twice.
  MeasureDC(const MeasureDC&) = delete;
  MeasureDC& operator=(const MeasureDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
  HFONT previous_;
};

int text_width(HDC dc, const std::string& s) {
  if (s.empty()) return 0;
  SIZE size{};
  GetTextExtentPoint(dc, s.c_str(), static_cast<int>(s.size()), &size);
  return static_cast<int>(size.cx);
}

}  // namespace

// The starting text goes through set_text, so it gets the case conversion and, in a single line,
// the cut at the first line break, but not the text limit. The name is used only when it is a real
// pointer: IS_INTRESOURCE tells apart an integer identifier packed into the pointer, which must
// not be read as a string.
Edit::Edit(HWND hwnd, const CREATESTRUCT& cs) : Control(hwnd), model_(options_of(static_cast<DWORD>(cs.style))) {
  DWORD style = static_cast<DWORD>(cs.style);
  model_.set_read_only((style & ES_READONLY) != 0);
  if (style & ES_PASSWORD) password_ = '*';
  if (cs.lpszName != nullptr && !IS_INTRESOURCE(cs.lpszName)) model_.set_text(cs.lpszName);
}

RECT Edit::text_area() const {
  RECT r = client();
  return RECT{r.left + kMargin, r.top + (multiline() ? 0 : 0), r.right - kMargin, r.bottom};
}

int Edit::line_height() const { return font_height(font()); }

// Gives the characters as drawn. Measuring and painting both use it, so the caret and mouse
// positions agree with the password characters on screen. The password branch does not look at the
// text, so the caller must pass a length that lies within it.
std::string Edit::shown(std::size_t start, std::size_t length) const {
  if (password_ != 0 && !multiline()) return std::string(length, password_);
  return model_.text().substr(start, length);
}

// Returns at least one line, even for empty text, and callers rely on that when they index lines_.
// Line lengths leave out the "\r\n". A text ending in a break gets an empty last line: "ab\r\n"
// gives {0, 2} and {4, 0}.
std::vector<Edit::Line> Edit::wrap(HDC dc, int width) const {
  std::vector<Line> out;
  const std::string& t = model_.text();
  if (!multiline()) {
    out.push_back({0, t.size()});
    return out;
  }
  // ES_AUTOHSCROLL turns word wrap off, leaving one line for each paragraph.
  bool wraps = (style() & ES_AUTOHSCROLL) == 0;
  std::size_t p = 0;
  while (true) {
    std::size_t end = t.find("\r\n", p);
    std::size_t hard_end = end == std::string::npos ? t.size() : end;
    // Break the paragraph [p, hard_end) into lines that fit, at blanks where possible.
    std::size_t s = p;
    // The test comes at the end so that an empty paragraph still adds its line.
    do {
      std::size_t len = hard_end - s;
      // Measures the whole rest of the paragraph first, and looks for a break only when it is too
      // wide.
      if (wraps && width > 0 && text_width(dc, t.substr(s, len)) > width) {
        std::size_t fit = 0;
        std::size_t last_blank = std::string::npos;
        while (fit < len && text_width(dc, t.substr(s, fit + 1)) <= width) {
          if (t[s + fit] == ' ') last_blank = fit;
          ++fit;
        }
        // At least one character is taken even when none fits, otherwise s would not advance and
        // the loop would not end.
        if (fit == 0) fit = 1;
        // The blank stays at the end of the line it closes. With room for 8 characters, "hello
        // world" has fit 8 and last_blank 5, so the first line takes 6 characters and the next
        // starts at "world". A word with no blank before it is cut where the room ends.
        if (last_blank != std::string::npos && fit < len) fit = last_blank + 1;
        len = fit;
      }
      out.push_back({s, len});
      s += len;
    } while (s < hard_end);
    if (end == std::string::npos) break;
    p = end + 2;
  }
  return out;
}

// Rebuilds lines_ and then the scroll state from it. The position is clamped last because its
// maximum depends on the new line count and page; text that became shorter thus pulls the view
// back. An area 100 high with lines of 16 gives a page of 6, and the page is at least 1 even in a
// tiny window.
void Edit::layout(HDC dc) {
  RECT area = text_area();
  lines_ = wrap(dc, area.right - area.left);
  scroll_.lines = static_cast<int>(lines_.size());
  scroll_.page = std::max(1, static_cast<int>((area.bottom - area.top) / std::max(1, line_height())));
  scroll_.position = std::clamp(scroll_.position, 0, scroll_.max_position());
}

// Searches backwards for the last line that starts at or before the position. A position where a
// paragraph was wrapped therefore belongs to the lower line, and one past the end of the text to
// the last line. Needs a current lines_.
std::size_t Edit::visual_line_of(std::size_t position) const {
  for (std::size_t i = lines_.size(); i-- > 0;) {
    if (lines_[i].start <= position) return i;
  }
  return 0;
}

// The position must not lie before line.start, since the subtraction is unsigned. One beyond the
// line's end is measured as the end.
int Edit::x_of(HDC dc, const Line& line, std::size_t position) const {
  std::size_t n = std::min(position, line.start + line.length) - line.start;
  return text_width(dc, shown(line.start, n));
}

// Only a single line without ES_AUTOHSCROLL can fail. The width is taken from the characters
// shown, so a password is measured in its password character.
bool Edit::fits(const EditModel& candidate) {
  if (multiline() || (style() & ES_AUTOHSCROLL)) return true;
  MeasureDC dc(font());
  RECT area = text_area();
  std::string s = password_ ? std::string(candidate.length(), password_) : candidate.text();
  return text_width(dc.get(), s) <= area.right - area.left;
}

void Edit::scroll_to_caret() {
  MeasureDC dc(font());
  layout(dc.get());
  RECT area = text_area();
  if (multiline()) {
    int line = static_cast<int>(visual_line_of(model_.caret()));
    if (line < scroll_.position) scroll_.position = line;
    if (line >= scroll_.position + scroll_.page) scroll_.position = line - scroll_.page + 1;
    scroll_.position = std::clamp(scroll_.position, 0, scroll_.max_position());
    return;
  }
  int x = x_of(dc.get(), lines_[0], model_.caret());
  int width = area.right - area.left;
  // Leaves a third of the width free beyond the caret, so that typing on does not scroll at each
  // character. With width 200, offset 0 and the caret at 250, the offset becomes 116 and the caret
  // shows at 134.
  if (x - x_offset_ > width) x_offset_ = x - width + width / 3;
  if (x < x_offset_) x_offset_ = std::max(0, x - width / 3);
}

// Expects the model to hold the change already, and before to be a copy taken ahead of it.
// Scrolling comes before redraw so that the new picture uses the new position.
void Edit::apply(const EditModel& before, EditModel::Change change, bool scroll_caret) {
  if (change.text_changed && !fits(model_)) {
    // Without ES_AUTOHSCROLL a single line takes no more than it can show.
    model_ = before;
    // The whole model was restored, selection and modified flag included, so the old Change no
    // longer holds. Clearing it suppresses the repaint and the notifications; only the beep
    // remains.
    change = EditModel::Change{};
    change.refused = true;
  }
  if (change.refused) MessageBeep(0);
  if (scroll_caret && (change.text_changed || change.selection_changed)) scroll_to_caret();
  if (change.text_changed || change.selection_changed) redraw();
  if (change.text_changed) {
    notify(EN_UPDATE);
    // The parent's handler runs inside notify and may destroy the window, so alive() is asked
    // again before each further notification.
    if (alive()) notify(EN_CHANGE);
  }
  if (change.truncated && alive()) notify(EN_MAXTEXT);
}

// Finds the text position nearest to a client point. The point may lie outside the window while
// the mouse is captured: the row is clamped to the existing lines, and a target left or right of
// the line gives its start or end.
std::size_t Edit::position_at(int x, int y) {
  MeasureDC dc(font());
  layout(dc.get());
  RECT area = text_area();
  std::size_t line = 0;
  if (multiline()) {
    int row = (y - area.top) / std::max(1, line_height()) + scroll_.position;
    line = static_cast<std::size_t>(std::clamp(row, 0, static_cast<int>(lines_.size()) - 1));
  }
  const Line& l = lines_[line];
  int target = x - area.left + (multiline() ? 0 : x_offset_);
  std::size_t best = l.start;
  for (std::size_t n = 0; n <= l.length; ++n) {
    int w = text_width(dc.get(), shown(l.start, n));
    int next = n < l.length ? text_width(dc.get(), shown(l.start, n + 1)) : w;
    best = l.start + n;
    // Stops at the first character whose middle lies right of the target. For a character drawn
    // from 20 to 30, a target of 24 gives the position before it and 26 the one after.
    if (target < (w + next) / 2 || n == l.length) break;
  }
  return best;
}

bool Edit::wants_dialog_key(const MSG* msg) const {
  if (!multiline() || msg == nullptr) return false;
  // The style is read from the window on each call, so ES_WANTRETURN counts even when set after
  // creation.
  const bool want_return = (GetWindowLong(hwnd_, GWL_STYLE) & ES_WANTRETURN) != 0;
  if (msg->message == WM_KEYDOWN) {
    return (msg->wParam == VK_TAB && key_down(VK_CONTROL)) || (msg->wParam == VK_RETURN && want_return);
  }
  return msg->message == WM_CHAR && msg->wParam == '\r' && want_return;
}

LRESULT Edit::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT: {
      EditModel before = model_;
      // A null pointer sets empty text. This path does not use apply, so the new text is not
      // measured against the width, and the view returns to the start.
      auto change = model_.set_text(reinterpret_cast<LPCSTR>(lParam) ? reinterpret_cast<LPCSTR>(lParam) : "");
      x_offset_ = 0;
      scroll_.position = 0;
      redraw();
      // The old multi-line edit did not report text set as a whole.
      if (change.text_changed && !multiline()) {
        notify(EN_UPDATE);
        if (alive()) notify(EN_CHANGE);
      }
      (void)before;
      return TRUE;
    }
    case WM_GETTEXT:
      return user::copy_text(model_.text(), reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(model_.length());
    case EM_GETSEL:
      // The smaller position goes in the low word and the larger in the high word; which of them
      // is the caret is not reported.
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(model_.selection_start()),
                                           static_cast<WORD>(model_.selection_end())));
    case EM_SETSEL: {
      EditModel before = model_;
      // The halves are sign-extended so that 0xFFFF arrives as -1: a start of 0 with an end of -1
      // selects the whole text.
      long start = static_cast<short>(LOWORD(static_cast<DWORD>(lParam)));
      long end = static_cast<short>(HIWORD(static_cast<DWORD>(lParam)));
      auto change = model_.set_selection(start, end);
      // A nonzero wParam asks to leave the view where it is.
      apply(before, change, wParam == 0);
      return TRUE;
    }
    case EM_REPLACESEL: {
      EditModel before = model_;
      const char* t = reinterpret_cast<LPCSTR>(lParam);
      // Passing false lets the program replace text in a read-only edit, which the user cannot do.
      auto change = model_.replace_selection(t ? t : "", false);
      apply(before, change, true);
      return 0;
    }
    case EM_LIMITTEXT:
      model_.set_limit(static_cast<std::size_t>(wParam));
      return 0;
    case EM_SETREADONLY: {
      model_.set_read_only(wParam != 0);
      DWORD s = style();
      // The model's flag decides what may be edited; the style bit is kept in step for whoever
      // reads the window style.
      s = wParam ? (s | ES_READONLY) : (s & ~ES_READONLY);
      SetWindowLong(hwnd_, GWL_STYLE, static_cast<LONG_PTR>(s));
      redraw();
      return TRUE;
    }
    case EM_GETMODIFY:
      return model_.modified() ? TRUE : FALSE;
    case EM_SETMODIFY:
      model_.set_modified(wParam != 0);
      return 0;
    case EM_GETLINECOUNT: {
      MeasureDC dc(font());
      layout(dc.get());
      return static_cast<LRESULT>(lines_.size());
    }
    case EM_LINEINDEX: {
      MeasureDC dc(font());
      layout(dc.get());
      // Lines count as wrapped on screen, not by "\r\n" as in the model. A negative number asks
      // for the caret's line, and a number past the last line gives -1.
      int line = static_cast<int>(static_cast<short>(wParam));
      if (line < 0) line = static_cast<int>(visual_line_of(model_.caret()));
      if (line >= static_cast<int>(lines_.size())) return -1;
      return static_cast<LRESULT>(lines_[static_cast<std::size_t>(line)].start);
    }
    case EM_LINEFROMCHAR: {
      MeasureDC dc(font());
      layout(dc.get());
      int pos = static_cast<int>(static_cast<short>(wParam));
      return static_cast<LRESULT>(visual_line_of(pos < 0 ? model_.caret() : static_cast<std::size_t>(pos)));
    }
    case EM_LINELENGTH: {
      MeasureDC dc(font());
      layout(dc.get());
      int pos = static_cast<int>(static_cast<short>(wParam));
      std::size_t line = visual_line_of(pos < 0 ? model_.caret() : static_cast<std::size_t>(pos));
      return static_cast<LRESULT>(lines_[line].length);
    }
    case EM_GETLINE: {
      MeasureDC dc(font());
      layout(dc.get());
      auto* buffer = reinterpret_cast<char*>(lParam);
      if (buffer == nullptr || wParam >= lines_.size()) return 0;
      // The caller stores the buffer size in its first two bytes, low byte first: 0x2C, 0x01 means
      // 300. It must be read before the copy overwrites it.
      std::size_t size = static_cast<unsigned char>(buffer[0]) | (static_cast<std::size_t>(static_cast<unsigned char>(buffer[1])) << 8);
      const Line& l = lines_[wParam];
      std::size_t n = std::min(size, l.length);
      model_.text().copy(buffer, n, l.start);
      return static_cast<LRESULT>(n);  // not NUL-terminated, as before
    }
    case EM_GETFIRSTVISIBLELINE:
      return scroll_.position;
    case EM_LINESCROLL: {
      MeasureDC dc(font());
      layout(dc.get());
      int lines = static_cast<short>(LOWORD(static_cast<DWORD>(lParam)));
      // The maximum comes from the layout just made. Only the low word, the signed number of
      // lines, is used.
      scroll_.position = std::clamp(scroll_.position + lines, 0, scroll_.max_position());
      redraw();
      return TRUE;
    }
    case EM_SETPASSWORDCHAR:
      password_ = static_cast<char>(wParam);
      redraw();
      return 0;
    case EM_GETPASSWORDCHAR:
      return static_cast<unsigned char>(password_);
    // No undo history is kept, so both requests report failure.
    case EM_CANUNDO:
    case EM_UNDO:
      return FALSE;
    case EM_EMPTYUNDOBUFFER:
      return 0;
    case WM_GETDLGCODE:
      return DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS |
             (wants_dialog_key(reinterpret_cast<const MSG*>(lParam)) ? DLGC_WANTMESSAGE : 0);
    case WM_CHAR: {
      auto c = static_cast<unsigned char>(wParam);
      if (c == '\t' || c == 27) return 0;  // Tab and Escape belong to the dialog
      EditModel before = model_;
      apply(before, model_.type_char(c), true);
      return 0;
    }
    case WM_KEYDOWN: {
      bool shift = key_down(VK_SHIFT);
      bool ctrl = key_down(VK_CONTROL);
      EditModel before = model_;
      EditModel::Change change;
      switch (static_cast<int>(wParam)) {
        case VK_LEFT: change = model_.press(EditModel::Key::left, shift, ctrl); break;
        case VK_RIGHT: change = model_.press(EditModel::Key::right, shift, ctrl); break;
        case VK_HOME: change = model_.press(EditModel::Key::home, shift, false); break;
        case VK_END: change = model_.press(EditModel::Key::end, shift, false); break;
        case VK_UP: change = model_.press(EditModel::Key::up, shift, false); break;
        case VK_DOWN: change = model_.press(EditModel::Key::down, shift, false); break;
        case VK_DELETE: change = model_.press(EditModel::Key::del, shift, false); break;
        case VK_TAB:
          // WM_CHAR drops tab characters, so Ctrl+Tab is the one key that inserts a tab, and only
          // in a multi-line edit.
          if (!multiline() || !ctrl) return 0;
          change = model_.replace_selection("\t", true);
          break;
        default: return 0;
      }
      apply(before, change, true);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      if (!focused()) SetFocus(hwnd_);
      // SetFocus runs the focus notifications before it returns, and a handler there may destroy
      // the window.
      if (!alive()) return 0;
      EditModel before = model_;
      std::size_t p = position_at(static_cast<short>(LOWORD(static_cast<DWORD>(lParam))),
                                  static_cast<short>(HIWORD(static_cast<DWORD>(lParam))));
      bool extend = (wParam & MK_SHIFT) != 0;
      // With Shift the old anchor stays and only the caret moves to the mouse; without it both go
      // to the clicked position.
      auto change = model_.set_selection(static_cast<long>(extend ? model_.anchor() : p), static_cast<long>(p));
      // Capture keeps the mouse messages coming when a drag leaves the window.
      SetCapture(hwnd_);
      tracking_ = true;
      apply(before, change, true);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (tracking_) {
        EditModel before = model_;
        std::size_t p = position_at(static_cast<short>(LOWORD(static_cast<DWORD>(lParam))),
                                    static_cast<short>(HIWORD(static_cast<DWORD>(lParam))));
        // The anchor stays where the button went down. A move within the same character changes
        // nothing, so apply neither scrolls nor repaints.
        apply(before, model_.set_selection(static_cast<long>(model_.anchor()), static_cast<long>(p)), true);
      }
      return 0;
    case WM_LBUTTONUP:
      if (tracking_) {
        tracking_ = false;
        ReleaseCapture();
      }
      return 0;
    case WM_LBUTTONDBLCLK: {
      // A double click selects the word under the mouse.
      EditModel before = model_;
      std::size_t p = position_at(static_cast<short>(LOWORD(static_cast<DWORD>(lParam))),
                                  static_cast<short>(HIWORD(static_cast<DWORD>(lParam))));
      const std::string& t = model_.text();
      // Letters and digits make a word. The ends spread from the clicked position in both
      // directions, so a click just after a word still selects it, and one with no word on either
      // side gives an empty selection.
      auto word = [&](std::size_t i) { return std::isalnum(static_cast<unsigned char>(t[i])) != 0; };
      std::size_t a = p;
      std::size_t b = p;
      while (a > 0 && word(a - 1)) --a;
      while (b < t.size() && word(b)) ++b;
      apply(before, model_.set_selection(static_cast<long>(a), static_cast<long>(b)), true);
      return 0;
    }
    case WM_SETFOCUS:
      redraw();
      notify(EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      tracking_ = false;
      redraw();
      notify(EN_KILLFOCUS);
      return 0;
    case WM_SIZE:
      x_offset_ = 0;
      return 0;
    case WM_NCPAINT: {
      // The default painting runs first, since it would cover a thumb drawn before it.
      LRESULT r = DefWindowProc(hwnd_, message, wParam, lParam);
      MeasureDC dc(font());
      layout(dc.get());
      paint_thumb(hwnd_, scroll_);
      return r;
    }
    case WM_NCLBUTTONDOWN:
      // A click on the scroll bar is handled here and not passed on, because DefWindowProc would
      // start its own scroll bar tracking. The point is in screen coordinates.
      if (wParam == static_cast<WPARAM>(HTVSCROLL)) {
        MeasureDC dc(font());
        layout(dc.get());
        POINT pt{static_cast<short>(LOWORD(static_cast<DWORD>(lParam))), static_cast<short>(HIWORD(static_cast<DWORD>(lParam)))};
        int next = scroll_for_click(hwnd_, scroll_, pt);
        if (next != scroll_.position) {
          scroll_.position = next;
          redraw();
          notify(EN_VSCROLL);
        }
        return 0;
      }
      return DefWindowProc(hwnd_, message, wParam, lParam);
    default:
      return Control::handle(message, wParam, lParam);
  }
}

void Edit::paint(HDC dc) {
  RECT r = client();
  // Must run before the text and background colors are read from the context below.
  HBRUSH background = control_color(dc, CTLCOLOR_EDIT);
  FillRect(dc, &r, background);
  layout(dc);
  RECT area = text_area();
  int height = line_height();
  COLORREF text_color = enabled() ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  COLORREF back_color = GetBkColor(dc);
  bool show_selection = focused() || (style() & ES_NOHIDESEL);
  std::size_t sel_a = model_.selection_start();
  std::size_t sel_b = model_.selection_end();
  int x_base = area.left - (multiline() ? 0 : x_offset_);
  int saved = SaveDC(dc);
  // Clipping hides the part of a single line that x_offset_ has moved out to the left.
  IntersectClipRect(dc, area.left - kMargin, area.top, area.right + kMargin, area.bottom);
  SetBkMode(dc, OPAQUE);
  int first = multiline() ? scroll_.position : 0;
  for (int i = first; i < static_cast<int>(lines_.size()); ++i) {
    int y = area.top + (i - first) * height;
    // Centers the single line: an area 30 high and text 16 high start 7 down. Text taller than the
    // area starts at the top.
    if (!multiline()) y = area.top + std::max(0, static_cast<int>((area.bottom - area.top) - height) / 2);
    if (y >= area.bottom) break;
    const Line& line = lines_[static_cast<std::size_t>(i)];
    // The line in up to three runs: before, inside and after the selection.
    std::size_t cuts[4] = {line.start, std::clamp(sel_a, line.start, line.start + line.length),
                           std::clamp(sel_b, line.start, line.start + line.length), line.start + line.length};
    int x = x_base;
    for (int run = 0; run < 3; ++run) {
      std::size_t a = cuts[run];
      std::size_t b = cuts[run + 1];
      if (b <= a) continue;
      bool selected = run == 1 && show_selection;
      SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text_color);
      SetBkColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHT) : back_color);
      std::string s = shown(a, b - a);
      TextOut(dc, x, y, s.c_str(), static_cast<int>(s.size()));
      x += text_width(dc, s);
    }
  }
  if (focused() && !model_.has_selection()) {
    // The caret: a line as tall as the text, never blinking so that pictures are stable.
    std::size_t line = visual_line_of(model_.caret());
    int row = static_cast<int>(line) - first;
    // One row beyond the page is allowed because a partly visible line may stand below the last
    // full one.
    if (row >= 0 && row < scroll_.page + 1) {
      int y = multiline() ? area.top + row * height : area.top + std::max(0, static_cast<int>((area.bottom - area.top) - height) / 2);
      int x = x_base + x_of(dc, lines_[line], model_.caret());
      fill_solid(dc, RECT{x, y, x + 1, y + height}, text_color);
    }
  }
  RestoreDC(dc, saved);
  if (style() & WS_VSCROLL) paint_thumb(hwnd_, scroll_);
}

}  // namespace orv::controls
