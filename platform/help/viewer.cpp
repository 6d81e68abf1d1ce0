// The help viewer: a top-level window with a button bar (Contents, Index, Back, a search field
// and Search) above the topic pane, which draws the laid-out topic, follows jumps on a click or
// on Tab and Enter, and scrolls with the cursor keys.
#include <platform/controls.h>
#include <platform/gdi.h>
#include <platform/help.h>
#include <platform/user.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pages.h"
#include "viewer.h"
#include "viewer_ids.h"

namespace orv::help {

namespace {

constexpr UINT kWatchTimer = 1;
constexpr int kBarHeight = 30;
constexpr int kButtonWidth = 80;
constexpr int kSearchWidth = 140;
constexpr int kLineStep = 16;
constexpr COLORREF kJumpColour = RGB(0, 128, 0);

// Owns the one viewer. Destroying the window resets it, so a Viewer pointer or reference must not
// be used after a call that may destroy the window.
std::unique_ptr<Viewer> g_viewer;
// The edit control's own procedure, which the search field's subclass passes everything else to.
WNDPROC g_edit_proc = nullptr;

// ---- Pages

Topic topic_of(const Viewer& v, const Page& page) {
  switch (page.kind) {
    case Page::Kind::index:
      return index_topic(v.document);
    case Page::Kind::search:
      return search_topic(v.document, page.query);
    case Page::Kind::topic:
      break;
  }
  // A context that the document lacks shows the index instead. The topic is returned by value, so
  // v.shown does not depend on the document's storage.
  const Topic* t = v.document.find(page.context);
  return t != nullptr ? *t : index_topic(v.document);
}

// ---- Layout and scrolling

int pane_height(const Viewer& v) {
  RECT r{};
  GetClientRect(v.pane, &r);
  return r.bottom;
}

// 0 when the whole topic fits in the pane.
int max_scroll(const Viewer& v) { return std::max(0, v.layout.height - pane_height(v)); }

// Needed whenever the shown topic or the pane's width changes, since the runs, the hot spots and
// the scroll limit all follow from both.
void relayout(Viewer& v) {
  RECT r{};
  GetClientRect(v.pane, &r);
  HDC dc = GetDC(v.pane);
  // Selecting a stock font is a way to learn which font the DC came with; that one goes back in
  // before the DC is released, so none of the viewer's fonts stays selected.
  HGDIOBJ before = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  const Measure measure = [&](TextStyle style, std::string_view text) {
    SelectObject(dc, v.font(style));
    SIZE size{};
    GetTextExtentPoint(dc, text.data(), static_cast<int>(text.size()), &size);
    TEXTMETRIC tm{};
    // The line height comes from the font rather than the text, so words in one style are equally
    // tall whatever their letters.
    GetTextMetrics(dc, &tm);
    return TextSize{static_cast<int>(size.cx), static_cast<int>(tm.tmHeight + tm.tmExternalLeading)};
  };
  // A pane with no width yet still leaves one pixel between the margins: 2 * 8 + 1 = 17.
  v.layout = lay_out(v.shown, std::max<int>(r.right, 2 * kTopicMargin + 1), measure);
  SelectObject(dc, before);
  ReleaseDC(v.pane, dc);
  // The new layout may be shorter than the old one. For a page from the history this keeps the
  // remembered position as far as it still exists.
  v.page.scroll = std::clamp(v.page.scroll, 0, max_scroll(v));
  InvalidateRect(v.pane, nullptr, TRUE);
}

void scroll_to(Viewer& v, int scroll) {
  scroll = std::clamp(scroll, 0, max_scroll(v));
  // Compared after clamping, so scrolling further at either end causes no repaint.
  if (scroll == v.page.scroll) return;
  v.page.scroll = scroll;
  InvalidateRect(v.pane, nullptr, TRUE);
}

void update_back_button(const Viewer& v) { EnableWindow(GetDlgItem(v.window, kBackButton), !v.history.empty()); }

void go_back(Viewer& v) {
  if (v.history.empty()) return;
  // Copied out before pop_back destroys the entry. The page being left is not remembered, so there
  // is no way forward again; the old scroll position returns with the page.
  Page previous = v.history.back();
  v.history.pop_back();
  show_page(v, std::move(previous), false);
}

void follow(Viewer& v, int jump) {
  // Also takes the -1 that jump_at gives for a click beside the jumps and that v.selected holds
  // when none is chosen.
  if (jump < 0 || static_cast<std::size_t>(jump) >= v.layout.jumps.size()) return;
  show_page(v, Page{Page::Kind::topic, v.layout.jumps[static_cast<std::size_t>(jump)].context, {}, 0}, true);
}

// Tab and Shift+Tab step through the jumps, scrolling the chosen one into view.
void select_jump(Viewer& v, int step) {
  const int count = static_cast<int>(v.layout.jumps.size());
  if (count == 0) return;
  // With nothing selected, Tab takes the first jump and Shift+Tab the last. Otherwise the step
  // wraps round; adding count keeps the remainder from going negative: of 5 jumps, back from 0 is
  // (0 - 1 + 5) % 5 = 4.
  v.selected = v.selected < 0 ? (step > 0 ? 0 : count - 1) : (v.selected + step + count) % count;
  const RECT& spot = v.layout.jumps[static_cast<std::size_t>(v.selected)].spots.front();
  const int height = pane_height(v);
  // The spot ends up one margin inside the edge it was beyond: a bottom at 500 in a pane 300 high
  // scrolls to 208, which puts it at 292.
  if (spot.top < v.page.scroll) {
    scroll_to(v, spot.top - kTopicMargin);
  } else if (spot.bottom > v.page.scroll + height) {
    scroll_to(v, spot.bottom + kTopicMargin - height);
  }
  // scroll_to repaints only when the position changes, but the highlight has moved in either case.
  InvalidateRect(v.pane, nullptr, TRUE);
}

void search(Viewer& v) {
  char text[256] = {};
  GetWindowText(v.search_edit, text, static_cast<int>(sizeof text));
  const std::string query = text;
  // A blank query opens no page and leaves the user in the field to type one.
  if (query.find_first_not_of(" \t") == std::string::npos) {
    SetFocus(v.search_edit);
    return;
  }
  show_page(v, Page{Page::Kind::search, 0, query, 0}, true);
  SetFocus(v.pane);
}

void command(Viewer& v, int id) {
  switch (id) {
    case kContentsButton:
      show_page(v, contents_page(v), true);
      break;
    case kIndexButton:
      show_page(v, Page{Page::Kind::index, 0, {}, 0}, true);
      break;
    case kBackButton:
      go_back(v);
      break;
    case kSearchButton:
      search(v);
      // search sets the focus itself, to the field after a blank query, so the SetFocus below must
      // not run.
      return;
    default:
      return;
  }
  SetFocus(v.pane);
}

// ---- The topic pane

void paint_pane(HWND hwnd, const Viewer& v) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client{};
  GetClientRect(hwnd, &client);
  HGDIOBJ before = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SetBkMode(dc, TRANSPARENT);
  HBRUSH jump_brush = CreateSolidBrush(kJumpColour);
  for (const Run& run : v.layout.runs) {
    const int y = run.y - v.page.scroll;
    // Runs wholly above or below the pane are skipped; one cut by an edge is still drawn.
    if (y + run.height <= 0 || y >= client.bottom) continue;
    SelectObject(dc, v.font(run.style));
    SetTextColor(dc, run.style == TextStyle::jump ? kJumpColour : GetSysColor(COLOR_WINDOWTEXT));
    TextOut(dc, run.x, y, run.text.c_str(), static_cast<int>(run.text.size()));
    if (run.style == TextStyle::jump) {
      // FillRect leaves out the bottom edge, so this is a line one pixel high, just above the last
      // row of the run.
      const RECT underline{run.x, y + run.height - 2, run.x + run.width, y + run.height - 1};
      FillRect(dc, &underline, jump_brush);
    }
  }
  DeleteObject(jump_brush);
  // Inverting has to follow the text it highlights. The index stays valid because show_page clears
  // it for a new topic, and a resize lays out the same topic with the same jumps in the same
  // order.
  if (v.selected >= 0) {
    for (RECT spot : v.layout.jumps[static_cast<std::size_t>(v.selected)].spots) {
      spot.top -= v.page.scroll;
      spot.bottom -= v.page.scroll;
      InvertRect(dc, &spot);
    }
  }
  SelectObject(dc, before);
  EndPaint(hwnd, &ps);
}

bool pane_key(Viewer& v, WPARAM key) {
  // A page keeps one line step of the old view: a pane 300 high moves by 284. A very low pane
  // still moves by one step.
  const int page_step = std::max(kLineStep, pane_height(v) - kLineStep);
  switch (key) {
    case VK_TAB:
      select_jump(v, (GetKeyState(VK_SHIFT) & 0x8000) != 0 ? -1 : 1);
      return true;
    case VK_RETURN:
      follow(v, v.selected);
      return true;
    case VK_UP:
      scroll_to(v, v.page.scroll - kLineStep);
      return true;
    case VK_DOWN:
      scroll_to(v, v.page.scroll + kLineStep);
      return true;
    case VK_PRIOR:
      scroll_to(v, v.page.scroll - page_step);
      return true;
    case VK_NEXT:
      scroll_to(v, v.page.scroll + page_step);
      return true;
    case VK_HOME:
      scroll_to(v, 0);
      return true;
    case VK_END:
      scroll_to(v, max_scroll(v));
      return true;
    case VK_BACK:
      go_back(v);
      return true;
    case VK_ESCAPE:
      // This frees the viewer through WM_NCDESTROY, so neither this function nor pane_proc may
      // touch v afterwards.
      DestroyWindow(v.window);
      return true;
    default:
      return false;
  }
}

// Alt and the underlined letter of a button.
int button_of_mnemonic(WPARAM key) {
  // The virtual key codes of letters are their capitals. 0 stands for no button, as none has that
  // id.
  switch (key) {
    case 'C':
      return kContentsButton;
    case 'I':
      return kIndexButton;
    case 'B':
      return kBackButton;
    case 'S':
      return kSearchButton;
    default:
      return 0;
  }
}

LRESULT CALLBACK pane_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Viewer* v = live_viewer();
  // While the pane is being created v->pane is still null, so its first messages get the default
  // handling.
  if (v == nullptr || v->pane != hwnd) return DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_PAINT:
      paint_pane(hwnd, *v);
      return 0;
    case WM_SIZE:
      relayout(*v);
      return 0;
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      // The halves are signed: 0xFFFF must read as -1, not 65535.
      const int x = static_cast<short>(LOWORD(static_cast<DWORD>(lParam)));
      const int y = static_cast<short>(HIWORD(static_cast<DWORD>(lParam)));
      // Hot spots are in topic coordinates, so the scroll offset is added to y.
      follow(*v, v->layout.jump_at(x, y + v->page.scroll));
      return 0;
    }
    case WM_KEYDOWN:
      if (pane_key(*v, wParam)) return 0;
      break;
    case WM_SYSKEYDOWN:
      if (const int id = button_of_mnemonic(wParam); id != 0) {
        // Back is disabled while the history is empty; its key then does nothing but is still
        // consumed.
        if (IsWindowEnabled(GetDlgItem(v->window, id))) command(*v, id);
        return 0;
      }
      break;
    case WM_SYSCHAR:
      // The character message that follows the Alt key is swallowed as well, or the default
      // handling would look for a menu with that letter. It may arrive in lower case, hence
      // toupper.
      if (button_of_mnemonic(static_cast<WPARAM>(std::toupper(static_cast<int>(wParam)))) != 0) return 0;
      break;
    default:
      break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// Enter in the search field searches; Escape goes back to the topic.
LRESULT CALLBACK search_edit_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Viewer* v = live_viewer();
  if (v != nullptr && v->search_edit == hwnd) {
    if (message == WM_KEYDOWN && wParam == VK_RETURN) {
      search(*v);
      return 0;
    }
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
      SetFocus(v->pane);
      return 0;
    }
    // Enter and Escape, handled above as keys, also arrive as characters, at which a single-line
    // edit control would beep.
    if (message == WM_CHAR && (wParam == '\r' || wParam == 0x1B)) return 0;
  }
  // Reached without a viewer too, so the control still gets its messages while the window is being
  // torn down.
  return CallWindowProc(g_edit_proc, hwnd, message, wParam, lParam);
}

// ---- The top-level window

void place_children(const Viewer& v, int width, int height) {
  // The bar has fixed positions, whatever the window's width: buttons at 4, 88 and 172, the field
  // from 264 to 404, and Search at 408.
  const int ids[] = {kContentsButton, kIndexButton, kBackButton};
  int x = 4;
  for (int id : ids) {
    MoveWindow(GetDlgItem(v.window, id), x, 4, kButtonWidth, kBarHeight - 8, TRUE);
    x += kButtonWidth + 4;
  }
  MoveWindow(v.search_edit, x + 8, 5, kSearchWidth, kBarHeight - 10, TRUE);
  MoveWindow(GetDlgItem(v.window, kSearchButton), x + 12 + kSearchWidth, 4, kButtonWidth, kBarHeight - 8, TRUE);
  MoveWindow(v.pane, 0, kBarHeight, width, std::max(0, height - kBarHeight), TRUE);
}

HWND make_child(HWND parent, const char* cls, const char* text, DWORD style, int id) {
  // The size is provisional; place_children sets the real one. For a child window the menu
  // argument carries the control id.
  return CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, parent,
                      reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
}

void create_children(Viewer& v) {
  make_child(v.window, "BUTTON", "&Contents", BS_PUSHBUTTON, kContentsButton);
  make_child(v.window, "BUTTON", "&Index", BS_PUSHBUTTON, kIndexButton);
  make_child(v.window, "BUTTON", "&Back", BS_PUSHBUTTON, kBackButton);
  v.search_edit = make_child(v.window, "EDIT", "", WS_BORDER | ES_AUTOHSCROLL, kSearchEdit);
  // Keeps a query well within the 256-byte buffer that search reads it into.
  SendMessage(v.search_edit, EM_LIMITTEXT, 200, 0);
  g_edit_proc = reinterpret_cast<WNDPROC>(
      SetWindowLong(v.search_edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&search_edit_proc)));
  make_child(v.window, "BUTTON", "&Search", BS_PUSHBUTTON, kSearchButton);
  // Created last, because viewer_proc takes a non-null pane as the sign that all children exist
  // and can be placed.
  v.pane = make_child(v.window, kTopicClass, "", WS_BORDER, kTopicPane);
}

void watch_callers(Viewer& v) {
  // An empty list here means that no calling window was ever recorded, and such a viewer stays
  // open. Only a list that empties through the erase below closes it.
  if (v.callers.empty()) return;
  std::erase_if(v.callers, [](HWND caller) { return !IsWindow(caller); });
  if (v.callers.empty()) DestroyWindow(v.window);
}

LRESULT CALLBACK viewer_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The window field is null until CreateWindow returns, so messages sent during creation take the
  // default route.
  Viewer* v = g_viewer && g_viewer->window == hwnd ? g_viewer.get() : nullptr;
  if (v == nullptr) return DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_SIZE:
      if (v->pane != nullptr) place_children(*v, LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam)));
      return 0;
    case WM_SETFOCUS:
      // The frame has no use for keys; passing the focus on makes them work as soon as the window
      // is activated.
      if (v->pane != nullptr) SetFocus(v->pane);
      return 0;
    case WM_COMMAND:
      // Lets through button clicks and commands that come from no control, and drops the search
      // field's notifications.
      if (GET_WM_COMMAND_CMD(wParam, lParam) == BN_CLICKED || lParam == 0) command(*v, GET_WM_COMMAND_ID(wParam, lParam));
      return 0;
    case WM_TIMER:
      if (wParam == kWatchTimer) watch_callers(*v);
      return 0;
    case WM_NCDESTROY:
      // The children are gone by now, so their fonts can be deleted with the viewer. v dangles
      // from here on, and the call below uses the message's own arguments only.
      g_viewer.reset();
      return DefWindowProc(hwnd, message, wParam, lParam);
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

void register_classes() {
  // The static's initialiser registers both classes on the first call; later calls find it done.
  static const bool done = [] {
    WNDCLASS viewer{};
    viewer.lpfnWndProc = &viewer_proc;
    viewer.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A class background may be a system colour's number plus 1, which keeps colour 0 distinct
    // from no brush.
    viewer.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
    viewer.lpszClassName = kViewerClass;
    RegisterClass(&viewer);
    WNDCLASS pane{};
    pane.lpfnWndProc = &pane_proc;
    pane.hCursor = LoadCursor(nullptr, IDC_ARROW);
    pane.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
    pane.lpszClassName = kTopicClass;
    RegisterClass(&pane);
    return true;
  }();
  (void)done;
}

HFONT make_font(int height, int weight) {
  return CreateFont(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
}

std::string caption_of(const HelpDocument& document) {
  return document.title.empty() ? std::string(kMessageCaption) : document.title;
}

bool same_page(const Page& a, const Page& b) {
  // The scroll position is left out, so asking for the page already shown adds no history entry,
  // however far it was scrolled.
  return a.kind == b.kind && a.context == b.context && a.query == b.query;
}

}  // namespace

Viewer* live_viewer() {
  // Covers a window that vanished without viewer_proc seeing WM_NCDESTROY. The reset frees the
  // viewer, so pointers kept from earlier calls may be dead after this one.
  if (g_viewer && !IsWindow(g_viewer->window)) g_viewer.reset();
  return g_viewer.get();
}

Page contents_page(const Viewer& v) {
  // The override replaces the file's own contents topic entirely: if it names no topic, the index
  // is shown rather than the file's choice.
  const auto contents = v.contents_override ? v.contents_override : v.document.contents;
  if (contents && v.document.find(*contents) != nullptr) return Page{Page::Kind::topic, *contents, {}, 0};
  return Page{Page::Kind::index, 0, {}, 0};
}

void show_page(Viewer& v, Page page, bool remember) {
  // An empty shown title means that nothing of this document has been on display, so there is no
  // page to go back to. The push must come before v.page is overwritten, and it saves the current
  // scroll position.
  if (remember && !v.shown.title.empty() && !same_page(v.page, page)) v.history.push_back(v.page);
  v.page = std::move(page);
  v.shown = topic_of(v, v.page);
  v.selected = -1;
  SetWindowText(v.pane, v.shown.title.c_str());
  relayout(v);
  update_back_button(v);
}

Viewer* open_viewer(HelpDocument document, std::string file_key) {
  register_classes();
  auto v = std::make_unique<Viewer>();
  v->document = std::move(document);
  v->file_key = std::move(file_key);
  // In the order of TextStyle, which Viewer::font uses as the index: title, heading, body, jump.
  v->fonts = {make_font(22, FW_BOLD), make_font(18, FW_BOLD), make_font(16, FW_NORMAL), make_font(16, FW_NORMAL)};
  const int screen_w = GetSystemMetrics(SM_CXSCREEN);
  const int screen_h = GetSystemMetrics(SM_CYSCREEN);
  // Five eighths of the screen, at least 420 but never wider than the screen: 1024 gives 640, 640
  // gives 420, and 320 gives 320.
  const int w = std::min(screen_w, std::max(420, screen_w * 5 / 8));
  const int h = std::min(screen_h, std::max(300, screen_h * 3 / 4));
  g_viewer = std::move(v);
  Viewer* viewer = g_viewer.get();
  // The procedure finds the viewer by its window, known only once CreateWindow returns: the
  // children are made afterwards and the first WM_SIZE placed by hand.
  const std::string caption = caption_of(viewer->document);
  // Created hidden; bring_up shows it. The left edge leaves 16 pixels free on the right where
  // there is room: 1024 - 640 - 16 = 368.
  viewer->window = CreateWindow(kViewerClass, caption.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                std::max(0, screen_w - w - 16), 16, w, h, nullptr, nullptr, nullptr, nullptr);
  if (viewer->window == nullptr) {
    g_viewer.reset();
    return nullptr;
  }
  create_children(*viewer);
  RECT client{};
  GetClientRect(viewer->window, &client);
  place_children(*viewer, client.right, client.bottom);
  // Each tick runs watch_callers, which notices callers that went away without HELP_QUIT.
  SetTimer(viewer->window, kWatchTimer, kHelpWatchMs, nullptr);
  return viewer;
}

void bring_up(Viewer& v) {
  if (IsIconic(v.window)) OpenIcon(v.window);
  ShowWindow(v.window, SW_SHOW);
  SetActiveWindow(v.window);
}

void replace_document(Viewer& v, HelpDocument document, std::string file_key) {
  v.document = std::move(document);
  v.file_key = std::move(file_key);
  v.contents_override.reset();
  v.history.clear();
  // An empty topic tells show_page and WinHelp that nothing is shown yet, which keeps the old
  // file's page out of the new history. The old layout remains until the caller calls show_page.
  // The callers are kept.
  v.shown = Topic{};
  SetWindowText(v.window, caption_of(v.document).c_str());
}

HWND viewer_window() {
  Viewer* v = live_viewer();
  return v != nullptr ? v->window : nullptr;
}

}  // namespace orv::help

