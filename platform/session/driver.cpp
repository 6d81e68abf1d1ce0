#include "session/driver.h"

#include <base/output_file.h>
#include <platform/clock.h>
#include <platform/dos_path.h>
#include <platform/input.h>
#include <platform/session.h>
#include <platform/user.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "session/box_log.h"
#include "session/window_tree.h"
#include "user/gui.h"
#include "user/message_box_backend.h"
#include "user/message_queue.h"
#include "user/window_table.h"

namespace orv::session {

namespace {

using clock::Micros;

std::string caption_of(HWND hwnd) {
  const user::WindowRecord* w = user::find_window(hwnd);
  return w != nullptr ? quoted(w->text) : "\"\"";
}

// The first descendant of `parent` (depth first, in creation order) with control id `id`.
HWND find_item(HWND parent, int id) {
  const user::WindowRecord* w = user::find_window(parent);
  if (w == nullptr) return nullptr;
  for (HWND child : w->children) {
    if (GetDlgCtrlID(child) == id) return child;
    if (HWND deeper = find_item(child, id)) return deeper;
  }
  return nullptr;
}

// Where a menu command sits: the popups opened on the way (each with its place in its parent).
struct MenuPath {
  HMENU top = nullptr;
  bool system = false;
  std::vector<std::pair<HMENU, int>> popups;
  HMENU menu = nullptr;  // the menu holding the item
  int position = -1;
};

bool find_command(HMENU menu, UINT id, MenuPath& path) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    if (HMENU sub = GetSubMenu(menu, i)) {
      path.popups.emplace_back(sub, i);
      if (find_command(sub, id, path)) return true;
      path.popups.pop_back();
    } else if (GetMenuItemID(menu, i) == id) {
      path.menu = menu;
      path.position = i;
      return true;
    }
  }
  return false;
}

bool greyed(HMENU menu, int position) {
  return (GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) != 0;
}

class Driver {
 public:
  explicit Driver(Script script) : script_(std::move(script)) {}

  // The message loop's turn: true when something was done (the loop looks at its queue again).
  bool turn() {
    if (busy_ || ended_) return false;
    busy_ = true;
    const bool did = step();
    busy_ = false;
    return did;
  }

  void box_shown(const char* text, const char* caption, UINT style) {
    if (!boxes_) return;
    const std::string line = describe_box(text, caption, style) + '\n';
    if (!boxes_->write(base::Bytes(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()))) {
      fail(boxes_line_, boxes_->error());
    }
  }

 private:
  bool step() {
    note_main_window();
    if (pending_ != nullptr) return go_on_waiting();
    if (next_ == script_.commands.size()) {
      finish();
      return false;
    }
    const Command& c = script_.commands[next_++];
    run(c);
    return true;
  }

  // Headless, nobody else can go on once the script is done; under a display the user takes over.
  void finish() {
    ended_ = true;
    if (user::gui::headless()) {
      fail(script_.last_line, "the script ended while the program still runs (end it with quit)");
    }
    user::gui::set_scripted_session(false);
  }

  [[noreturn]] void fail(int line, std::string_view what) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", script_message(script_.file, line, what).c_str());
    std::fflush(stderr);
    std::_Exit(kScriptFailed);
  }

  void run(const Command& c) {
    switch (c.kind) {
      case CommandKind::wait:
      case CommandKind::idle: start_waiting(c); break;
      case CommandKind::key: press(c.key); break;
      case CommandKind::type: input::type_text(c.text); break;
      case CommandKind::click: click(c, c.point); break;
      case CommandKind::click_item: click(c, centre_of(c, item_of_active(c, c.number))); break;
      case CommandKind::menu: choose_menu(c); break;
      case CommandKind::drop: drop(c); break;
      case CommandKind::screenshot: screenshot(c, nullptr); break;
      case CommandKind::screenshot_window: screenshot(c, window_named(c)); break;
      case CommandKind::windows: write_file(c, window_tree()); break;
      case CommandKind::boxes: start_boxes(c); break;
      case CommandKind::quit: quit(c); break;
    }
  }

  // ---- wait, idle
  // The manual clock moves from event to event, giving the loop its messages after each; the real
  // one sleeps in the loop until a clock event at the end wakes it. Either way everything due by
  // the end has run before the next command.
  void start_waiting(const Command& c) {
    pending_ = &c;
    wait_end_us_ = clock::now_us() + static_cast<Micros>(c.number) * 1000;
    if (clock::kind() == clock::Kind::real && c.number > 0) {
      clock::schedule_at(wait_end_us_, [] { user::wake_message_loop(); });
    }
  }

  bool go_on_waiting() {
    const Micros due = clock::next_due();
    const bool event_due = due >= 0 && due <= wait_end_us_;
    if (clock::kind() == clock::Kind::manual) {
      if (event_due) {
        clock::run_next_event();
      } else {
        clock::advance_to(wait_end_us_);
        pending_ = nullptr;
      }
      return true;
    }
    if (clock::now_us() < wait_end_us_) return false;
    // An event still due runs on the timer thread now: look again until it has.
    if (!event_due) pending_ = nullptr;
    return true;
  }

  // ---- input
  void press(const KeySpec& k) {
    for (int m : k.modifiers) input::key(m, true);
    input::key(k.vk, true);
    input::key(k.vk, false);
    for (auto it = k.modifiers.rbegin(); it != k.modifiers.rend(); ++it) input::key(*it, false);
  }

  void check_on_screen(const Command& c, POINT at) {
    if (!gdi::screen().bounds().contains(at.x, at.y)) {
      fail(c.line, std::to_string(at.x) + "," + std::to_string(at.y) + " is off the screen");
    }
  }

  void click(const Command& c, POINT at) {
    check_on_screen(c, at);
    switch (c.click) {
      case Click::left: input::click(at.x, at.y); break;
      case Click::right: input::click(at.x, at.y, input::Button::right); break;
      case Click::double_left: input::double_click(at.x, at.y); break;
    }
  }

  HWND active_window(const Command& c) {
    HWND active = GetActiveWindow();
    if (active == nullptr) fail(c.line, "no window is active");
    return active;
  }

  HWND item_of_active(const Command& c, int id) {
    HWND active = active_window(c);
    HWND item = find_item(active, id);
    if (item == nullptr) fail(c.line, "the active window " + caption_of(active) + " has no item " + std::to_string(id));
    return item;
  }

  POINT centre_of(const Command& c, HWND hwnd) {
    if (!IsWindowVisible(hwnd)) fail(c.line, "item " + std::to_string(GetDlgCtrlID(hwnd)) + " is hidden");
    const gdi::Rect r = user::gui::placed_rect(*user::find_window(hwnd));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  void drop(const Command& c) {
    check_on_screen(c, c.point);
    std::vector<std::string> paths;
    for (const std::string& file : c.files) {
      std::string dos = dos::to_dos_path(file);
      if (dos.empty()) fail(c.line, file + " lies on no drive");
      paths.push_back(std::move(dos));
    }
    input::drop_files(c.point, std::move(paths));
  }

  // ---- menu: the system menu first (the player keeps its commands there), then the menu bar. As
  // a user's choice does, it initialises the menus on the way and posts the command once chosen.
  void choose_menu(const Command& c) {
    HWND active = active_window(c);
    const auto id = static_cast<UINT>(c.number);
    MenuPath path;
    auto found_in = [&](HMENU top, bool system) {
      path = MenuPath{};
      path.top = top;
      path.system = system;
      return top != nullptr && find_command(top, id, path);
    };
    const bool has_system_menu = (GetWindowLong(active, GWL_STYLE) & WS_SYSMENU) != 0;
    if (has_system_menu && found_in(GetSystemMenu(active, FALSE), true)) {
      user::gui::update_system_menu(active, path.top);
    } else if (!found_in(GetMenu(active), false)) {
      fail(c.line, "the active window " + caption_of(active) + " has no menu item " + std::to_string(c.number));
    }
    SendMessage(active, WM_INITMENU, reinterpret_cast<WPARAM>(path.top), 0);
    HMENU parent = path.top;
    for (const auto& [popup, position] : path.popups) {
      if (!IsWindow(active)) fail(c.line, "the window went away while its menu opened");
      if (greyed(parent, position)) fail(c.line, "menu item " + std::to_string(c.number) + " lies in a greyed menu");
      SendMessage(active, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup),
                  MAKELPARAM(static_cast<WORD>(position), path.system ? 1 : 0));
      parent = popup;
    }
    if (!IsWindow(active)) fail(c.line, "the window went away while its menu opened");
    if (greyed(path.menu, path.position)) fail(c.line, "menu item " + std::to_string(c.number) + " is greyed");
    PostMessage(active, path.system ? WM_SYSCOMMAND : WM_COMMAND, id, 0);
  }

  // ---- output
  HWND window_named(const Command& c) {
    if (!c.by_caption) return item_of_active(c, c.number);
    for (HWND top : user::top_level_windows()) {
      const user::WindowRecord* w = user::find_window(top);
      if (w != nullptr && w->text == c.text && IsWindowVisible(top)) return top;
    }
    fail(c.line, "no window shows the caption " + quoted(c.text));
  }

  void screenshot(const Command& c, HWND hwnd) {
    if (!input::write_screenshot(c.files.front(), hwnd)) fail(c.line, "cannot write " + c.files.front());
  }

  void write_file(const Command& c, const std::string& text) {
    auto file = base::OutputFile::create(c.files.front());
    if (!file) fail(c.line, file.error());
    if (!file->write(base::Bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())) || !file->commit()) {
      fail(c.line, file->error());
    }
  }

  void start_boxes(const Command& c) {
    auto file = base::OutputFile::create(c.files.front(), base::OutputFile::Mode::in_place);
    if (!file) fail(c.line, file.error());
    boxes_.emplace(std::move(*file));
    boxes_line_ = c.line;
  }

  // ---- quit: WM_CLOSE to the main window, as its close box would send it.
  void note_main_window() {
    if (main_ != nullptr) return;
    // The program's first unowned top-level window: the lowest slot, since slots are handed out
    // in order and a program makes its main window before it reads its queue.
    std::uintptr_t best = 0;
    for (HWND top : user::top_level_windows()) {
      const user::WindowRecord* w = user::find_window(top);
      if (w == nullptr || w->parent != nullptr || (w->ex_style & WS_EX_TOPMOST)) continue;
      const std::uintptr_t slot = reinterpret_cast<std::uintptr_t>(top) & 0xFFFF;
      if (main_ == nullptr || slot < best) {
        main_ = top;
        best = slot;
      }
    }
  }

  void quit(const Command& c) {
    if (main_ == nullptr || !IsWindow(main_)) fail(c.line, "the main window is gone");
    if (!IsWindowEnabled(main_)) fail(c.line, "the main window " + caption_of(main_) + " is disabled");
    PostMessage(main_, WM_CLOSE, 0, 0);
  }

  Script script_;
  std::size_t next_ = 0;
  bool busy_ = false;
  bool ended_ = false;
  const Command* pending_ = nullptr;  // the wait or idle under way
  Micros wait_end_us_ = 0;
  std::optional<base::OutputFile> boxes_;
  int boxes_line_ = 0;
  HWND main_ = nullptr;
};

std::optional<Driver>& driver() {
  static std::optional<Driver> d;
  return d;
}

bool take_turn() { return driver()->turn(); }

void observe_box(HWND, LPCSTR text, LPCSTR caption, UINT style) { driver()->box_shown(text, caption, style); }

}  // namespace

void start_driver(Script script) {
  driver().emplace(std::move(script));
  user::gui::set_scripted_session(true);
  user::set_message_box_observer(&observe_box);
  user::set_idle_turn(&take_turn);
}

}  // namespace orv::session
