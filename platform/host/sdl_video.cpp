// The SDL2 display: every visible top-level platform window is a borderless SDL window at the
// platform's place showing that window's part of the screen surface (the platform draws its
// captions and frames itself). SDL's mouse, keys, focus, close requests, quit signals and dropped files
// become platform input; the SDL event wait is the UI thread's message-loop wait.
#include <SDL.h>

#include <platform/dos_path.h>
#include <platform/input.h>
#include <platform/user.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/focus_keys.h"
#include "host/x11_errors.h"
#include "host/x11_outline.h"
#include "host/sdl_backend.h"
#include "user/message_queue.h"

namespace orv::host::sdl {

namespace {

struct Shown {
  SDL_Window* window = nullptr;
  // In platform screen coordinates, clipped to the screen and without the origin of the host
  // display.
  gdi::Rect rect;
  std::string title;
  bool shaped = false;
  std::vector<gdi::Rect> shape;  // in the window, when shaped
};

// The parts of `rect` a shaped window shows, in window coordinates.
std::vector<gdi::Rect> shape_in(const user::HostWindow& hw, const gdi::Rect& rect) {
  std::vector<gdi::Rect> parts;
  for (const gdi::Rect& part : hw.shape) {
    // A window reaching past the left edge has its rect clipped to start at 0, so a part from -8
    // to 24 becomes 0 to 24 here. Parts wholly outside the clipped rect are dropped.
    const gdi::Rect inside = part.intersect(rect);
    if (!inside.empty()) parts.push_back(inside.offset(-rect.left, -rect.top));
  }
  return parts;
}

// Cuts a shaped window down to `parts`: opaque there, see-through elsewhere.
void apply_shape(SDL_Window* window, int width, int height, const std::vector<gdi::Rect>& parts) {
  // The mask has the window's own size and starts fully transparent. If it cannot be made, the
  // window keeps its present shape.
  SDL_Surface* mask = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (mask == nullptr) return;
  SDL_FillRect(mask, nullptr, SDL_MapRGBA(mask->format, 0, 0, 0, 0));
  for (const gdi::Rect& part : parts) {
    SDL_Rect r{part.left, part.top, part.width(), part.height()};
    SDL_FillRect(mask, &r, SDL_MapRGBA(mask->format, 255, 255, 255, 255));
  }
  SDL_WindowShapeMode mode{};
  mode.mode = ShapeModeBinarizeAlpha;
  mode.parameters.binarizationCutoff = 128;
  SDL_SetWindowShape(window, mask, &mode);
  SDL_FreeSurface(mask);
}

// A virtual key of an SDL scancode, and whether the PC keyboard calls it extended.
struct KeyMap {
  int vk = 0;
  bool extended = false;
};

// Latin letters follow the keyboard layout, other keys their position: on a French layout the key
// at SDL_SCANCODE_Q has the sym 'a' and gives 'A'. A layout whose letters lie outside a to z, such
// as a Cyrillic one, falls through to the scancode ranges, so its keys still give A to Z.
KeyMap key_of(const SDL_Keysym& k) {
  const SDL_Keycode code = k.sym;
  if (code >= 'a' && code <= 'z') return {static_cast<int>(code - 'a' + 'A'), false};  // the layout's letter
  const SDL_Scancode s = k.scancode;
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return {'A' + (s - SDL_SCANCODE_A), false};
  // SDL numbers the digit keys 1 to 9 and then 0, which is why 0 needs its own line; the keypad is
  // ordered the same way, with KP_0 in the switch.
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return {'1' + (s - SDL_SCANCODE_1), false};
  if (s == SDL_SCANCODE_0) return {'0', false};
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return {VK_F1 + (s - SDL_SCANCODE_F1), false};
  if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9) return {VK_NUMPAD0 + 1 + (s - SDL_SCANCODE_KP_1), false};
  switch (s) {
    case SDL_SCANCODE_RETURN: return {VK_RETURN, false};
    case SDL_SCANCODE_KP_ENTER: return {VK_RETURN, true};
    case SDL_SCANCODE_ESCAPE: return {VK_ESCAPE, false};
    case SDL_SCANCODE_BACKSPACE: return {VK_BACK, false};
    case SDL_SCANCODE_TAB: return {VK_TAB, false};
    case SDL_SCANCODE_SPACE: return {VK_SPACE, false};
    case SDL_SCANCODE_MINUS: return {VK_OEM_MINUS, false};
    case SDL_SCANCODE_EQUALS: return {VK_OEM_PLUS, false};
    case SDL_SCANCODE_LEFTBRACKET: return {VK_OEM_4, false};
    case SDL_SCANCODE_RIGHTBRACKET: return {VK_OEM_6, false};
    case SDL_SCANCODE_BACKSLASH: return {VK_OEM_5, false};
    case SDL_SCANCODE_SEMICOLON: return {VK_OEM_1, false};
    case SDL_SCANCODE_APOSTROPHE: return {VK_OEM_7, false};
    case SDL_SCANCODE_GRAVE: return {VK_OEM_3, false};
    case SDL_SCANCODE_COMMA: return {VK_OEM_COMMA, false};
    case SDL_SCANCODE_PERIOD: return {VK_OEM_PERIOD, false};
    case SDL_SCANCODE_SLASH: return {VK_OEM_2, false};
    case SDL_SCANCODE_CAPSLOCK: return {VK_CAPITAL, false};
    case SDL_SCANCODE_PRINTSCREEN: return {VK_SNAPSHOT, true};
    case SDL_SCANCODE_SCROLLLOCK: return {VK_SCROLL, false};
    case SDL_SCANCODE_PAUSE: return {VK_PAUSE, false};
    case SDL_SCANCODE_INSERT: return {VK_INSERT, true};
    case SDL_SCANCODE_HOME: return {VK_HOME, true};
    case SDL_SCANCODE_PAGEUP: return {VK_PRIOR, true};
    case SDL_SCANCODE_DELETE: return {VK_DELETE, true};
    case SDL_SCANCODE_END: return {VK_END, true};
    case SDL_SCANCODE_PAGEDOWN: return {VK_NEXT, true};
    case SDL_SCANCODE_RIGHT: return {VK_RIGHT, true};
    case SDL_SCANCODE_LEFT: return {VK_LEFT, true};
    case SDL_SCANCODE_DOWN: return {VK_DOWN, true};
    case SDL_SCANCODE_UP: return {VK_UP, true};
    case SDL_SCANCODE_NUMLOCKCLEAR: return {VK_NUMLOCK, false};
    case SDL_SCANCODE_KP_DIVIDE: return {VK_DIVIDE, true};
    case SDL_SCANCODE_KP_MULTIPLY: return {VK_MULTIPLY, false};
    case SDL_SCANCODE_KP_MINUS: return {VK_SUBTRACT, false};
    case SDL_SCANCODE_KP_PLUS: return {VK_ADD, false};
    case SDL_SCANCODE_KP_0: return {VK_NUMPAD0, false};
    case SDL_SCANCODE_KP_PERIOD: return {VK_DECIMAL, false};
    case SDL_SCANCODE_LCTRL: return {VK_CONTROL, false};
    case SDL_SCANCODE_RCTRL: return {VK_CONTROL, true};
    case SDL_SCANCODE_LSHIFT: return {VK_SHIFT, false};
    case SDL_SCANCODE_RSHIFT: return {VK_SHIFT, false};
    case SDL_SCANCODE_LALT: return {VK_MENU, false};
    case SDL_SCANCODE_RALT: return {VK_MENU, true};
    default: return {0, false};
  }
}

SDL_SystemCursor cursor_shape(std::uintptr_t id) {
  switch (id) {
    case 32513: return SDL_SYSTEM_CURSOR_IBEAM;
    case 32514: return SDL_SYSTEM_CURSOR_WAIT;
    case 32515: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case 32640: return SDL_SYSTEM_CURSOR_SIZEALL;
    case 32642: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case 32643: return SDL_SYSTEM_CURSOR_SIZENESW;
    case 32644: return SDL_SYSTEM_CURSOR_SIZEWE;
    case 32645: return SDL_SYSTEM_CURSOR_SIZENS;
    default: return SDL_SYSTEM_CURSOR_ARROW;
  }
}

input::Button button_of(Uint8 b) {
  if (b == SDL_BUTTON_RIGHT) return input::Button::right;
  if (b == SDL_BUTTON_MIDDLE) return input::Button::middle;
  return input::Button::left;
}

class SdlDisplay final : public user::DisplayHost, public user::HostEventSource {
 public:
  bool start(std::string* why) {
    // Windows show the platform's screen through their plain window surfaces: without this SDL
    // backs them with a GL renderer, which on a host without a GPU is Mesa's software GL, many
    // times the memory and start-up time for nothing we use.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SDL_QUIT then comes only from SIGTERM and SIGINT; closing a window is the window's own affair.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      *why = SDL_GetError();
      return false;
    }
    // Both look at SDL's current video driver, which has no name until the subsystem above is up.
    tolerate_stale_wake_ups();
    end_at_once_when_the_display_is_lost();
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
      // Platform coordinates start at 0,0 in the corner of the first display. If that display sits
      // at 1920,0 on the host, platform x 10 is host x 1930. When the bounds cannot be read, the
      // origin stays 0,0 and the screen size is not set here.
      origin_x_ = bounds.x;
      origin_y_ = bounds.y;
      gdi::set_screen_size(bounds.w, bounds.h);
    }
    wake_event_ = SDL_RegisterEvents(1);
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    // Registered after the step that can fail: start_display deletes the object when start returns
    // false, and the platform must not be left holding it.
    user::set_host_event_source(this);
    return true;
  }

  // ---- DisplayHost
  void windows_changed(const std::vector<user::HostWindow>& windows) override {
    // Windows that stay are moved from shown_ to next, so what is left in shown_ after the loop is
    // what has to be closed: windows gone from the list, now off the screen, or replaced because
    // they turned shaped or plain.
    std::map<HWND, Shown> next;
    const gdi::Rect screen = gdi::screen().bounds();
    HWND active = nullptr;
    for (const user::HostWindow& hw : windows) {
      // A window partly off the screen gets a host window for its visible part only: with a rect
      // from -50 to 150 across, the host window is 150 wide at x 0.
      gdi::Rect r = hw.rect.intersect(screen);
      if (r.empty()) continue;
      Shown s;
      const bool shaped = !hw.shape.empty();
      if (auto it = shown_.find(hw.hwnd); it != shown_.end() && it->second.shaped == shaped) {
        s = it->second;
        // Without this the closing loop below would destroy the window just taken over.
        shown_.erase(it);
      } else {
        // Only a window made shaped can take a shape: an icon gets a host window of its own.
        const Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
        const int x = origin_x_ + r.left;
        const int y = origin_y_ + r.top;
        s.window = shaped ? SDL_CreateShapedWindow(hw.title.c_str(), x, y, r.width(), r.height(), flags)
                          : SDL_CreateWindow(hw.title.c_str(), x, y, r.width(), r.height(), flags);
        if (s.window == nullptr) continue;
        s.shaped = shaped;
        s.rect = gdi::Rect{};
        s.title = hw.title;
        SDL_SetWindowData(s.window, "hwnd", hw.hwnd);
        SDL_SetWindowPosition(s.window, x, y);
        SDL_ShowWindow(s.window);
      }
      if (!(s.rect == r)) {
        SDL_SetWindowPosition(s.window, origin_x_ + r.left, origin_y_ + r.top);
        SDL_SetWindowSize(s.window, r.width(), r.height());
        s.shape.clear();  // a new size needs its mask again
      }
      if (shaped) {
        std::vector<gdi::Rect> parts = shape_in(hw, r);
        if (parts != s.shape || !(s.rect == r)) apply_shape(s.window, r.width(), r.height(), parts);
        s.shape = std::move(parts);
      }
      // Stored after both comparisons above, which need the old rectangle.
      s.rect = r;
      if (s.title != hw.title) {
        SDL_SetWindowTitle(s.window, hw.title.c_str());
        s.title = hw.title;
      }
      // Set only for windows that reach next, which lets the lookups of active below find an entry
      // instead of adding an empty one.
      if (hw.active) active = hw.hwnd;
      next[hw.hwnd] = s;
    }
    // Closing the host window that has the keyboard focus (a dialog, a menu) would leave the focus
    // with no one where no window manager hands it on: it goes to the window activated in its place
    // first, so the application keeps the host focus.
    SDL_Window* focused = SDL_GetKeyboardFocus();
    for (auto& [hwnd, s] : shown_) {
      if (s.window != focused) continue;
      SDL_Window* heir = active != nullptr ? next[active].window : nullptr;
      // With no active window shown, the first one in the map's order takes the focus; if next is
      // empty there is no heir.
      if (heir == nullptr && !next.empty()) heir = next.begin()->second.window;
      if (heir != nullptr) SDL_SetWindowInputFocus(heir);
    }
    for (auto& [hwnd, s] : shown_) SDL_DestroyWindow(s.window);
    shown_ = std::move(next);
    // Raising only on a change keeps a mere move or new title from pulling the window to the front
    // again.
    if (active != nullptr && active != raised_) {
      SDL_RaiseWindow(shown_[active].window);
      raised_ = active;
    }
    // Forgotten, so that the same window is raised when it becomes active again.
    if (active == nullptr) raised_ = nullptr;
  }

  void present(const gdi::Surface& screen) override {
    for (auto& [hwnd, s] : shown_) {
      // Asked for on each call, because SDL drops a window's surface when the window changes size.
      SDL_Surface* target = SDL_GetWindowSurface(s.window);
      if (target == nullptr) continue;
      // Wraps the platform's pixels without copying them, so freeing this surface leaves them
      // alone. SDL takes a plain pointer, hence the const_cast, but the blit only reads from it.
      SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
          const_cast<std::uint32_t*>(screen.row(0)), screen.width(), screen.height(), 32,
          screen.width() * 4, SDL_PIXELFORMAT_RGB888);
      if (source == nullptr) continue;
      SDL_Rect from{s.rect.left, s.rect.top, s.rect.width(), s.rect.height()};
      SDL_BlitSurface(source, &from, target, nullptr);
      SDL_FreeSurface(source);
      SDL_UpdateWindowSurface(s.window);
    }
  }

  void show_outlines(const std::vector<gdi::Rect>& outlines) override {
    std::vector<OutlineBox> boxes;
    for (const gdi::Rect& r : outlines) {
      boxes.push_back(OutlineBox{origin_x_ + r.left, origin_y_ + r.top, origin_x_ + r.right, origin_y_ + r.bottom});
    }
    show_x_outlines(boxes);
  }

  void set_cursor(std::uintptr_t id) override {
    if (id == 0) {
      SDL_ShowCursor(SDL_DISABLE);
      return;
    }
    SDL_ShowCursor(SDL_ENABLE);
    SDL_SystemCursor shape = cursor_shape(id);
    // A reference into the map, so the cursor made below is stored and reused by every id with the
    // same shape. A failed creation leaves null there and is tried again at the next call.
    SDL_Cursor*& c = cursors_[shape];
    if (c == nullptr) c = SDL_CreateSystemCursor(shape);
    if (c != nullptr) SDL_SetCursor(c);
  }

  std::optional<std::string> clipboard_text() override {
    // SDL also answers false for an empty text, so an empty clipboard comes out as nullopt and not
    // as an empty string.
    if (SDL_HasClipboardText() != SDL_TRUE) return std::nullopt;
    char* text = SDL_GetClipboardText();
    if (text == nullptr) return std::nullopt;
    std::string copy(text);
    SDL_free(text);
    return copy;
  }

  bool set_clipboard_text(const std::string& text) override { return SDL_SetClipboardText(text.c_str()) == 0; }

  // ---- HostEventSource
  void pump() override {
    SDL_Event e;
    // The two flags gather focus events over the whole run, because whether the application lost
    // the focus is known only when the queue is empty.
    bool focus_lost = false;
    bool focus_gained = false;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        focus_keys_.focus_gained(e.window.timestamp);
      }
      switch (e.type) {
        case SDL_MOUSEMOTION: {
          POINT p = to_screen(e.motion.windowID, e.motion.x, e.motion.y);
          input::mouse_move(p.x, p.y);
          break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          POINT p = to_screen(e.button.windowID, e.button.x, e.button.y);
          input::mouse_button(button_of(e.button.button), e.type == SDL_MOUSEBUTTONDOWN, p.x, p.y);
          break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          KeyMap k = key_of(e.key.keysym);
          if (k.vk == 0 || made_up_by_focus_change(e.key, k.vk)) break;
          input::key(k.vk, e.type == SDL_KEYDOWN, input::scan_code_of(k.vk), 1,
                     k.extended || input::is_extended_key(k.vk));
          break;
        }
        case SDL_WINDOWEVENT:
          switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
              focus_gained = true;
              if (HWND hwnd = hwnd_of(e.window.windowID); hwnd != nullptr && GetActiveWindow() == nullptr) {
                input::application_focus(true, hwnd);
              }
              break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
              // A window we closed ourselves loses the focus to one of ours, not to another program.
              if (SDL_GetWindowFromID(e.window.windowID) != nullptr) focus_lost = true;
              break;
            case SDL_WINDOWEVENT_CLOSE:
              if (HWND hwnd = hwnd_of(e.window.windowID)) input::close_request(hwnd);
              break;
            case SDL_WINDOWEVENT_EXPOSED: present(gdi::screen()); break;
            default: break;
          }
          break;
        case SDL_DROPFILE:
          if (e.drop.file != nullptr) {
            // Files without a DOS path are skipped. The string from SDL belongs to the receiver of
            // the event and is freed either way.
            std::string dos = dos::to_dos_path(e.drop.file);
            if (!dos.empty()) drops_.push_back(dos);
            SDL_free(e.drop.file);
          }
          if (!in_drop_) deliver_drop();  // an SDL without drop begin/complete events
          break;
        case SDL_QUIT: input::quit_request(); break;  // SIGTERM or SIGINT
        case SDL_DROPBEGIN: in_drop_ = true; break;
        case SDL_DROPCOMPLETE:
          in_drop_ = false;
          // Files dropped together arrive as one event each between begin and complete, so three
          // files with DOS paths make one drop_files call.
          deliver_drop();
          break;
        default: break;
      }
    }
    // Moving between our own windows loses and regains the host focus in one go.
    if (focus_lost && !focus_gained && SDL_GetKeyboardFocus() == nullptr) input::application_focus(false);
  }

  // With a null event SDL leaves what arrived in the queue, so the next pump still sees it.
  void wait() override { SDL_WaitEvent(nullptr); }

  void wake() override {
    SDL_Event e{};
    // The switch in pump has no case for this type and ignores it: the event is there to end wait.
    // SDL_PushEvent may be called from any thread.
    e.type = wake_event_;
    SDL_PushEvent(&e);
  }

 private:
  HWND hwnd_of(Uint32 window_id) {
    // An event can still be queued for a window that has been destroyed; SDL then finds no window
    // for the id and the answer is null.
    SDL_Window* w = SDL_GetWindowFromID(window_id);
    return w != nullptr ? static_cast<HWND>(SDL_GetWindowData(w, "hwnd")) : nullptr;
  }

  POINT to_screen(Uint32 window_id, int x, int y) {
    SDL_Window* w = SDL_GetWindowFromID(window_id);
    if (w != nullptr) {
      for (auto& [hwnd, s] : shown_) {
        // x and y count from the host window's corner, which is the clipped rect's corner: a click
        // at 10,5 in a window shown at 100,50 is 110,55.
        if (s.window == w) return POINT{s.rect.left + x, s.rect.top + y};
      }
    }
    int gx = 0;
    int gy = 0;
    // No window to go by: the pointer's place on the host is used instead, and the origin taken
    // off.
    SDL_GetGlobalMouseState(&gx, &gy);
    return POINT{gx - origin_x_, gy - origin_y_};
  }

  bool made_up_by_focus_change(const SDL_KeyboardEvent& key, int vk) {
    FocusKeyFilter::Key seen;
    seen.down = key.type == SDL_KEYDOWN;
    seen.repeat = key.repeat != 0;
    seen.scancode = key.keysym.scancode;
    seen.modifier = vk == VK_MENU || vk == VK_CONTROL || vk == VK_SHIFT;
    seen.ms = key.timestamp;
    SDL_Event next;
    // Peeks at the next key event without removing it, to spot a press whose release carries the
    // same scancode and time. Only events SDL has already gathered are seen, since SDL_PeepEvents
    // does not pump.
    if (seen.down && SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYUP) == 1) {
      seen.released_at_once = next.type == SDL_KEYUP && next.key.keysym.scancode == key.keysym.scancode &&
                              next.key.timestamp == key.timestamp;
    }
    return focus_keys_.made_up(seen);
  }

  void deliver_drop() {
    if (drops_.empty()) return;
    int gx = 0;
    int gy = 0;
    // SDL2's drop events carry no position, so the pointer's present place stands in for it.
    SDL_GetGlobalMouseState(&gx, &gy);
    input::drop_files(POINT{gx - origin_x_, gy - origin_y_}, std::move(drops_));
    // A moved-from vector is in an unspecified state; this makes it empty for the next drop.
    drops_.clear();
  }

  std::map<HWND, Shown> shown_;
  std::map<SDL_SystemCursor, SDL_Cursor*> cursors_;
  HWND raised_ = nullptr;
  Uint32 wake_event_ = 0;
  // The first display's corner in host coordinates: added on the way to SDL or X, subtracted from
  // global pointer positions.
  int origin_x_ = 0;
  int origin_y_ = 0;
  bool in_drop_ = false;
  FocusKeyFilter focus_keys_;
  std::vector<std::string> drops_;
};

std::string& status() {
  static std::string s = "SDL2 video not started";
  return s;
}

}  // namespace

user::DisplayHost* start_display() {
  // Set only after a successful start: later calls then return the same display, while a failed
  // start leaves it null and the next call tries afresh.
  static SdlDisplay* display = nullptr;
  if (display != nullptr) return display;
  auto* candidate = new SdlDisplay();  // lives as long as the process: SDL windows refer to it
  std::string why;
  if (!candidate->start(&why)) {
    status() = "SDL2 video could not start: " + why;
    delete candidate;
    return nullptr;
  }
  status() = "SDL2 video";
  display = candidate;
  return display;
}

std::string display_status() { return status(); }

}  // namespace orv::host::sdl
