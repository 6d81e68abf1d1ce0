/*
 * Paints text, icons, rectangles and frames according to the style's type, which handle and paint
 * read afresh each time. For an icon static the title is a resource name: WM_CREATE and WM_SETTEXT
 * pass it to load_icon, which also resizes the window. Backgrounds other than the filled
 * rectangles come from control_color, so the parent can choose them.
 */
#include "controls/static_control.h"

#include "controls/button.h"

namespace orv::controls {

Static::Static(HWND hwnd, const CREATESTRUCT& cs) : Control(hwnd), instance_(cs.hInstance) {}

void Static::load_icon(const char* name) {
  // IS_INTRESOURCE has to come before the dereference: such a name is a number held in a pointer,
  // not an address.
  if (name == nullptr || (!IS_INTRESOURCE(name) && *name == '\0')) return;
  icon_ = LoadIcon(instance_, name);
  // A title of "12" that finds no icon is tried again as "#12"; one that already starts with # is
  // not.
  if (icon_ == nullptr && !IS_INTRESOURCE(name) && name[0] != '#') {
    // A number written as text names the icon of that number.
    std::string numbered = std::string("#") + name;
    icon_ = LoadIcon(instance_, numbered.c_str());
  }
  if (icon_ != nullptr) {
    // An icon static takes the icon's size, as it always did.
    RECT r{};
    GetWindowRect(hwnd_, &r);
    POINT origin{r.left, r.top};
    // MoveWindow places a child relative to its parent, while GetWindowRect gives screen
    // coordinates; without the conversion the resize would also shift the control.
    if (HWND owner = parent()) ScreenToClient(owner, &origin);
    MoveWindow(hwnd_, origin.x, origin.y, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), FALSE);
  }
}

LRESULT Static::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      if (type() == SS_ICON) {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        load_icon(cs->lpszName);
      }
      return 0;
    case WM_NCCREATE: {
      // An icon static's title names the icon; it is not kept as text.
      if (type() == SS_ICON) return TRUE;
      return DefWindowProc(hwnd_, message, wParam, lParam);
    }
    case STM_SETICON: {
      // The old icon is handed back, not destroyed, so its handle stays the caller's concern.
      HICON previous = icon_;
      icon_ = reinterpret_cast<HICON>(wParam);
      redraw();
      return reinterpret_cast<LRESULT>(previous);
    }
    case STM_GETICON:
      return reinterpret_cast<LRESULT>(icon_);
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_NCHITTEST:
      // Lets mouse hits pass through to the window underneath.
      return HTTRANSPARENT;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProc(hwnd_, message, wParam, lParam);
      if (type() == SS_ICON) load_icon(reinterpret_cast<LPCSTR>(lParam));
      redraw();
      return r;
    }
    default:
      return Control::handle(message, wParam, lParam);
  }
}

void Static::paint(HDC dc) {
  RECT r = client();
  switch (type()) {
    case SS_ICON: {
      HBRUSH background = control_color(dc, CTLCOLOR_STATIC);
      FillRect(dc, &r, background);
      if (icon_ != nullptr) DrawIcon(dc, 0, 0, icon_);
      return;
    }
    case SS_BLACKRECT: fill_solid(dc, r, GetSysColor(COLOR_WINDOWFRAME)); return;
    case SS_GRAYRECT: fill_solid(dc, r, GetSysColor(COLOR_BACKGROUND)); return;
    case SS_WHITERECT: fill_solid(dc, r, GetSysColor(COLOR_WINDOW)); return;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME: {
      // The inside shows the parent's colour for statics, like any other static's background.
      FillRect(dc, &r, control_color(dc, CTLCOLOR_STATIC));
      const int colour = type() == SS_BLACKFRAME ? COLOR_WINDOWFRAME
                         : type() == SS_GRAYFRAME ? COLOR_BACKGROUND
                                                  : COLOR_WINDOW;
      frame_solid(dc, r, GetSysColor(colour));
      return;
    }
    default: break;
  }
  HBRUSH background = control_color(dc, CTLCOLOR_STATIC);
  FillRect(dc, &r, background);
  paint_text(dc, r);
}

void Static::paint_text(HDC dc, const RECT& r) {
  UINT format = 0;
  switch (type()) {
    case SS_CENTER: format = DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format = DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: format = DT_LEFT | DT_SINGLELINE; break;
    default: format = DT_LEFT | DT_WORDBREAK; break;
  }
  format |= DT_EXPANDTABS;
  SetBkMode(dc, TRANSPARENT);
  // Comes after control_color in paint, so grey wins over a text colour set there.
  if (!enabled()) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  bool prefix = (style() & SS_NOPREFIX) == 0;
  std::string title = text();
  // Measuring uses the text without its mnemonic mark, which takes no room on screen.
  Mnemonic m = prefix ? parse_mnemonic(title) : Mnemonic{title, -1, 0};
  if (format & DT_WORDBREAK) {
    SIZE size{};
    GetTextExtentPoint(dc, m.text.c_str(), static_cast<int>(m.text.size()), &size);
    bool one_line = size.cx <= r.right - r.left && m.text.find('\n') == std::string::npos;
    if (!one_line) {
      // Wrapped text: DrawText lays it out; the mnemonic is marked on single lines only.
      RECT where = r;
      // The prefix has already been parsed, so an & still in the text is meant literally.
      DrawText(dc, m.text.c_str(), static_cast<int>(m.text.size()), &where, format | DT_NOPREFIX);
      return;
    }
    // Text that fits is drawn as a single line, so that draw_title can mark the mnemonic even in
    // the wrapping styles.
    format = (format & ~DT_WORDBREAK) | DT_SINGLELINE;
  }
  draw_title(dc, title, r, format, prefix);
}

}  // namespace orv::controls
