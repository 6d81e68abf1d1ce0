// Windows, messages, timers and message boxes under their old names and constant values.
//
// Threads. One UI thread runs every message loop: the process's initial thread. Windows, their
// classes and their timers belong to it; create, destroy and query them there. From any thread
// you may PostMessage, PostQuitMessage, SendMessage, IsWindow, MessageBox, MessageBeep, LoadString,
// GetTickCount.
//
// SendMessage. On the UI thread it calls the window procedure directly and returns its result.
// From another thread the message is queued for the UI thread, which runs it the next time it
// reads its queue (GetMessage, PeekMessage, WaitMessage), ahead of every posted message; the
// sender waits for the result. So a thread that the UI thread may wait for (a multimedia timer
// callback on the real clock, whose timeKillEvent waits for it) must not SendMessage: it posts.
//
// Queue order. Messages sent from other threads first, then posted messages in the order they
// were posted (WM_TIMER included: it is posted when the timer is due, at most one pending per
// timer), then WM_QUIT from PostQuitMessage once no posted message is left. Messages for a window
// that has been destroyed are dropped.
//
// Time. With the manual clock in AutoAdvance::when_idle mode, GetMessage and WaitMessage on an
// empty queue advance the clock to its next event instead of waiting; only when nothing is
// scheduled either do they wait for a post from another thread.
#pragma once

#include <platform/types.h>

// ---- Messages
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_KEYFIRST = 0x0100;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_KEYLAST = 0x0108;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_USER = 0x0400;

// WM_SIZE wParam
inline constexpr WPARAM SIZE_RESTORED = 0;

// ---- Window procedures and classes
using WNDPROC = LRESULT(CALLBACK*)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
using WNDENUMPROC = BOOL(CALLBACK*)(HWND hwnd, LPARAM lParam);
using LONG_PTR = std::intptr_t;

struct WNDCLASS {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance = nullptr;
  HICON hIcon = nullptr;
  HCURSOR hCursor = nullptr;
  HBRUSH hbrBackground = nullptr;
  LPCSTR lpszMenuName = nullptr;  // a name, or a number through MAKEINTRESOURCE
  LPCSTR lpszClassName = nullptr;
};

struct CREATESTRUCT {
  LPVOID lpCreateParams = nullptr;
  HINSTANCE hInstance = nullptr;
  HMENU hMenu = nullptr;
  HWND hwndParent = nullptr;
  int cy = 0;
  int cx = 0;
  int y = 0;
  int x = 0;
  LONG style = 0;
  LPCSTR lpszName = nullptr;
  LPCSTR lpszClass = nullptr;
  DWORD dwExStyle = 0;
};

// A resource or class atom passed where a name is expected.
#ifdef MAKEINTRESOURCE  // <platform/gdi.h> came first with its stand-in macro
#undef MAKEINTRESOURCE
#endif
inline LPCSTR MAKEINTRESOURCE(WORD id) { return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(id)); }
inline LPCSTR MAKEINTATOM(ATOM atom) { return MAKEINTRESOURCE(atom); }
inline bool IS_INTRESOURCE(LPCSTR name) { return reinterpret_cast<std::uintptr_t>(name) <= 0xFFFF; }

// Class styles
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr UINT CS_OWNDC = 0x0020;
inline constexpr UINT CS_CLASSDC = 0x0040;
inline constexpr UINT CS_PARENTDC = 0x0080;
inline constexpr UINT CS_NOCLOSE = 0x0200;
inline constexpr UINT CS_SAVEBITS = 0x0800;
inline constexpr UINT CS_BYTEALIGNCLIENT = 0x1000;
inline constexpr UINT CS_BYTEALIGNWINDOW = 0x2000;
inline constexpr UINT CS_GLOBALCLASS = 0x4000;

// Window styles
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
inline constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
inline constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
inline constexpr DWORD WS_CHILDWINDOW = WS_CHILD;

inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// GetWindowLong / GetWindowWord indices (non-negative indices address the window's extra bytes)
inline constexpr int GWL_WNDPROC = -4;
inline constexpr int GWW_HINSTANCE = -6;
inline constexpr int GWL_HINSTANCE = -6;
inline constexpr int GWW_HWNDPARENT = -8;
inline constexpr int GWL_HWNDPARENT = -8;
inline constexpr int GWW_ID = -12;
inline constexpr int GWL_ID = -12;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWL_USERDATA = -21;

// GetClassLong / GetClassWord indices (non-negative indices address the class's extra bytes)
inline constexpr int GCL_MENUNAME = -8;
inline constexpr int GCW_HBRBACKGROUND = -10;
inline constexpr int GCW_HCURSOR = -12;
inline constexpr int GCW_HICON = -14;
inline constexpr int GCW_HMODULE = -16;
inline constexpr int GCW_CBWNDEXTRA = -18;
inline constexpr int GCW_CBCLSEXTRA = -20;
inline constexpr int GCL_WNDPROC = -24;
inline constexpr int GCW_STYLE = -26;
inline constexpr int GCW_ATOM = -32;

// Returns the class atom, or 0 when the class exists already (same name, same instance or a
// global class) or the description is incomplete.
ATOM RegisterClass(const WNDCLASS* wc);
// Fails while windows of the class exist.
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc);
int GetClassName(HWND hwnd, LPSTR buffer, int size);
// Window and class values. LONG_PTR so that procedures, instances and parents survive 64-bit;
// extra-byte offsets read and write the old 4-byte LONG (the Ptr forms: pointer-sized values).
LONG_PTR GetClassLong(HWND hwnd, int index);
LONG_PTR SetClassLong(HWND hwnd, int index, LONG_PTR value);
WORD GetClassWord(HWND hwnd, int index);
WORD SetClassWord(HWND hwnd, int index, WORD value);

// Sends WM_NCCREATE and WM_CREATE (lParam: the CREATESTRUCT) and then WM_SIZE and WM_MOVE.
// Returns null when the class is unknown, the parent is not a window, WM_NCCREATE returns 0 or
// WM_CREATE returns -1 (the window is then destroyed again).
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// WM_DESTROY goes to the window and then, depth first, to its children while they all still
// exist; the children are then gone before the window's own WM_NCDESTROY. The window's timers
// are killed and its queued messages dropped. The handle is never given to another window.
BOOL DestroyWindow(HWND hwnd);
// WM_NCCREATE stores the title and returns TRUE, WM_CLOSE destroys the window, WM_SETTEXT,
// WM_GETTEXT and WM_GETTEXTLENGTH keep the window's text; everything else returns 0.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL IsWindow(HWND hwnd);
HWND GetParent(HWND hwnd);
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND hwnd);

LONG_PTR GetWindowLong(HWND hwnd, int index);
LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
WORD GetWindowWord(HWND hwnd, int index);
WORD SetWindowWord(HWND hwnd, int index, WORD value);

// Through WM_SETTEXT / WM_GETTEXT, so a control may keep its text its own way.
BOOL SetWindowText(HWND hwnd, LPCSTR text);
int GetWindowText(HWND hwnd, LPSTR buffer, int size);
int GetWindowTextLength(HWND hwnd);

// Top-level windows, topmost first; a null class or title matches any, both compared ignoring case.
HWND FindWindow(LPCSTR className, LPCSTR windowName);
// Every descendant of `parent`, parents before their children; stops when `proc` returns FALSE.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);

// Geometry: child positions are in their parent's client coordinates. Nothing is painted here;
// MoveWindow sends WM_MOVE and WM_SIZE when the position or size changes.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);

// ---- Messages and the queue
inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
inline constexpr UINT PM_NOYIELD = 0x0002;

// Every top-level window, hidden and disabled ones included, as a target of SendMessage and
// PostMessage. A WM_DDE_INITIATE sent to it first starts the platform's DDE servers (the Program
// Manager stand-in, see <platform/dde.h>), so that they can answer.
inline const HWND HWND_BROADCAST = reinterpret_cast<HWND>(0xFFFF);

// A null hwnd posts a thread message (DispatchMessage gives it to no window). Any thread.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// See the top of this file for the threading rule. Returns 0 for a window that does not exist,
// and for HWND_BROADCAST.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Blocks until a message matches; returns 0 for WM_QUIT, -1 when `hwnd` is not a window, else 1.
// A null hwnd takes every message, (HWND)-1 only thread messages, a window only its own.
// min = max = 0 takes every message number; WM_QUIT is taken whatever the filter.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT min, UINT max);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT min, UINT max, UINT flags);
// Calls the GUI's keyboard translation (WM_KEYDOWN to WM_CHAR) when one is installed.
BOOL TranslateMessage(const MSG* msg);
// Calls the window procedure (for WM_TIMER of a timer set with a TIMERPROC: that procedure).
LRESULT DispatchMessage(const MSG* msg);
void PostQuitMessage(int exitCode);
// Returns once a message arrives that GetMessage/PeekMessage have not looked at yet (messages
// they left in the queue do not count).
BOOL WaitMessage();
LONG GetMessageTime();
DWORD GetMessagePos();

// ---- Timers
using TIMERPROC = void(CALLBACK*)(HWND hwnd, UINT message, UINT id, DWORD time);
inline constexpr UINT USER_TIMER_MINIMUM = 10;

// WM_TIMER (wParam the id, lParam the TIMERPROC) is posted every `elapse` ms from the clock's
// scheduler, on a fixed grid from the SetTimer call; while one is still queued, the next due
// time posts nothing. A window's timer with an existing id is reset (its queued WM_TIMER
// dropped). With a null hwnd the id is chosen here unless it names an existing thread timer.
// Periods under USER_TIMER_MINIMUM are raised to it. Returns the id (1 for a window's timer 0),
// or 0 when hwnd is not a window.
UINT SetTimer(HWND hwnd, UINT id, UINT elapse_ms, TIMERPROC proc);
// Stops the timer and drops its queued WM_TIMER.
BOOL KillTimer(HWND hwnd, UINT id);

// Milliseconds from the clock (wraps after 49.7 days, as it always did).
DWORD GetTickCount();

// ---- Message boxes
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr UINT MB_YESNOCANCEL = 0x0003;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_RETRYCANCEL = 0x0005;
inline constexpr UINT MB_ICONHAND = 0x0010;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONASTERISK = 0x0040;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_DEFBUTTON1 = 0x0000;
inline constexpr UINT MB_DEFBUTTON2 = 0x0100;
inline constexpr UINT MB_DEFBUTTON3 = 0x0200;
inline constexpr UINT MB_APPLMODAL = 0x0000;
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;
inline constexpr UINT MB_TASKMODAL = 0x2000;
inline constexpr UINT MB_TYPEMASK = 0x000F;
inline constexpr UINT MB_ICONMASK = 0x00F0;
inline constexpr UINT MB_DEFMASK = 0x0F00;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Shows a modal message box and returns the id of the button pressed. Without the GUI's box
// (headless), it writes "caption: text" to stderr and answers the default button. A null caption
// is "Error".
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
// Plays the system sound for the given MB_ICON* type (or 0 / 0xFFFFFFFF for the default beep):
// a terminal bell on stderr when that is a terminal, nothing otherwise.
BOOL MessageBeep(UINT type);

namespace orv::user {
// The button a box of this style answers when the user just presses Enter: MB_DEFBUTTON1/2/3 of
// its button set, the first button when the set has no such button.
int message_box_default_button(UINT style);
}  // namespace orv::user

// ---- String resources
// Copies string `id` of `instance`'s string table into `buffer`, cut to size - 1 characters and
// NUL-terminated; returns the characters copied, or 0 when the string does not exist.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);

// ---- The window manager, painting, input, cursors, menus, accelerators and hooks
#include <platform/user_gui.h>
