// The window manager under its old names and constant values: showing, z-order, activation,
// focus, capture, geometry, painting, the non-client area, input, cursors, menus, accelerators
// and hooks. Included by <platform/user.h>; everything here belongs to the UI thread.
//
// How the screen works. There is one screen surface (orv::gdi::screen()). Every visible window
// draws straight onto it through its device contexts, clipped to the part of it that nothing
// above covers: top-level windows clip each other in z-order, a parent's drawing never covers
// its children, and a child is clipped by the siblings above it (created before it) unless
// that sibling has WS_EX_TRANSPARENT (group boxes: the controls beneath them show through, and
// mouse input passes through to them when the sibling answers WM_NCHITTEST with HTTRANSPARENT).
// What a window uncovers becomes invalid again; the desktop behind every window is painted by
// the platform (COLOR_BACKGROUND and the icons of minimised windows).
//
// Message order. GetMessage and PeekMessage return messages sent from other threads, then
// posted messages, then input (mouse and keys, turned into messages for the window under the
// cursor or with the capture / the focus when they are read, so that state changed by earlier
// messages applies), then WM_PAINT for a window with a non-empty update region (parents before
// their children), then WM_QUIT. The non-client area is painted by the platform (WM_NCPAINT
// through DefWindowProc) before a window's WM_PAINT.
//
// Packing. Where the 16-bit platform packed a window handle into a word of lParam, handles are
// pointer-sized here: WM_ACTIVATE has the state in LOWORD(wParam), the minimised flag in
// HIWORD(wParam) and the other window in lParam. WM_COMMAND from a menu has the item id in
// wParam and lParam 0; from an accelerator the id in wParam and lParam MAKELPARAM(0, 1).
#pragma once

#include <platform/types.h>

using SHORT = std::int16_t;

// ---- Messages
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETREDRAW = 0x000B;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;
inline constexpr UINT WM_CANCELMODE = 0x001F;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_MOUSEACTIVATE = 0x0021;
inline constexpr UINT WM_GETMINMAXINFO = 0x0024;
inline constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr UINT WM_NCHITTEST = 0x0084;
inline constexpr UINT WM_NCPAINT = 0x0085;
inline constexpr UINT WM_NCACTIVATE = 0x0086;
inline constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
inline constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr UINT WM_NCLBUTTONUP = 0x00A2;
inline constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
inline constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
inline constexpr UINT WM_NCRBUTTONUP = 0x00A5;
inline constexpr UINT WM_NCRBUTTONDBLCLK = 0x00A6;
inline constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
inline constexpr UINT WM_NCMBUTTONUP = 0x00A8;
inline constexpr UINT WM_NCMBUTTONDBLCLK = 0x00A9;
inline constexpr UINT WM_DEADCHAR = 0x0103;
inline constexpr UINT WM_SYSDEADCHAR = 0x0107;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_INITMENU = 0x0116;
inline constexpr UINT WM_INITMENUPOPUP = 0x0117;
inline constexpr UINT WM_MENUSELECT = 0x011F;
inline constexpr UINT WM_MOUSEFIRST = 0x0200;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
inline constexpr UINT WM_MOUSELAST = 0x0209;
inline constexpr UINT WM_DROPFILES = 0x0233;
inline constexpr UINT WM_QUERYNEWPALETTE = 0x030F;
inline constexpr UINT WM_PALETTEISCHANGING = 0x0310;
inline constexpr UINT WM_PALETTECHANGED = 0x0311;

// WM_SIZE wParam (SIZE_RESTORED is in user.h)
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

// WM_ACTIVATE states
inline constexpr WORD WA_INACTIVE = 0;
inline constexpr WORD WA_ACTIVE = 1;
inline constexpr WORD WA_CLICKACTIVE = 2;

// WM_MOUSEACTIVATE results
inline constexpr LRESULT MA_ACTIVATE = 1;
inline constexpr LRESULT MA_ACTIVATEANDEAT = 2;
inline constexpr LRESULT MA_NOACTIVATE = 3;

// Extended window styles
inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
inline constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;

// ---- Showing, z-order, activation
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_NORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_MAXIMIZE = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;

// Returns whether the window was visible before. Top-level windows: SW_SHOW, SW_SHOWNORMAL,
// SW_SHOWMAXIMIZED, SW_RESTORE and SW_SHOWMINIMIZED activate; SW_MINIMIZE activates the next
// window; SW_HIDE of the active window activates its owner or the topmost other window.
// A minimised window is an icon on the desktop (the class icon with the title below it); it
// keeps its restored geometry, which GetWindowRect, GetClientRect and MoveWindow go on using.
BOOL ShowWindow(HWND hwnd, int command);
BOOL IsWindowVisible(HWND hwnd);  // the window and all its ancestors have WS_VISIBLE
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL CloseWindow(HWND hwnd);  // minimises
BOOL OpenIcon(HWND hwnd);     // restores
// Sends WM_ENABLE; a disabled window gets no mouse or keyboard input (the focus leaves it).
BOOL EnableWindow(HWND hwnd, BOOL enable);  // returns whether it was disabled before
BOOL IsWindowEnabled(HWND hwnd);

inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_DRAWFRAME = SWP_FRAMECHANGED;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline constexpr UINT SWP_NOCOPYBITS = 0x0100;
inline constexpr UINT SWP_NOOWNERZORDER = 0x0200;

// Moves, sizes, re-stacks (after `insert_after`, or HWND_TOP / HWND_BOTTOM), shows or hides;
// WM_MOVE and WM_SIZE as MoveWindow sends them.
BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int width, int height, UINT flags);
BOOL BringWindowToTop(HWND hwnd);

inline constexpr UINT GW_HWNDFIRST = 0;
inline constexpr UINT GW_HWNDLAST = 1;
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;
// Siblings in z-order, topmost first: top-level windows as stacked, children in creation
// order (the first child is the topmost and the first in tab order).
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetTopWindow(HWND hwnd);  // null: the topmost top-level window
BOOL IsChild(HWND parent, HWND hwnd);

// The active window is a top-level window (or null). Activation sends, in order: to the window
// losing it WM_NCACTIVATE(FALSE) and WM_ACTIVATE(WA_INACTIVE); WM_ACTIVATEAPP(TRUE) to every
// top-level window when the application had no active window; to the new window
// WM_QUERYNEWPALETTE, WM_NCACTIVATE(TRUE) and WM_ACTIVATE (whose default gives the window the
// focus); the window comes to the top of the z-order with the windows it owns above it.
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();

// WM_KILLFOCUS (wParam: the new focus) to the window losing the focus, then WM_SETFOCUS (wParam:
// the old focus) to the new one; focusing a window of another top-level window activates that
// first. Null removes the focus. Returns the previous focus.
HWND SetFocus(HWND hwnd);
HWND GetFocus();

// While a window has the capture every mouse message goes to it (client coordinates, which may
// be negative). Capture ends with ReleaseCapture or when the window is hidden or destroyed.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

// ---- Geometry
struct MINMAXINFO {
  POINT ptReserved{};
  POINT ptMaxSize{};
  POINT ptMaxPosition{};
  POINT ptMinTrackSize{};
  POINT ptMaxTrackSize{};
};

struct WINDOWPLACEMENT {
  UINT length = sizeof(WINDOWPLACEMENT);
  UINT flags = 0;
  UINT showCmd = 0;
  POINT ptMinPosition{};
  POINT ptMaxPosition{};
  RECT rcNormalPosition{};
};
// rcNormalPosition is the restored rectangle (in the parent's client coordinates for a child).
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);

BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
// Points from one window's client coordinates to another's (null: the screen).
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
// The deepest visible, enabled window under a screen point (minimised windows: their icon).
HWND WindowFromPoint(POINT point);
// The child of `parent` under a client point, `parent` itself when no child is there, null when
// the point is outside the parent. Hidden and disabled children count, as they always did.
HWND ChildWindowFromPoint(HWND parent, POINT point);

// ---- System metrics
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXDLGFRAME = 7;
inline constexpr int SM_CYDLGFRAME = 8;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CXCURSOR = 13;
inline constexpr int SM_CYCURSOR = 14;
inline constexpr int SM_CYMENU = 15;
inline constexpr int SM_CXFULLSCREEN = 16;
inline constexpr int SM_CYFULLSCREEN = 17;
inline constexpr int SM_CYVSCROLL = 20;
inline constexpr int SM_CXHSCROLL = 21;
inline constexpr int SM_SWAPBUTTON = 23;
inline constexpr int SM_CXMIN = 28;
inline constexpr int SM_CYMIN = 29;
inline constexpr int SM_CXSIZE = 30;
inline constexpr int SM_CYSIZE = 31;
inline constexpr int SM_CXFRAME = 32;
inline constexpr int SM_CYFRAME = 33;
inline constexpr int SM_CXMINTRACK = 34;
inline constexpr int SM_CYMINTRACK = 35;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;
int GetSystemMetrics(int index);

// ---- Painting
struct PAINTSTRUCT {
  HDC hdc = nullptr;
  BOOL fErase = FALSE;  // TRUE when the background still needs erasing (WM_ERASEBKGND returned 0)
  RECT rcPaint{};
  BOOL fRestore = FALSE;
  BOOL fIncUpdate = FALSE;
  BYTE rgbReserved[16] = {};
};

// Adds a client rectangle (null: the whole client area) to the update region; `erase` asks for
// WM_ERASEBKGND before the next paint. Nothing is drawn until WM_PAINT.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
// InvalidateRect and ValidateRect with a region in client coordinates (null: the whole area).
BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
BOOL ValidateRgn(HWND hwnd, HRGN region);

inline constexpr UINT RDW_INVALIDATE = 0x0001;
inline constexpr UINT RDW_INTERNALPAINT = 0x0002;
inline constexpr UINT RDW_ERASE = 0x0004;
inline constexpr UINT RDW_VALIDATE = 0x0008;
inline constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
inline constexpr UINT RDW_NOERASE = 0x0020;
inline constexpr UINT RDW_NOCHILDREN = 0x0040;
inline constexpr UINT RDW_ALLCHILDREN = 0x0080;
inline constexpr UINT RDW_UPDATENOW = 0x0100;
inline constexpr UINT RDW_ERASENOW = 0x0200;
inline constexpr UINT RDW_FRAME = 0x0400;
inline constexpr UINT RDW_NOFRAME = 0x0800;
// Invalidates (RDW_INVALIDATE, with RDW_ERASE and RDW_FRAME) or validates (RDW_VALIDATE, with
// RDW_NOERASE and RDW_NOFRAME) `rect` or `region` (client coordinates; neither: the whole client
// area), in the window's children too with RDW_ALLCHILDREN (a parent never paints over its
// children, so by default they are left alone). Then RDW_UPDATENOW paints at once (children
// included) and RDW_ERASENOW erases what waits for it. The internal-paint flags do nothing:
// WM_PAINT comes only for a non-empty update region. A null window or the desktop's redraws
// the whole screen.
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
// The desktop: its rectangles are the screen's and GetDC gives the screen's context.
HWND GetDesktopWindow();
// Sends WM_PAINT now when the update region is not empty.
BOOL UpdateWindow(HWND hwnd);
// The bounding box of the update region (client coordinates); FALSE when it is empty. With
// `erase`, a pending erase is done now.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
// A context clipped to the update region; sends WM_ERASEBKGND (wParam: the context) when an
// erase is pending, and validates the update region.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
// The client area's context: the window's own one (CS_OWNDC, state kept between calls), or a
// common context reset to the defaults. GetDC(nullptr) is the whole screen's. GetWindowDC
// covers the whole window, non-client area included.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);

// ---- Hit-test codes (WM_NCHITTEST results)
inline constexpr LRESULT HTERROR = -2;
inline constexpr LRESULT HTTRANSPARENT = -1;
inline constexpr LRESULT HTNOWHERE = 0;
inline constexpr LRESULT HTCLIENT = 1;
inline constexpr LRESULT HTCAPTION = 2;
inline constexpr LRESULT HTSYSMENU = 3;
inline constexpr LRESULT HTGROWBOX = 4;
inline constexpr LRESULT HTSIZE = HTGROWBOX;
inline constexpr LRESULT HTMENU = 5;
inline constexpr LRESULT HTHSCROLL = 6;
inline constexpr LRESULT HTVSCROLL = 7;
inline constexpr LRESULT HTMINBUTTON = 8;
inline constexpr LRESULT HTREDUCE = HTMINBUTTON;
inline constexpr LRESULT HTMAXBUTTON = 9;
inline constexpr LRESULT HTZOOM = HTMAXBUTTON;
inline constexpr LRESULT HTLEFT = 10;
inline constexpr LRESULT HTRIGHT = 11;
inline constexpr LRESULT HTTOP = 12;
inline constexpr LRESULT HTTOPLEFT = 13;
inline constexpr LRESULT HTTOPRIGHT = 14;
inline constexpr LRESULT HTBOTTOM = 15;
inline constexpr LRESULT HTBOTTOMLEFT = 16;
inline constexpr LRESULT HTBOTTOMRIGHT = 17;
inline constexpr LRESULT HTBORDER = 18;

// ---- System commands (WM_SYSCOMMAND wParam; the low four bits are the platform's own)
inline constexpr WPARAM SC_SIZE = 0xF000;
inline constexpr WPARAM SC_MOVE = 0xF010;
inline constexpr WPARAM SC_MINIMIZE = 0xF020;
inline constexpr WPARAM SC_MAXIMIZE = 0xF030;
inline constexpr WPARAM SC_NEXTWINDOW = 0xF040;
inline constexpr WPARAM SC_PREVWINDOW = 0xF050;
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_MOUSEMENU = 0xF090;
inline constexpr WPARAM SC_KEYMENU = 0xF100;
inline constexpr WPARAM SC_RESTORE = 0xF120;
inline constexpr WPARAM SC_TASKLIST = 0xF130;
inline constexpr WPARAM SC_ICON = SC_MINIMIZE;
inline constexpr WPARAM SC_ZOOM = SC_MAXIMIZE;

// ---- Keyboard and mouse
inline constexpr int VK_LBUTTON = 0x01;
inline constexpr int VK_RBUTTON = 0x02;
inline constexpr int VK_CANCEL = 0x03;
inline constexpr int VK_MBUTTON = 0x04;
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_CLEAR = 0x0C;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_PAUSE = 0x13;
inline constexpr int VK_CAPITAL = 0x14;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_SELECT = 0x29;
inline constexpr int VK_PRINT = 0x2A;
inline constexpr int VK_EXECUTE = 0x2B;
inline constexpr int VK_SNAPSHOT = 0x2C;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_HELP = 0x2F;
// '0'..'9' and 'A'..'Z' are their own codes.
inline constexpr int VK_NUMPAD0 = 0x60;
inline constexpr int VK_NUMPAD9 = 0x69;
inline constexpr int VK_MULTIPLY = 0x6A;
inline constexpr int VK_ADD = 0x6B;
inline constexpr int VK_SEPARATOR = 0x6C;
inline constexpr int VK_SUBTRACT = 0x6D;
inline constexpr int VK_DECIMAL = 0x6E;
inline constexpr int VK_DIVIDE = 0x6F;
inline constexpr int VK_F1 = 0x70;
inline constexpr int VK_F2 = 0x71;
inline constexpr int VK_F3 = 0x72;
inline constexpr int VK_F4 = 0x73;
inline constexpr int VK_F5 = 0x74;
inline constexpr int VK_F6 = 0x75;
inline constexpr int VK_F7 = 0x76;
inline constexpr int VK_F8 = 0x77;
inline constexpr int VK_F9 = 0x78;
inline constexpr int VK_F10 = 0x79;
inline constexpr int VK_F11 = 0x7A;
inline constexpr int VK_F12 = 0x7B;
inline constexpr int VK_NUMLOCK = 0x90;
inline constexpr int VK_SCROLL = 0x91;
inline constexpr int VK_OEM_1 = 0xBA;       // ;:
inline constexpr int VK_OEM_PLUS = 0xBB;    // =+
inline constexpr int VK_OEM_COMMA = 0xBC;   // ,<
inline constexpr int VK_OEM_MINUS = 0xBD;   // -_
inline constexpr int VK_OEM_PERIOD = 0xBE;  // .>
inline constexpr int VK_OEM_2 = 0xBF;       // /?
inline constexpr int VK_OEM_3 = 0xC0;       // `~
inline constexpr int VK_OEM_4 = 0xDB;       // [{
inline constexpr int VK_OEM_5 = 0xDC;       // \|
inline constexpr int VK_OEM_6 = 0xDD;       // ]}
inline constexpr int VK_OEM_7 = 0xDE;       // '"

// Mouse message wParam: the buttons and keys held
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;

// Key messages' lParam: bits 0-15 the repeat count, 16-23 the scan code, 24 an extended key,
// 29 Alt held (WM_SYSKEY* only), 30 the key was down before, 31 the key is going up.
// The high bit (0x8000) of GetKeyState is set while the key is down, the low bit toggles with
// each press; it reflects the messages read so far. GetAsyncKeyState is the state now.
SHORT GetKeyState(int virtual_key);
SHORT GetAsyncKeyState(int virtual_key);
UINT GetDoubleClickTime();

BOOL GetCursorPos(POINT* point);
// Moves the cursor; a WM_MOUSEMOVE follows for the window now under it.
BOOL SetCursorPos(int x, int y);

// ---- Cursors
inline const LPCSTR IDC_ARROW = reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32512));
inline const LPCSTR IDC_IBEAM = reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32513));
inline const LPCSTR IDC_WAIT = reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32514));
inline const LPCSTR IDC_CROSS = reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32515));
inline const LPCSTR IDC_UPARROW = reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32516));
inline const LPCSTR IDC_SIZE = reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32640));
inline const LPCSTR IDC_ICON = reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32641));
inline const LPCSTR IDC_SIZENWSE = reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32642));
inline const LPCSTR IDC_SIZENESW = reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32643));
inline const LPCSTR IDC_SIZEWE = reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32644));
inline const LPCSTR IDC_SIZENS = reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32645));
// The system cursors (a null instance and one of the IDC_* numbers); null for anything else.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
// Shows `cursor` (null hides it) and returns the previous one. The host shows it under SDL.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
int ShowCursor(BOOL show);

// ---- Menus
inline constexpr UINT MF_INSERT = 0x0000;
inline constexpr UINT MF_CHANGE = 0x0080;
inline constexpr UINT MF_APPEND = 0x0100;
inline constexpr UINT MF_DELETE = 0x0200;
inline constexpr UINT MF_REMOVE = 0x1000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_BITMAP = 0x0004;
inline constexpr UINT MF_OWNERDRAW = 0x0100;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_MENUBARBREAK = 0x0020;
inline constexpr UINT MF_MENUBREAK = 0x0040;
inline constexpr UINT MF_UNHILITE = 0x0000;
inline constexpr UINT MF_HILITE = 0x0080;
inline constexpr UINT MF_SYSMENU = 0x2000;
inline constexpr UINT MF_HELP = 0x4000;
inline constexpr UINT MF_MOUSESELECT = 0x8000;
inline constexpr UINT MF_END = 0x0080;  // menu resources: the last item of its level

inline constexpr UINT TPM_LEFTBUTTON = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and its popups.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// `item` is the command id, or with MF_POPUP the popup's HMENU (cast to UINT_PTR); `text` a
// NUL-terminated text where "&" marks the mnemonic and "\t" starts the key shown at the right.
BOOL AppendMenu(HMENU menu, UINT flags, std::uintptr_t item, LPCSTR text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, std::uintptr_t item, LPCSTR text);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, std::uintptr_t item, LPCSTR text);
// DeleteMenu destroys a popup it removes; RemoveMenu leaves it to the caller.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
// MF_BYCOMMAND searches popups too. Return the previous state (MF_CHECKED / MF_GRAYED |
// MF_DISABLED bits), or -1 (as UINT 0xFFFFFFFF for the DWORD form) when there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);  // -1 for a popup or no item
// The menu bar of a top-level window (its HMENU at creation, or the class's menu resource).
HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU menu);
BOOL DrawMenuBar(HWND hwnd);
// The window's own copy of the system menu (Restore, Move, Size, Minimize, Maximize, Close),
// which it may change; `revert` TRUE goes back to the standard one and returns null.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
// A menu resource registered with orv::resources::register_menu.
HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
// Shows a popup menu at a screen point and tracks it (mouse and keys) until an item is chosen
// or the menu is closed; the chosen item is posted to `owner` as WM_COMMAND (WM_SYSCOMMAND for
// items of a system menu). WM_INITMENU and WM_INITMENUPOPUP are sent to `owner` first. With
// TPM_RIGHTBUTTON the right button chooses items too. Returns TRUE when the menu was shown.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

// ---- Accelerators
inline constexpr BYTE FVIRTKEY = 0x01;
inline constexpr BYTE FNOINVERT = 0x02;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;
struct ACCEL {
  BYTE fVirt = 0;  // FVIRTKEY: `key` is a virtual key, else a character
  WORD key = 0;
  WORD cmd = 0;
};
// A table registered with orv::resources::register_accelerators.
HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name);
// For a key message that matches an entry (key and exactly the Shift, Ctrl and Alt state it
// names), sends WM_COMMAND (id, MAKELPARAM(0, 1)) to `hwnd` — WM_SYSCOMMAND when the id is an
// item of the window's system menu — and returns TRUE; a disabled menu item sends nothing but
// still counts as translated. Otherwise FALSE.
int TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg);

// ---- Hooks
inline constexpr int WH_KEYBOARD = 2;
inline constexpr int WH_MOUSE = 7;
inline constexpr int HC_ACTION = 0;
inline constexpr int HC_NOREMOVE = 3;
using HOOKPROC = LRESULT(CALLBACK*)(int code, WPARAM wParam, LPARAM lParam);
struct MOUSEHOOKSTRUCT {
  POINT pt{};  // screen coordinates
  HWND hwnd = nullptr;
  UINT wHitTestCode = 0;
  DWORD dwExtraInfo = 0;
};
// The one task of this process (what a task-specific hook names).
HTASK GetCurrentTask();
// Installs a hook at the head of its chain: `task` null for every task (system-wide), or
// GetCurrentTask(). Task hooks run before system-wide ones; within each the newest first.
// WH_KEYBOARD: wParam the virtual key, lParam the key message's lParam. WH_MOUSE: wParam the
// mouse message, lParam a MOUSEHOOKSTRUCT*. A hook that returns non-zero discards the message.
// Hooks run as the input is read (HC_ACTION).
HHOOK SetWindowsHookEx(int id, HOOKPROC proc, HINSTANCE instance, HTASK task);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

// ---- Clipboard
// One clipboard for the process. While the SDL display runs, CF_TEXT is the host's clipboard
// too: what is set here is offered to other programs (line ends as "\n"), and text another
// program copied is what GetClipboardData gives (line ends as "\r\n"). Headless it stays in the
// process. The clipboard owns the blocks given to SetClipboardData and frees them when emptied.
inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT WM_CUT = 0x0300;
inline constexpr UINT WM_COPY = 0x0301;
inline constexpr UINT WM_PASTE = 0x0302;
inline constexpr UINT WM_CLEAR = 0x0303;

// FALSE while another window has it open.
BOOL OpenClipboard(HWND hwnd);
BOOL CloseClipboard();
// Frees every block and makes the window that opened it the owner; FALSE when it is not open.
BOOL EmptyClipboard();
// Null when the clipboard is not open or `data` is null; otherwise `data`, now the clipboard's.
HGLOBAL SetClipboardData(UINT format, HGLOBAL data);
// The block for `format` (the clipboard's: do not free it), null when there is none or the
// clipboard is not open.
HGLOBAL GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
HWND GetClipboardOwner();
