// Mouse and keyboard input: the queue the host (or a test) fills, and the turning of each event
// into a window message when the UI thread reads its queue.
#include <platform/input.h>
#include <platform/user.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <optional>

#include "user/drop_records.h"
#include "user/gui.h"
#include "user/message_queue.h"
#include "user/window_table.h"

namespace orv::user::gui {

namespace {

// Queues mouse, keyboard and file-drop events and turns each into a window message once a message
// loop asks for one. The orv::input functions update the async state and append raw events through
// push(); next_input() later takes them one at a time and cooks them, which updates the sync
// state, runs the hooks, picks a target window and appends to the cooked queue. GetAsyncKeyState
// thus reflects what has been queued, and GetKeyState what has been read so far. A static
// initializer registers the message source and the key translator with the message queue. Cooking
// sends messages into window procedures, so windows can vanish halfway through it.
enum class EventKind { move, button, key, drop };

// One event as it was queued. The point is in screen coordinates, push() stamps the time, and the
// remaining fields matter just for the kind that uses them.
struct RawEvent {
  EventKind kind = EventKind::move;
  POINT pt{};
  input::Button button = input::Button::left;
  bool down = false;
  int vk = 0;
  int scan = 0;
  bool extended = false;
  int repeat = 1;
  DWORD time = 0;
  std::vector<std::string> files;
};

// The press that a following one may complete to a double click. Message 0 matches no button
// press, so a default value means there is nothing to pair with.
struct LastPress {
  UINT message = 0;  // the client or non-client down message
  HWND hwnd = nullptr;
  DWORD time = 0;
  POINT pt{};
};

// The sync members change as events are cooked, the async ones as events are queued. Cooked
// messages that a filter passed over wait here, in order, for a later read.
struct State {
  std::deque<RawEvent> raw;
  std::deque<MSG> cooked;
  std::array<BYTE, 256> sync_keys{};
  std::array<BYTE, 256> async_keys{};
  POINT async_cursor{};
  POINT sync_cursor{};
  LastPress last_press;
  std::uint64_t arrivals = 0;  // raw events pushed, coalesced moves included
  bool alt_alone = false;  // see alt_pressed_alone()
  bool scripted = false;   // see set_scripted_session()
};

State& state() {
  static State s;
  return s;
}

constexpr UINT kDoubleClickMs = 500;

// The virtual key that stands for a button in the key tables, so that buttons and keys share
// set_key() and down().
int button_vk(input::Button b) {
  switch (b) {
    case input::Button::left: return VK_LBUTTON;
    case input::Button::right: return VK_RBUTTON;
    case input::Button::middle: return VK_MBUTTON;
  }
  return VK_LBUTTON;
}

// The client messages of a button: down, up, double click.
std::array<UINT, 3> button_messages(input::Button b) {
  switch (b) {
    case input::Button::left: return {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};
    case input::Button::right: return {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK};
    case input::Button::middle: return {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK};
  }
  return {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};
}

// The non-client counterpart of a client mouse message.
UINT non_client(UINT message) { return message - WM_MOUSEMOVE + WM_NCMOUSEMOVE; }

// Bit 0x80 means held and bit 0x01 is the toggle. The toggle flips on a press of a key that was
// up, so auto-repeat leaves it alone: 0x00 becomes 0x81 on press, 0x01 on release, 0x80 on the
// next press and 0x00 on its release.
void set_key(std::array<BYTE, 256>& keys, int vk, bool down) {
  BYTE& k = keys[static_cast<std::size_t>(vk & 0xFF)];
  if (down && !(k & 0x80)) k ^= 0x01;
  k = static_cast<BYTE>(down ? (k | 0x80) : (k & ~0x80));
}

// The generic Shift, Ctrl and Alt keys follow their left and right keys.
bool down(const std::array<BYTE, 256>& keys, int vk) { return (keys[static_cast<std::size_t>(vk & 0xFF)] & 0x80) != 0; }

// Each coordinate is cut to 16 bits, so -1 travels as 0xFFFF and the reader must take the halves
// as signed.
LPARAM point_param(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

// A window handle of -1 asks for messages that belong to no window, so input never matches it. A
// range of 0 to 0 means no range at all.
bool matches(const MSG& msg, HWND filter, UINT min, UINT max) {
  if (filter == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1))) return false;
  if (filter != nullptr && msg.hwnd != filter) return false;
  return (min == 0 && max == 0) || (msg.message >= min && msg.message <= max);
}

// The message carries the time and screen point of the event itself, not those of the moment it is
// read; the double-click test in the menu code relies on both.
void emit(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, const RawEvent& e) {
  state().cooked.push_back(MSG{hwnd, message, wParam, lParam, e.time, e.pt});
}

// The last enabled window a disabled window owns: where a click on it goes instead.
HWND enabled_popup_of(HWND owner) {
  for (HWND top : top_level_windows()) {
    WindowRecord* w = find_window(top);
    if (w != nullptr && w->parent == owner && !(w->style & WS_CHILD) && is_shown(*w) && !(w->style & WS_DISABLED)) {
      return top;
    }
  }
  return nullptr;
}

// A window takes no input while it or its top-level window is disabled: the controls of a
// window under a modal box are not themselves disabled.
bool disabled_for_input(HWND hwnd) {
  // The climb ends at the first window that is not a child. A dialog whose owner is disabled
  // therefore still takes input, while a button inside a disabled window does not.
  for (WindowRecord* w = find_window(hwnd); w != nullptr; w = find_window(w->parent)) {
    if (w->style & WS_DISABLED) return true;
    if (!(w->style & WS_CHILD)) break;
  }
  return false;
}

// Turns a move or button event into at most one message. The order matters: key state, target, hit
// test, hooks, activation, cursor, double click, and the message last. Any of the early returns
// drops the event, but the key state has changed by then.
void cook_mouse(const RawEvent& e) {
  State& s = state();
  UINT message = WM_MOUSEMOVE;
  if (e.kind == EventKind::button) {
    // Updated before the message is built, so the flags sent with a press include its own button
    // and those sent with a release do not.
    set_key(s.sync_keys, button_vk(e.button), e.down);
    // A click while Alt is held means Alt was not pressed alone.
    if (e.down && down(s.sync_keys, VK_MENU)) s.alt_alone = false;
    message = button_messages(e.button)[e.down ? 0 : 1];
  }
  s.sync_cursor = e.pt;
  set_message_cursor_pos(s.async_cursor);

  // A window with the capture gets the event wherever the pointer is, as a client message, with no
  // hit test, activation or WM_SETCURSOR.
  HWND capture = GetCapture();
  HWND target = capture != nullptr ? capture : WindowFromPoint(e.pt);
  if (target == nullptr) return;  // the desktop
  LRESULT hit = HTCLIENT;
  if (capture == nullptr) {
    hit = SendMessage(target, WM_NCHITTEST, 0, point_param(e.pt));
    // The hit test runs the program's own window procedure, which may destroy the window; the same
    // check follows the other messages sent below.
    if (!window_exists(target)) return;
    // HTERROR marks a disabled target from here on: the hooks and WM_SETCURSOR still see the
    // event, but no mouse message is queued.
    if (disabled_for_input(target)) hit = HTERROR;
  }
  const bool is_down = e.kind == EventKind::button && e.down;

  MOUSEHOOKSTRUCT info{e.pt, target, static_cast<UINT>(hit), 0};
  // Hooks are told the non-client message when the pointer is on the frame, but a press is still
  // shown as a plain press, since double clicks are worked out later.
  const UINT hook_message = hit == HTCLIENT || hit == HTERROR ? message : non_client(message);
  if (!run_mouse_hooks(hook_message, info)) return;

  if (hit == HTERROR) {
    SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(static_cast<WORD>(hit), message));
    if (is_down) {
      // A press on a window blocked by a modal box brings that box forward instead.
      if (HWND popup = enabled_popup_of(top_level_of(target))) SetActiveWindow(popup);
      MessageBeep(0);
    }
    return;
  }
  if (is_down && capture == nullptr) {
    HWND top = top_level_of(target);
    if (top != GetActiveWindow()) {
      // Asked only when the press lands in a top-level window that is not active. The answer
      // decides two things separately: whether to activate, and whether the press is then eaten.
      // MA_NOACTIVATE leaves the window inactive but lets the press through.
      LRESULT how = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                MAKELPARAM(static_cast<WORD>(hit), message));
      if (how == MA_ACTIVATE || how == MA_ACTIVATEANDEAT) activate(top, WA_CLICKACTIVE);
      if (how == MA_ACTIVATEANDEAT || !window_exists(target)) return;
    }
  }
  if (capture == nullptr) {
    SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(static_cast<WORD>(hit), message));
    if (!window_exists(target)) return;
  }

  const bool client = hit == HTCLIENT;
  if (is_down) {
    // Two presses of the same button on the same window, close in time and place.
    LastPress& last = s.last_press;
    const UINT down_message = client ? message : non_client(message);
    // The stored down message tells the buttons apart as well as client from frame. The unsigned
    // subtraction survives the tick counter wrapping: 0x00000010 minus 0xFFFFFFF0 is 0x20, or 32
    // ms.
    const bool dbl = last.message == down_message && last.hwnd == target && e.time - last.time <= kDoubleClickMs &&
                     std::abs(e.pt.x - last.pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
                     std::abs(e.pt.y - last.pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK);
    WindowRecord* w = find_window(target);
    // Presses on the frame can always become double clicks; in the client area the window class
    // has to ask for them with CS_DBLCLKS.
    const bool wants = !client || (w != nullptr && w->window_class != nullptr && (w->window_class->style & CS_DBLCLKS));
    if (dbl && wants) {
      message = button_messages(e.button)[2];
      // Forgetting the press keeps a third quick click from pairing with the second: it starts
      // again as a single press.
      last = LastPress{};
    } else {
      last = LastPress{down_message, target, e.time, e.pt};
    }
  }
  if (client) {
    // Client messages carry client coordinates and the button flags; non-client ones carry screen
    // coordinates and the hit code.
    POINT p = e.pt;
    ScreenToClient(target, &p);
    emit(target, message, mouse_key_flags(), point_param(p), e);
  } else {
    emit(target, non_client(message), static_cast<WPARAM>(hit), point_param(e.pt), e);
  }
}

// Turns a key event into a key-down or key-up message for the focus window, or for the active
// window when nothing has the focus.
void cook_key(const RawEvent& e) {
  State& s = state();
  const bool was_down = down(s.sync_keys, e.vk);
  set_key(s.sync_keys, e.vk, e.down);
  const bool alt = down(s.sync_keys, VK_MENU);
  // A fresh press of Alt starts the "alone" state and another key pressed while it is held ends
  // it. Auto-repeat of Alt does neither, because the key was already down.
  if (e.down && e.vk == VK_MENU && !was_down) {
    s.alt_alone = true;
  } else if (e.down && e.vk != VK_MENU && alt) {
    s.alt_alone = false;
  }
  const bool ctrl = down(s.sync_keys, VK_CONTROL);
  HWND target = GetFocus();
  // Alt with another key makes a system key, but Ctrl and Alt together do not. Alt itself is named
  // because on its release the table already shows it as up, and the message must still be
  // WM_SYSKEYUP.
  bool system = (alt && !ctrl) || e.vk == VK_F10 || (e.vk == VK_MENU);
  if (target == nullptr) {
    target = GetActiveWindow();
    system = true;  // with no focus the active window gets the system keys
  }
  // Repeat count in bits 0-15, scan code in 16-23, extended key in 24, Alt held in 29. Pressing A
  // (scan code 0x1E) gives 0x001E0001, and F (0x21) with Alt held gives 0x20210001.
  LPARAM data = static_cast<LPARAM>(static_cast<WORD>(std::max(1, e.repeat))) |
                (static_cast<LPARAM>(e.scan & 0xFF) << 16) | (e.extended ? LPARAM{1} << 24 : 0) |
                ((alt && system) ? LPARAM{1} << 29 : 0);
  // Bit 30 says the key was down before, which holds for a release and for auto-repeat; bit 31
  // marks a release. Letting go of A gives 0xC01E0001.
  if (!e.down || was_down) data |= LPARAM{1} << 30;
  if (!e.down) data |= static_cast<LPARAM>(std::uintptr_t{1} << 31);
  data = static_cast<LPARAM>(static_cast<DWORD>(data));  // the 32-bit value, not sign-extended
  // The hooks run even when no window would receive the key. If they swallow it, the key tables
  // stay updated.
  if (!run_keyboard_hooks(static_cast<WPARAM>(e.vk), data)) return;
  if (target == nullptr) return;
  UINT message = e.down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  emit(target, message, static_cast<WPARAM>(e.vk), data, e);
}

// Offers the files to the window under the point, then to its parents up to the top-level window,
// and gives them to the first that accepts files. If none does, the drop is discarded before any
// handle is made.
void cook_drop(const RawEvent& e) {
  HWND target = WindowFromPoint(e.pt);
  for (WindowRecord* w = find_window(target); w != nullptr; w = find_window(w->parent)) {
    if (w->ex_style & WS_EX_ACCEPTFILES) {
      POINT p = e.pt;
      ScreenToClient(w->handle, &p);
      RECT rc{};
      GetClientRect(w->handle, &rc);
      // The point handed over is relative to the accepting window, which may be a parent of the
      // one hit, so whether it lies in the client area is tested again here.
      const bool in_client = p.x >= 0 && p.y >= 0 && p.x < rc.right && p.y < rc.bottom;
      HDROP drop = make_drop(e.files, p, in_client);
      emit(w->handle, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0, e);
      return;
    }
    if (!(w->style & WS_CHILD)) break;
  }
}

void cook(const RawEvent& e) {
  switch (e.kind) {
    case EventKind::move:
    case EventKind::button: cook_mouse(e); break;
    case EventKind::key: cook_key(e); break;
    case EventKind::drop: cook_drop(e); break;
  }
}

// Stamps and queues an event, then wakes the message loop. Only a move directly behind another
// unread move replaces it; a button event in between keeps both, so a press still happens where
// the pointer was.
void push(RawEvent e) {
  e.time = GetTickCount();
  State& s = state();
  if (e.kind == EventKind::move && !s.raw.empty() && s.raw.back().kind == EventKind::move) {
    s.raw.back() = std::move(e);  // moves coalesce, as they always did
  } else {
    s.raw.push_back(std::move(e));
  }
  // Counted for a merged move too, so that a change in the count shows new input even when the
  // queue has not grown.
  ++s.arrivals;
  wake_message_loop();
}

// The character a key types on a US keyboard, or 0.
int character_of(int vk, bool shift, bool caps, bool ctrl) {
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl with a letter types a control code: Ctrl+C is 67 - 65 + 1 = 3.
    if (ctrl) return vk - 'A' + 1;
    // Shift and Caps Lock cancel each other, so both together give a small letter.
    return (shift != caps) ? vk : vk - 'A' + 'a';
  }
  if (ctrl) return 0;
  // The string is indexed by the digit: Shift+5 takes the sixth character, '%'.
  if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : vk;
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return '0' + (vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_TAB: return '\t';
    case VK_BACK: return 8;
    case VK_ESCAPE: return 27;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    case VK_OEM_1: return shift ? ':' : ';';
    case VK_OEM_PLUS: return shift ? '+' : '=';
    case VK_OEM_COMMA: return shift ? '<' : ',';
    case VK_OEM_MINUS: return shift ? '_' : '-';
    case VK_OEM_PERIOD: return shift ? '>' : '.';
    case VK_OEM_2: return shift ? '?' : '/';
    case VK_OEM_3: return shift ? '~' : '`';
    case VK_OEM_4: return shift ? '{' : '[';
    case VK_OEM_5: return shift ? '|' : '\\';
    case VK_OEM_6: return shift ? '}' : ']';
    case VK_OEM_7: return shift ? '"' : '\'';
    default: return 0;
  }
}

// Installed as the translate hook. It works from the sync key state and posts the character to the
// same window with the same lParam. It returns FALSE when the key types nothing, and for Ctrl and
// Alt held together.
BOOL translate_key(const MSG* msg) {
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
  const State& s = state();
  const bool shift = down(s.sync_keys, VK_SHIFT);
  const bool ctrl = down(s.sync_keys, VK_CONTROL);
  const bool alt = down(s.sync_keys, VK_MENU);
  const bool caps = (s.sync_keys[VK_CAPITAL] & 0x01) != 0;
  if (ctrl && alt) return FALSE;
  const int ch = character_of(static_cast<int>(msg->wParam), shift, caps, ctrl);
  if (ch == 0) return FALSE;
  const UINT message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  PostMessage(msg->hwnd, message, static_cast<WPARAM>(ch), msg->lParam);
  return TRUE;
}

// What the message queue asks the window manager for.
class Source final : public GuiMessageSource {
 public:
  bool next_input(MSG* out, HWND filter, UINT min, UINT max, bool remove) override {
    return gui::next_input(out, filter, min, max, remove);
  }
  bool next_paint(MSG* out, HWND filter) override { return gui::next_paint(out, filter); }
  std::uint64_t input_arrivals() override { return state().arrivals; }
  bool paint_pending() override { return gui::paint_pending(); }
  void idle() override { present_screen(); }
};

// The initializer runs during static initialization and connects this code to the message queue.
// The source is a static local, so the pointer handed over stays valid until the program ends.
const bool kInstalled = [] {
  static Source source;
  set_gui_message_source(&source);
  set_translate_hook(&translate_key);
  return true;
}();

}  // namespace

// Serves the first cooked message that passes the filter, and cooks one more raw event each time
// none does. Cooking singly lets the program react to one message before the next event is
// hit-tested or changes the key state. With `remove` false the message stays queued and is found
// again by the next call.
bool next_input(MSG* out, HWND filter, UINT min, UINT max, bool remove) {
  State& s = state();
  for (;;) {
    // Input for a window that died meanwhile goes nowhere.
    std::erase_if(s.cooked, [](const MSG& m) { return m.hwnd != nullptr && !window_exists(m.hwnd); });
    for (auto it = s.cooked.begin(); it != s.cooked.end(); ++it) {
      if (!matches(*it, filter, min, max)) continue;
      *out = *it;
      if (remove) s.cooked.erase(it);
      return true;
    }
    if (s.raw.empty()) return false;
    // Taken off the queue before cooking, since cook() sends messages whose handlers may read
    // input themselves and must not meet the same event again.
    RawEvent e = std::move(s.raw.front());
    s.raw.pop_front();
    cook(e);
  }
}

// True as soon as anything is queued, although a raw event may turn out to produce no message.
bool input_pending() { return !state().raw.empty() || !state().cooked.empty(); }

// Empties both queues and releases the keys. The cursor position, the arrival count and the
// scripted flag are kept.
void reset_input() {
  State& s = state();
  s.raw.clear();
  s.cooked.clear();
  s.sync_keys.fill(0);
  s.async_keys.fill(0);
  s.last_press = LastPress{};
  s.alt_alone = false;
}

bool alt_pressed_alone() { return state().alt_alone; }

void set_scripted_session(bool scripted) { state().scripted = scripted; }
bool scripted_session() { return state().scripted; }

namespace {
// Input from the host's user while a script is the user.
bool host_input_left_out() { return state().scripted && pumping_host(); }
}  // namespace

// Taken from the sync table, so the flags describe the keys as of the event being cooked, not keys
// queued behind it.
WPARAM mouse_key_flags() {
  const State& s = state();
  WPARAM flags = 0;
  if (down(s.sync_keys, VK_LBUTTON)) flags |= MK_LBUTTON;
  if (down(s.sync_keys, VK_RBUTTON)) flags |= MK_RBUTTON;
  if (down(s.sync_keys, VK_MBUTTON)) flags |= MK_MBUTTON;
  if (down(s.sync_keys, VK_SHIFT)) flags |= MK_SHIFT;
  if (down(s.sync_keys, VK_CONTROL)) flags |= MK_CONTROL;
  return flags;
}

POINT cursor_pos() { return state().async_cursor; }

}  // namespace orv::user::gui

namespace gui = orv::user::gui;

namespace orv::input {

namespace {

struct KeyInfo {
  int vk;
  int scan;
  bool extended;
};

// Some scan codes occur twice and only the extended flag tells them apart: 0x47 is 7 on the number
// pad, or Home when extended. Lookups go by virtual key.
constexpr KeyInfo kKeys[] = {
    {VK_ESCAPE, 0x01, false}, {'1', 0x02, false}, {'2', 0x03, false}, {'3', 0x04, false}, {'4', 0x05, false},
    {'5', 0x06, false}, {'6', 0x07, false}, {'7', 0x08, false}, {'8', 0x09, false}, {'9', 0x0A, false},
    {'0', 0x0B, false}, {VK_OEM_MINUS, 0x0C, false}, {VK_OEM_PLUS, 0x0D, false}, {VK_BACK, 0x0E, false},
    {VK_TAB, 0x0F, false}, {'Q', 0x10, false}, {'W', 0x11, false}, {'E', 0x12, false}, {'R', 0x13, false},
    {'T', 0x14, false}, {'Y', 0x15, false}, {'U', 0x16, false}, {'I', 0x17, false}, {'O', 0x18, false},
    {'P', 0x19, false}, {VK_OEM_4, 0x1A, false}, {VK_OEM_6, 0x1B, false}, {VK_RETURN, 0x1C, false},
    {VK_CONTROL, 0x1D, false}, {'A', 0x1E, false}, {'S', 0x1F, false}, {'D', 0x20, false}, {'F', 0x21, false},
    {'G', 0x22, false}, {'H', 0x23, false}, {'J', 0x24, false}, {'K', 0x25, false}, {'L', 0x26, false},
    {VK_OEM_1, 0x27, false}, {VK_OEM_7, 0x28, false}, {VK_OEM_3, 0x29, false}, {VK_SHIFT, 0x2A, false},
    {VK_OEM_5, 0x2B, false}, {'Z', 0x2C, false}, {'X', 0x2D, false}, {'C', 0x2E, false}, {'V', 0x2F, false},
    {'B', 0x30, false}, {'N', 0x31, false}, {'M', 0x32, false}, {VK_OEM_COMMA, 0x33, false},
    {VK_OEM_PERIOD, 0x34, false}, {VK_OEM_2, 0x35, false}, {VK_MULTIPLY, 0x37, false}, {VK_MENU, 0x38, false},
    {VK_SPACE, 0x39, false}, {VK_CAPITAL, 0x3A, false}, {VK_F1, 0x3B, false}, {VK_F2, 0x3C, false},
    {VK_F3, 0x3D, false}, {VK_F4, 0x3E, false}, {VK_F5, 0x3F, false}, {VK_F6, 0x40, false}, {VK_F7, 0x41, false},
    {VK_F8, 0x42, false}, {VK_F9, 0x43, false}, {VK_F10, 0x44, false}, {VK_NUMLOCK, 0x45, false},
    {VK_SCROLL, 0x46, false}, {VK_NUMPAD0 + 7, 0x47, false}, {VK_NUMPAD0 + 8, 0x48, false},
    {VK_NUMPAD0 + 9, 0x49, false}, {VK_SUBTRACT, 0x4A, false}, {VK_NUMPAD0 + 4, 0x4B, false},
    {VK_NUMPAD0 + 5, 0x4C, false}, {VK_NUMPAD0 + 6, 0x4D, false}, {VK_ADD, 0x4E, false},
    {VK_NUMPAD0 + 1, 0x4F, false}, {VK_NUMPAD0 + 2, 0x50, false}, {VK_NUMPAD0 + 3, 0x51, false},
    {VK_NUMPAD0, 0x52, false}, {VK_DECIMAL, 0x53, false}, {VK_F11, 0x57, false}, {VK_F12, 0x58, false},
    {VK_HOME, 0x47, true}, {VK_UP, 0x48, true}, {VK_PRIOR, 0x49, true}, {VK_LEFT, 0x4B, true},
    {VK_RIGHT, 0x4D, true}, {VK_END, 0x4F, true}, {VK_DOWN, 0x50, true}, {VK_NEXT, 0x51, true},
    {VK_INSERT, 0x52, true}, {VK_DELETE, 0x53, true}, {VK_DIVIDE, 0x35, true}, {VK_PAUSE, 0x45, false},
    {VK_SNAPSHOT, 0x37, true},
};

const KeyInfo* key_info(int vk) {
  for (const KeyInfo& k : kKeys) {
    if (k.vk == vk) return &k;
  }
  return nullptr;
}

// The key and Shift state that type a character on a US keyboard.
std::optional<std::pair<int, bool>> key_for_char(char c) {
  if (c >= 'a' && c <= 'z') return std::pair{c - 'a' + 'A', false};
  if (c >= 'A' && c <= 'Z') return std::pair{static_cast<int>(c), true};
  if (c >= '0' && c <= '9') return std::pair{static_cast<int>(c), false};
  static constexpr std::string_view kShiftedDigits = ")!@#$%^&*(";
  if (auto at = kShiftedDigits.find(c); at != std::string_view::npos) return std::pair{static_cast<int>('0' + at), true};
  struct Pair {
    char plain, shifted;
    int vk;
  };
  static constexpr Pair kOem[] = {{';', ':', VK_OEM_1},  {'=', '+', VK_OEM_PLUS},   {',', '<', VK_OEM_COMMA},
                                  {'-', '_', VK_OEM_MINUS}, {'.', '>', VK_OEM_PERIOD}, {'/', '?', VK_OEM_2},
                                  {'`', '~', VK_OEM_3},  {'[', '{', VK_OEM_4},     {'\\', '|', VK_OEM_5},
                                  {']', '}', VK_OEM_6},  {'\'', '"', VK_OEM_7}};
  for (const Pair& p : kOem) {
    if (c == p.plain) return std::pair{p.vk, false};
    if (c == p.shifted) return std::pair{p.vk, true};
  }
  if (c == ' ') return std::pair{VK_SPACE, false};
  if (c == '\n' || c == '\r') return std::pair{VK_RETURN, false};
  if (c == '\t') return std::pair{VK_TAB, false};
  return std::nullopt;
}

}  // namespace

int scan_code_of(int virtual_key) {
  const KeyInfo* k = key_info(virtual_key);
  return k ? k->scan : 0;
}

bool is_extended_key(int virtual_key) {
  const KeyInfo* k = key_info(virtual_key);
  return k != nullptr && k->extended;
}

// The cursor moves at once for GetCursorPos, while the window message waits until the event is
// read.
void mouse_move(int x, int y) {
  if (gui::host_input_left_out()) return;
  auto& s = gui::state();
  s.async_cursor = POINT{x, y};
  orv::user::set_message_cursor_pos(s.async_cursor);
  gui::RawEvent e;
  e.kind = gui::EventKind::move;
  e.pt = POINT{x, y};
  gui::push(std::move(e));
}

void mouse_button(Button button, bool down, int x, int y) {
  if (gui::host_input_left_out()) return;
  auto& s = gui::state();
  // A press away from the cursor is preceded by a move, so the program sees the pointer arrive
  // before the button changes.
  if (s.async_cursor.x != x || s.async_cursor.y != y) mouse_move(x, y);
  gui::set_key(s.async_keys, gui::button_vk(button), down);
  gui::RawEvent e;
  e.kind = gui::EventKind::button;
  e.pt = POINT{x, y};
  e.button = button;
  e.down = down;
  gui::push(std::move(e));
}

void press(int x, int y, Button button) { mouse_button(button, true, x, y); }
void release(int x, int y, Button button) { mouse_button(button, false, x, y); }

void click(int x, int y, Button button) {
  press(x, y, button);
  release(x, y, button);
}
void click(POINT p, Button button) { click(p.x, p.y, button); }

// Becomes a double click only if cook_mouse() pairs the two presses by time, place and window.
void double_click(int x, int y, Button button) {
  click(x, y, button);
  click(x, y, button);
}

void drag(POINT from, POINT to, int steps, Button button) {
  press(from.x, from.y, button);
  // At least one step, which also rules out a division by zero below. From 10 to 20 in three steps
  // the integer division gives 13, 16 and 20, so the last move lands on the end point.
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i) {
    mouse_move(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
  }
  release(to.x, to.y, button);
}

void key(int virtual_key, bool down, int scan, int repeat, bool extended) {
  if (gui::host_input_left_out()) return;
  gui::set_key(gui::state().async_keys, virtual_key, down);
  gui::RawEvent e;
  e.kind = gui::EventKind::key;
  e.vk = virtual_key & 0xFF;
  e.down = down;
  // A scan code of 0 means the caller has none, and the key table supplies it.
  e.scan = scan != 0 ? scan : scan_code_of(virtual_key);
  e.extended = extended;
  e.repeat = repeat;
  gui::push(std::move(e));
}

void key(int virtual_key, bool down, int scan, int repeat) {
  key(virtual_key, down, scan, repeat, is_extended_key(virtual_key));
}

void key_press(int virtual_key, std::initializer_list<int> modifiers) {
  for (int m : modifiers) key(m, true);
  key(virtual_key, true);
  key(virtual_key, false);
  // Released in reverse order, as nested keys would be: Ctrl, Shift, X down, then X, Shift, Ctrl
  // up.
  for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it) key(*it, false);
}

// Queues key presses rather than characters, so WM_CHAR comes from TranslateMessage and Caps Lock
// has its effect. Characters without a key in the table are skipped.
void type_text(std::string_view text) {
  for (char c : text) {
    auto k = key_for_char(c);
    if (!k) continue;
    if (k->second) {
      key_press(k->first, {VK_SHIFT});
    } else {
      key_press(k->first);
    }
  }
}

void drop_files(POINT point, std::vector<std::string> dos_paths) {
  if (gui::host_input_left_out()) return;
  gui::RawEvent e;
  e.kind = gui::EventKind::drop;
  e.pt = point;
  e.files = std::move(dos_paths);
  gui::push(std::move(e));
}

// Losing the focus deactivates the application. Gaining it without a named window activates the
// first top-level window that is visible and enabled.
void application_focus(bool focused, HWND window) {
  if (gui::host_input_left_out()) return;
  if (!focused) {
    gui::application_deactivated();
    return;
  }
  if (window == nullptr) {
    for (HWND top : orv::user::top_level_windows()) {
      if (IsWindowVisible(top) && IsWindowEnabled(top)) {
        window = top;
        break;
      }
    }
  }
  if (window != nullptr) SetActiveWindow(window);
}

// Posts the same command as the system menu's Close, so the program can refuse. A disabled window
// is not closed; the enabled window it owns is brought forward.
void close_request(HWND window) {
  if (!IsWindow(window)) return;
  if (!IsWindowEnabled(window)) {
    if (HWND popup = gui::enabled_popup_of(window)) SetActiveWindow(popup);
    return;
  }
  PostMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void quit_request() {
  // The lowest slot: slots are handed out in order, and a program makes its main window first.
  HWND main = nullptr;
  for (HWND top : orv::user::top_level_windows()) {
    const orv::user::WindowRecord* w = orv::user::find_window(top);
    // Owned windows and topmost ones, such as open menu popups, are not taken for the main window.
    // The slot is the low 16 bits of the handle.
    if (w == nullptr || w->parent != nullptr || (w->ex_style & WS_EX_TOPMOST)) continue;
    if (main == nullptr || (reinterpret_cast<std::uintptr_t>(top) & 0xFFFF) <
                               (reinterpret_cast<std::uintptr_t>(main) & 0xFFFF)) {
      main = top;
    }
  }
  if (main != nullptr) {
    PostMessage(main, WM_CLOSE, 0, 0);
  } else {
    PostQuitMessage(0);
  }
}

int run_until_idle(int limit) {
  int dispatched = 0;
  MSG msg;
  while (dispatched < limit && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // PeekMessage has removed the quit message, so it is posted again with its exit code. It is
      // not counted as dispatched.
      PostQuitMessage(static_cast<int>(msg.wParam));  // left for the program's own loop
      break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    ++dispatched;
  }
  return dispatched;
}

gdi::Surface capture_screen() { return gdi::screen(); }

// Copies the window's rectangle from the screen, so whatever covers the window shows in the
// picture. An unknown handle gives an empty surface.
gdi::Surface capture_window(HWND hwnd) {
  orv::user::WindowRecord* w = orv::user::find_window(hwnd);
  if (w == nullptr) return {};
  gdi::Rect r = gui::placed_rect(*w);
  gdi::Surface out(r.width(), r.height());
  const gdi::Surface& screen = gdi::screen();
  for (int y = 0; y < r.height(); ++y) {
    for (int x = 0; x < r.width(); ++x) out.row(y)[x] = screen.at(r.left + x, r.top + y);
  }
  return out;
}

bool write_screenshot(const std::string& png_path, HWND hwnd) {
  return gdi::write_png(hwnd != nullptr ? capture_window(hwnd) : capture_screen(), png_path);
}

}  // namespace orv::input

BOOL GetCursorPos(POINT* point) {
  if (point == nullptr) return FALSE;
  *point = gui::state().async_cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  orv::input::mouse_move(x, y);
  return TRUE;
}

SHORT GetKeyState(int virtual_key) {
  BYTE k = gui::state().sync_keys[static_cast<std::size_t>(virtual_key & 0xFF)];
  // The high bit makes the result negative while the key is down; the low bit is the toggle.
  return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int virtual_key) {
  BYTE k = gui::state().async_keys[static_cast<std::size_t>(virtual_key & 0xFF)];
  return static_cast<SHORT>((k & 0x80) ? 0x8000 : 0);
}

UINT GetDoubleClickTime() { return gui::kDoubleClickMs; }
