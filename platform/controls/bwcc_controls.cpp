/*
 * Paints the look's buttons, marks, lines and frames over the behaviour of Button, and gives
 * dialogs their grey background. Messages, clicks and state stay in Button; BorButton replaces
 * only the part painters that Button::paint() calls. A push button takes its face from its id if
 * that has a built-in one, else from the program's bitmaps, else from its title, and all three
 * stand on draw_body(). BWCCDefDlgProc colours the dialog around them.
 */
#include "controls/bwcc_controls.h"

#include <platform/bwcc.h>

#include <algorithm>
#include <cmath>

namespace orv::controls {

namespace {

// Fixed colours, where the plain Button asks GetSysColor for its own.
constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kLight = RGB(255, 255, 255);
constexpr COLORREF kDark = RGB(128, 128, 128);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Needs at least one point. The copies are offset only right and down, so a stroke reaches `width`
// pixels past its points and callers must leave room for that.
void thick_line(HDC dc, const POINT* points, int count, int width, COLORREF color) {
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HPEN old = SelectObject(dc, pen);
  // A pen one pixel wide, drawn `width` times side by side: the GDI's pens are one pixel.
  for (int dy = 0; dy < width; ++dy) {
    for (int dx = 0; dx < width; ++dx) {
      MoveToEx(dc, points[0].x + dx, points[0].y + dy, nullptr);
      for (int i = 1; i < count; ++i) LineTo(dc, points[i].x + dx, points[i].y + dy);
      // LineTo leaves out the last pixel of the line, so it is set here.
      SetPixel(dc, points[count - 1].x + dx, points[count - 1].y + dy, color);
    }
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

struct Face {
  const char* label;
  COLORREF color;
};

// Any id without a face of its own gets "Help", so has_builtin_face() has to be asked first. The
// labels are literals and need no freeing.
Face face_of(int id) {
  switch (id) {
    case IDOK: return {"OK", RGB(0, 128, 0)};
    case IDCANCEL: return {"Cancel", RGB(192, 0, 0)};
    case IDABORT: return {"Abort", RGB(192, 0, 0)};
    case IDRETRY: return {"Retry", RGB(192, 160, 0)};
    case IDIGNORE: return {"Ignore", RGB(0, 0, 160)};
    case IDYES: return {"Yes", RGB(0, 128, 0)};
    case IDNO: return {"No", RGB(192, 0, 0)};
    default: return {"Help", RGB(0, 96, 192)};
  }
}

// The glyph of a built-in face inside a square box of side `s` at (x, y).
void draw_glyph(HDC dc, int id, int x, int y, int s, COLORREF color) {
  // The stroke is a sixth of the side but at least 2: a side of 18 gives 3. Points on the right
  // and bottom edges lie at s - w, so that the thick stroke ends inside the box; with 18 the tick
  // runs through (0, 9), (6, 15) and (15, 0).
  int w = std::max(2, s / 6);
  switch (id) {
    case IDOK:
    case IDYES: {
      POINT tick[] = {{x, y + s / 2}, {x + s / 3, y + s - w}, {x + s - w, y}};
      thick_line(dc, tick, 3, w, color);
      break;
    }
    case IDCANCEL:
    case IDNO:
    case IDABORT: {
      POINT a[] = {{x, y}, {x + s - w, y + s - w}};
      POINT b[] = {{x + s - w, y}, {x, y + s - w}};
      thick_line(dc, a, 2, w, color);
      thick_line(dc, b, 2, w, color);
      break;
    }
    case IDRETRY: {
      // The line is left open on the right side, between its first and last points.
      POINT arc[] = {{x + s - w, y + s / 3}, {x + s / 2, y}, {x, y + s / 3}, {x, y + 2 * s / 3},
                     {x + s / 2, y + s - w}, {x + s - w, y + 2 * s / 3}};
      thick_line(dc, arc, 6, w, color);
      break;
    }
    case IDIGNORE: {
      POINT dash[] = {{x, y + s / 2}, {x + s - w, y + s / 2}};
      thick_line(dc, dash, 2, w, color);
      break;
    }
    default: {  // Help: a question mark
      POINT hook[] = {{x + s / 5, y + s / 4},  {x + s / 3, y},          {x + 2 * s / 3, y},
                      {x + 4 * s / 5, y + s / 4}, {x + s / 2, y + s / 2}, {x + s / 2, y + 2 * s / 3}};
      thick_line(dc, hook, 6, w, color);
      // The question mark's dot: with s = 18 the stem's stroke covers rows up to 14 and the dot
      // rows 15 to 17.
      fill_solid(dc, RECT{x + s / 2, y + s - w, x + s / 2 + w, y + s}, color);
      break;
    }
  }
}

// The grey body with its chiselled edges; returns the face inside them.
RECT draw_body(HDC dc, const RECT& r, bool pushed, bool is_default) {
  frame_solid(dc, r, kBlack);
  RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  if (is_default) {
    frame_solid(dc, inner, kBlack);
    inner = RECT{inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1};
  }
  fill_solid(dc, inner, kFace);
  if (pushed) {
    // The second colour equals the face, so a pressed button shows just a dark line at the top and
    // left.
    draw_edges(dc, inner, kDark, kFace, 1);
  } else {
    draw_edges(dc, inner, kLight, kDark, 2);
  }
  // The black frames are outside this rectangle, but the chiselled edges are still part of it;
  // callers have to keep clear of them.
  return inner;
}

// Gives null when the program has no such bitmap, which paint_push() uses to try the next one. The
// caller deletes the result.
HBITMAP load_numbered(HINSTANCE instance, int number) {
  return LoadBitmap(instance, MAKEINTRESOURCE(static_cast<WORD>(number)));
}

void draw_bitmap_centered(HDC dc, HBITMAP bitmap, const RECT& r) {
  BITMAP info{};
  GetObject(bitmap, sizeof info, &info);
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP old = SelectObject(memory, bitmap);
  // The picture is neither scaled nor clipped to `r`; a larger one sticks out equally on opposite
  // sides.
  int x = r.left + (r.right - r.left - info.bmWidth) / 2;
  int y = r.top + (r.bottom - r.top - info.bmHeight) / 2;
  BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
  // The bitmap has to leave the memory DC before the caller can delete it.
  SelectObject(memory, old);
  DeleteDC(memory);
}

}  // namespace

bool has_builtin_face(int id) { return (id >= IDOK && id <= IDNO) || id == IDHELP; }

void draw_builtin_face(HDC dc, const RECT& r, int id, bool pushed, bool focused, bool is_default, bool enabled) {
  RECT face = draw_body(dc, r, pushed, is_default);
  int shift = pushed ? 1 : 0;
  Face f = face_of(id);
  SIZE label{};
  GetTextExtentPoint(dc, f.label, static_cast<int>(std::char_traits<char>::length(f.label)), &label);
  // The glyph is two pixels lower than the label, but within 6 and the face height less 6: a label
  // 16 high on a face 30 high gives 14. The inner max keeps the upper bound from dropping below 6,
  // which std::clamp requires.
  int glyph = std::clamp(static_cast<int>(label.cy) - 2, 6, std::max(6, static_cast<int>(face.bottom - face.top) - 6));
  int gap = 4;
  // A narrow face shrinks the glyph, then leaves it out, so that the label is never clipped.
  const int room = static_cast<int>(face.right - face.left) - 4;
  // On a face 60 wide there is room for 56; a label of 40 with a glyph of 14 and the gap needs 58,
  // so the glyph shrinks to 12.
  if (glyph + gap + static_cast<int>(label.cx) > room) glyph = room - gap - static_cast<int>(label.cx);
  // Also catches a negative size. With the gap gone too, the label alone is centred.
  if (glyph < 6) glyph = gap = 0;
  int total = glyph + gap + static_cast<int>(label.cx);
  int x = face.left + (face.right - face.left - total) / 2 + shift;
  int y = face.top + (face.bottom - face.top - glyph) / 2 + shift;
  if (glyph > 0) draw_glyph(dc, id, x, y, glyph, enabled ? f.color : kDark);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, enabled ? kBlack : kDark);
  int tx = x + glyph + gap;
  int ty = face.top + (face.bottom - face.top - static_cast<int>(label.cy)) / 2 + shift;
  TextOut(dc, tx, ty, f.label, static_cast<int>(std::char_traits<char>::length(f.label)));
  if (focused) {
    RECT focus{tx - 2, ty, tx + static_cast<int>(label.cx) + 2, ty + static_cast<int>(label.cy)};
    DrawFocusRect(dc, &focus);
  }
}

// The creating instance is kept because paint_push() loads the program's bitmaps from it.
BorButton::BorButton(HWND hwnd, const CREATESTRUCT& cs) : Button(hwnd, cs), instance_(cs.hInstance) {}

BorCheck::BorCheck(HWND hwnd, const CREATESTRUCT& cs) : BorButton(hwnd, cs) {
  // A check-box type the program chose, such as BS_3STATE, is kept; otherwise only the type bits
  // change.
  if (!is_check()) SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG_PTR>((style() & ~BS_TYPEMASK) | BS_AUTOCHECKBOX));
}

BorRadio::BorRadio(HWND hwnd, const CREATESTRUCT& cs) : BorButton(hwnd, cs) {
  if (!is_radio()) SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG_PTR>((style() & ~BS_TYPEMASK) | BS_AUTORADIOBUTTON));
}

void BorButton::paint(HDC dc) { Button::paint(dc); }

void BorButton::paint_push(HDC dc, const RECT& r, HBRUSH background) {
  FillRect(dc, &r, background);
  int button_id = id();
  bool is_default = type() == BS_DEFPUSHBUTTON;
  // A built-in face wins: for these ids the program's bitmaps are not even looked for.
  if (has_builtin_face(button_id)) {
    draw_builtin_face(dc, r, button_id, pushed_, focused(), is_default, enabled());
    return;
  }
  // The program's own pictures: normal, pressed and focused.
  HBITMAP picture = nullptr;
  if (pushed_) picture = load_numbered(instance_, BWCC_PRESSED_BITMAP + button_id);
  // A pressed button without a pressed picture falls through to the focused one if it has the
  // focus, and then to the normal one.
  if (picture == nullptr && focused()) picture = load_numbered(instance_, BWCC_FOCUSED_BITMAP + button_id);
  if (picture == nullptr) picture = load_numbered(instance_, BWCC_NORMAL_BITMAP + button_id);
  if (picture != nullptr) {
    RECT face = draw_body(dc, r, pushed_, is_default);
    draw_bitmap_centered(dc, picture, RECT{face.left + (pushed_ ? 1 : 0), face.top + (pushed_ ? 1 : 0),
                                           face.right + (pushed_ ? 1 : 0), face.bottom + (pushed_ ? 1 : 0)});
    // The picture is loaded anew at each paint, so it must be freed here or every repaint would
    // leak one.
    DeleteObject(picture);
    return;
  }
  RECT face = draw_body(dc, r, pushed_, is_default);
  int shift = pushed_ ? 1 : 0;
  SetTextColor(dc, enabled() ? kBlack : kDark);
  // paint_title() replaces the text colour with the system's grey when the button is disabled.
  paint_title(dc, RECT{face.left + shift, face.top + shift, face.right + shift, face.bottom + shift}, DT_CENTER);
}

void BorButton::paint_check_mark(HDC dc, const RECT& box) {
  // A sunken white box with a tick.
  fill_solid(dc, box, kLight);
  draw_edges(dc, box, kDark, kLight, 1);
  frame_solid(dc, RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, kBlack);
  if (check_ == 2) {
    fill_solid(dc, RECT{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3}, kDark);
  } else if (check_ == 1) {
    // In a box of 13, s is 7 and the tick runs through (3, 6), (5, 8) and (8, 3). Its two-pixel
    // stroke ends at 9, clear of the frame.
    int s = box.right - box.left - 6;
    POINT tick[] = {{box.left + 3, box.top + 3 + s / 2}, {box.left + 3 + s / 3, box.top + 3 + s - 2},
                    {box.left + 3 + s - 2, box.top + 3}};
    thick_line(dc, tick, 3, 2, kBlack);
  }
}

void BorButton::paint_radio_mark(HDC dc, const RECT& box) {
  // The look's radio buttons are diamonds, dark above and light below; checked ones filled.
  int cx = (box.left + box.right) / 2;
  int cy = (box.top + box.bottom) / 2;
  int h = (box.right - box.left) / 2;
  // One row at a time, widest in the middle. In a box of 13, h is 6; the row at dy = -2 has half =
  // 4, with its edge pixels at cx - 4 and cx + 4 and the fill between them.
  for (int dy = -h; dy <= h; ++dy) {
    int half = h - std::abs(dy);
    COLORREF fill = check_ ? kBlack : kFace;
    if (half > 1) fill_solid(dc, RECT{cx - half + 1, cy + dy, cx + half, cy + dy + 1}, fill);
    COLORREF edge = dy < 0 ? kDark : kLight;
    // The middle row is split: its left corner is dark like the upper half, its right corner light
    // like the lower.
    SetPixel(dc, cx - half, cy + dy, dy <= 0 ? kDark : kLight);
    SetPixel(dc, cx + half, cy + dy, edge);
  }
}

BorShade::BorShade(HWND hwnd, const CREATESTRUCT& cs) : Control(hwnd) {
  // Frames and lines let the controls inside them show through and take the mouse.
  SetWindowLong(hwnd, GWL_EXSTYLE, static_cast<LONG_PTR>(cs.dwExStyle | WS_EX_TRANSPARENT));
}

LRESULT BorShade::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_STATIC;
    default: return Control::handle(message, wParam, lParam);
  }
}

void BorShade::paint(HDC dc) {
  RECT r = client();
  // The low four style bits select the shape. A dip is dark then light, a bump the reverse; both
  // are two pixels thick along the top or left edge, and the rest of the window is left unpainted.
  switch (style() & 0x0F) {
    case BSS_HDIP:
      fill_solid(dc, RECT{r.left, r.top, r.right, r.top + 1}, kDark);
      fill_solid(dc, RECT{r.left, r.top + 1, r.right, r.top + 2}, kLight);
      break;
    case BSS_VDIP:
      fill_solid(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, kDark);
      fill_solid(dc, RECT{r.left + 1, r.top, r.left + 2, r.bottom}, kLight);
      break;
    case BSS_HBUMP:
      fill_solid(dc, RECT{r.left, r.top, r.right, r.top + 1}, kLight);
      fill_solid(dc, RECT{r.left, r.top + 1, r.right, r.top + 2}, kDark);
      break;
    case BSS_VBUMP:
      fill_solid(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, kLight);
      fill_solid(dc, RECT{r.left + 1, r.top, r.left + 2, r.bottom}, kDark);
      break;
    case BSS_RGROUP:
      draw_edges(dc, r, kLight, kDark, 1);
      break;
    default:  // BSS_GROUP: a recessed frame
      draw_edges(dc, r, kDark, kLight, 1);
      break;
  }
}

}  // namespace orv::controls

// The default handling runs first, and a nonzero answer to WM_CTLCOLOR is passed on untouched;
// grey is supplied only where no brush came back.
LRESULT BWCCDefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = DefDlgProc(dialog, message, wParam, lParam);
  if (message == WM_CTLCOLOR && result == 0) {
    // The grey face behind everything but the white fields of edits and lists.
    WORD type = GET_WM_CTLCOLOR_TYPE(wParam, lParam);
    if (type != CTLCOLOR_EDIT && type != CTLCOLOR_LISTBOX) {
      HDC dc = GET_WM_CTLCOLOR_HDC(wParam, lParam);
      // The text background must match the brush returned below, or text would stand in boxes of
      // another colour.
      SetBkColor(dc, orv::controls::kFace);
      SetTextColor(dc, orv::controls::kBlack);
      return reinterpret_cast<LRESULT>(orv::controls::sys_brush(COLOR_BTNFACE));
    }
  }
  return result;
}

// This and the function below pass their arguments on unchanged and return what the plain dialog
// functions return.
int BWCCDialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM init) {
  return DialogBoxParam(instance, templateName, owner, proc, init);
}

HWND BWCCCreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM init) {
  return CreateDialogParam(instance, templateName, owner, proc, init);
}
