/*
 * Runs the gallery's main window: a menu bar, three buttons, a label and the canvas as child
 * windows. Button and menu commands meet in on_command, which acts and reports; clicks, timer
 * ticks and file drops also update the label. One static menu table feeds the menu itself, the
 * reported item names and the positions print_layout works out. The counters and the close
 * callback are globals, so the code serves one main window per process. create_main_window has to
 * come first, as print_layout measures the window it returns.
 */
#include "gallery_window.h"

#include <platform/bwcc.h>
#include <platform/controls.h>
#include <platform/gdi.h>
#include <platform/input.h>
#include <platform/shell.h>

#include <string>
#include <vector>

#include "canvas.h"
#include "controls_dialog.h"
#include "events.h"

namespace orv::gallery {

namespace {

constexpr const char* kMainClass = "GalleryMain";

struct MenuEntry {
  int id;  // 0: a separator
  const char* text;
};
struct MenuDef {
  const char* title;
  std::vector<MenuEntry> items;
};

// Built on the first call and then kept, so the text pointers handed out by menu_text stay valid.
const std::vector<MenuDef>& menus() {
  static const std::vector<MenuDef> m{
      {"&File", {{kMenuMessage, "&Message box..."}, {0, nullptr}, {kMenuExit, "E&xit"}}},
      {"&Controls", {{kMenuClick, "&Click Button1"}, {kMenuDisable, "&Disable Button1"}, {kMenuTimer, "Start &timer"}}},
      {"&Dialog", {{kMenuControls, "&Controls..."}, {kMenuLookBox, "&Look message box..."}}},
      {"&Help", {{kMenuAbout, "&About Gallery..."}}},
  };
  return m;
}

// Drops every '&', the mark of a keyboard mnemonic: "E&xit" becomes "Exit". A doubled "&&" would
// vanish as well.
std::string label_of(const char* text) {
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p != '&') out += *p;
  }
  return out;
}

HMENU build_menu() {
  HMENU bar = CreateMenu();
  for (const MenuDef& def : menus()) {
    HMENU popup = CreatePopupMenu();
    for (const MenuEntry& e : def.items) {
      if (e.id == 0) {
        AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
      } else {
        AppendMenu(popup, MF_STRING, static_cast<std::uintptr_t>(e.id), e.text);
      }
    }
    // With MF_POPUP the id argument carries the popup's handle. The bar then owns the popup and
    // destroys it along with itself.
    AppendMenu(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(popup), def.title);
  }
  return bar;
}

// An unknown id gives an empty text. Id 0 would match a separator and return its null pointer,
// which label_of can't take, so ask for real items only.
const char* menu_text(int id) {
  for (const MenuDef& def : menus()) {
    for (const MenuEntry& e : def.items) {
      if (e.id == id) return e.text;
    }
  }
  return "";
}

const char* answer_name(int answer) {
  switch (answer) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDYES: return "Yes";
    case IDNO: return "No";
    // Also covers results that are no button at all, such as a dialog that failed to open.
    default: return "none";
  }
}

int clicks = 0;
// Never reset, so the count goes on when the timer is stopped and started again.
int ticks = 0;
constexpr UINT kTimer = 1;
constexpr UINT kTimerPeriodMs = 100;
// Set by create_main_window and called on WM_CLOSE; it may be empty.
std::function<void()> closing;

// Created once and kept, since it is returned for every WM_CTLCOLOR of the label; a new brush each
// time would leak. The receiver must not delete it.
HBRUSH face_brush() {
  static const HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  return brush;
}

void click_button1(HWND main) {
  ++clicks;
  report("clicked", "Button1");
  const std::string text = "Button1 clicked " + std::to_string(clicks) + (clicks == 1 ? " time" : " times");
  SetDlgItemText(main, kLabel, text.c_str());
}

void count_tick(HWND main) {
  ++ticks;
  report("timer", std::to_string(ticks));
  const std::string text = "Timer ticked " + std::to_string(ticks) + (ticks == 1 ? " time" : " times");
  SetDlgItemText(main, kLabel, text.c_str());
}

void take_drop(HWND main, HDROP drop) {
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  const UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    char name[260] = {};
    DragQueryFile(drop, i, name, sizeof name);
    report("dropped", name);
  }
  // Frees the drop handle, so it has to come after the last name is read.
  DragFinish(drop);
  const std::string text = "Dropped " + std::to_string(count) + (count == 1 ? " file" : " files");
  SetDlgItemText(main, kLabel, text.c_str());
}

void show_message(HWND main, bool look) {
  const char* text = "This is the gallery's message box.";
  const int answer = look ? BWCCMessageBox(main, text, kMessageCaption, MB_OKCANCEL | MB_ICONQUESTION)
                          : MessageBox(main, text, kMessageCaption, MB_OKCANCEL | MB_ICONINFORMATION);
  // The box is modal, so this line appears only after the user has answered.
  report("messagebox", answer_name(answer));
}

void on_command(HWND main, int id) {
  // Ids from kMenuMessage up count as menu items, so control ids must stay below it. The report
  // comes before the action: "menu: Click Button1" precedes "clicked: Button1".
  if (id >= kMenuMessage) report("menu", label_of(menu_text(id)));
  switch (id) {
    case kButton1:
    // The menu item calls the function directly and so works even while the button is disabled.
    case kMenuClick: click_button1(main); break;
    case kMessageButton:
    case kMenuMessage: show_message(main, false); break;
    case kMenuLookBox: show_message(main, true); break;
    case kDialogButton:
    case kMenuControls: {
      const int result = run_controls_dialog(reinterpret_cast<HINSTANCE>(GetWindowLongPtr(main, GWL_HINSTANCE)), main);
      report("dialog", "ended " + std::string(answer_name(result)));
      break;
    }
    case kMenuDisable: {
      HWND b = GetDlgItem(main, kButton1);
      // The new state is the opposite of the present one. The check mark shows the disabled state,
      // so it is set when enable is false.
      const bool enable = !IsWindowEnabled(b);
      EnableWindow(b, enable);
      CheckMenuItem(GetMenu(main), kMenuDisable, MF_BYCOMMAND | (enable ? MF_UNCHECKED : MF_CHECKED));
      break;
    }
    case kMenuTimer: {
      // Starts and stops a 100 ms timer whose ticks the label counts.
      const bool running = (GetMenuState(GetMenu(main), kMenuTimer, MF_BYCOMMAND) & MF_CHECKED) != 0;
      if (running) {
        KillTimer(main, kTimer);
      } else {
        SetTimer(main, kTimer, kTimerPeriodMs, nullptr);
      }
      // The check mark is the only record of whether the timer runs, so it has to change with
      // every start and stop.
      CheckMenuItem(GetMenu(main), kMenuTimer, MF_BYCOMMAND | (running ? MF_UNCHECKED : MF_CHECKED));
      break;
    }
    case kMenuAbout:
      MessageBox(main, "Orvane Gallery shows every control, dialog, menu and drawing call of the platform.",
                 "About Gallery", MB_OK | MB_ICONINFORMATION);
      break;
    // Posted, not sent, so this command returns before the window begins to close.
    case kMenuExit: PostMessage(main, WM_CLOSE, 0, 0); break;
    default: break;
  }
}

// Turns the rectangle's edges into a position and a size. For a child window the menu argument
// carries the control id, which GetDlgItem and WM_COMMAND use later.
HWND child(HWND parent, const char* cls, const char* text, DWORD style, const RECT& r, int id) {
  return CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                      parent, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)),
                      reinterpret_cast<HINSTANCE>(GetWindowLongPtr(parent, GWL_HINSTANCE)), nullptr);
}

LRESULT CALLBACK main_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      child(hwnd, "BUTTON", "Button1", WS_TABSTOP | BS_PUSHBUTTON, kButton1Rect, kButton1);
      child(hwnd, "BUTTON", "Message box", WS_TABSTOP | BS_PUSHBUTTON, kMessageButtonRect, kMessageButton);
      child(hwnd, "BUTTON", "Controls...", WS_TABSTOP | BS_PUSHBUTTON, kDialogButtonRect, kDialogButton);
      child(hwnd, "STATIC", "Button1 not clicked yet", SS_LEFT, kLabelRect, kLabel);
      child(hwnd, kCanvasClass, "", WS_BORDER, kCanvasRect, kCanvas);
      DragAcceptFiles(hwnd, TRUE);
      return 0;
    case WM_TIMER:
      if (wParam == kTimer) count_tick(hwnd);
      return 0;
    case WM_DROPFILES:
      take_drop(hwnd, reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_CTLCOLOR:
      // The label sits on the button face like the buttons around it.
      if (GET_WM_CTLCOLOR_TYPE(wParam, lParam) == CTLCOLOR_STATIC) {
        // Colours the background behind the letters; the brush returned below fills the rest of
        // the label, and both must match.
        SetBkColor(GET_WM_CTLCOLOR_HDC(wParam, lParam), GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(face_brush());
      }
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_COMMAND:
      on_command(hwnd, GET_WM_COMMAND_ID(wParam, lParam));
      return 0;
    case WM_INITMENUPOPUP:
      // A driver clicks an item only once its menu is open.
      if (HIWORD(lParam) == 0) {
        char text[64] = {};
        // Looked up by position, since a popup on the bar has no command id. A non-zero high word
        // marks the system menu, which is skipped.
        GetMenuString(GetMenu(hwnd), LOWORD(lParam), text, sizeof text, MF_BYPOSITION);
        report("popup", label_of(text));
      }
      return 0;
    case WM_CLOSE:
      if (closing) {
        input::run_until_idle();  // the closed menu and the label repainted first
        // Runs while the window and its children still exist; they are destroyed right after.
        closing();
      }
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      report("closed", kMainCaption);
      // Ends the message loop, so closing this window ends the program's run.
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace

HWND create_main_window(HINSTANCE instance, std::function<void()> on_close) {
  // Stored before the window exists, so it is in place for whatever message arrives first.
  closing = std::move(on_close);
  // Must precede CreateWindow, because WM_CREATE already makes a canvas child.
  register_canvas_class(instance);
  WNDCLASS wc{};
  wc.lpfnWndProc = &main_proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
  // A system colour stands for a class brush when 1 is added, which keeps colour 0 distinct from a
  // null brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
  wc.lpszClassName = kMainClass;
  // Registering the same class name twice fails, so a second call returns null here.
  if (RegisterClass(&wc) == 0) return nullptr;
  return CreateWindow(kMainClass, kMainCaption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 16, 16, 460, 400, nullptr,
                      build_menu(), instance, nullptr);
}

// Reports where a driver can click, as points relative to the window's outer top-left corner. The
// menu positions are calculated from the table, not asked of the menu, so they hold only while
// these sizes match how menus are drawn.
void print_layout(HWND main) {
  RECT window{};
  GetWindowRect(main, &window);
  POINT client{0, 0};
  ClientToScreen(main, &client);
  // The width of the left frame; cy likewise spans everything above the client area, including
  // caption and menu bar.
  const int cx = client.x - window.left;
  const int cy = client.y - window.top;
  auto where = [](const std::string& name, int x, int y) {
    report("where", name + " " + std::to_string(x) + " " + std::to_string(y));
  };
  auto centre = [&](const char* name, const RECT& r) {
    where(name, cx + (r.left + r.right) / 2, cy + (r.top + r.bottom) / 2);
  };
  centre("Button1", kButton1Rect);
  centre("MessageButton", kMessageButtonRect);
  centre("DialogButton", kDialogButtonRect);
  centre("Label", kLabelRect);
  centre("Canvas", kCanvasRect);

  // Menu titles sit side by side on the bar above the client area, each its text width plus a
  // margin; the popup opens under its title with rows of the system font's height.
  const int bar_height = GetSystemMetrics(SM_CYMENU);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  int x = cx;
  for (const MenuDef& def : menus()) {
    RECT r{0, 0, 0, 0};
    const std::string title = label_of(def.title);
    // DT_CALCRECT only measures the text into r and draws nothing, so the screen DC is left
    // untouched.
    DrawText(dc, title.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
    const int width = r.right - r.left + 16;
    where("menu:" + title, x + width / 2, cy - bar_height / 2);
    int y = cy + 1;
    for (const MenuEntry& e : def.items) {
      // A separator takes 9 pixels and an item 18. In the File menu the first item is centred at
      // cy + 10, the separator spans cy + 19 to cy + 28, and Exit is centred at cy + 37.
      const int h = e.id == 0 ? 9 : 18;
      if (e.id != 0) where("item:" + label_of(e.text), x + 24, y + h / 2);
      y += h;
    }
    x += width;
  }
  // The DC is shared, so its old font goes back before it is released.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
}

}  // namespace orv::gallery
