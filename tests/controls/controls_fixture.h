// A parent window that records what its controls tell it, and keys and clicks delivered the
// way the message loop would deliver them.
#pragma once

#include <gtest/gtest.h>
#include <platform/bwcc.h>
#include <platform/controls.h>
#include <platform/dialogs.h>
#include <platform/gdi.h>
#include <platform/gdi_surface.h>
#include <platform/user.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <platform/input.h>
#include "support/manual_clock.h"

namespace orv::testing {

// One WM_COMMAND, unpacked. The default comparison takes in the window as well, so a Notification
// written with only an id and a code does not equal one that came from a real control.
struct Notification {
  int id = 0;
  WORD code = 0;
  HWND from = nullptr;
  bool operator==(const Notification&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails. The window handle is
// left out, so two values that differ only in that print alike.
inline void PrintTo(const Notification& n, std::ostream* os) { *os << "{" << n.id << ", " << n.code << "}"; }

// What the parent received: WM_COMMAND notifications and the owner-draw records.
struct ParentLog {
  std::vector<Notification> commands;
  // Records are copied because lParam points at the sender's struct, which is only good while the
  // message is being handled; the same holds for the hDC inside a copy.
  std::vector<DRAWITEMSTRUCT> drawn;
  std::vector<HGDIOBJ> drawn_fonts;  // the font selected into each WM_DRAWITEM's context
  std::vector<MEASUREITEMSTRUCT> measured;
  std::vector<DELETEITEMSTRUCT> deleted;
  int compares = 0;
  std::vector<WORD> colour_types;
  // Answers WM_CTLCOLOR when set.
  std::function<LRESULT(HDC, WORD)> colour;
  // Runs on each WM_COMMAND (after it is logged).
  std::function<void(const Notification&)> on_command;
  // Gives WM_MEASUREITEM this height when non-zero.
  UINT measure_height = 0;
  // The selection a combo box shows when it reports CBN_CLOSEUP.
  std::vector<LRESULT> selection_at_closeup;

  std::vector<WORD> codes_from(int id) const {
    std::vector<WORD> out;
    for (const auto& n : commands) {
      if (n.id == id) out.push_back(n.code);
    }
    return out;
  }
};

// Window procedures are plain functions with no link to the running test, so both sides meet in
// this one static log. ControlsTest empties it before and after each test.
inline ParentLog& parent_log() {
  static ParentLog log;
  return log;
}

inline LRESULT CALLBACK parent_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ParentLog& log = parent_log();
  switch (message) {
    case WM_COMMAND: {
      Notification n{GET_WM_COMMAND_ID(wParam, lParam), GET_WM_COMMAND_CMD(wParam, lParam),
                     GET_WM_COMMAND_HWND(wParam, lParam)};
      log.commands.push_back(n);
      if (n.code == CBN_CLOSEUP && n.from != nullptr) log.selection_at_closeup.push_back(SendMessage(n.from, CB_GETCURSEL, 0, 0));
      // n is a local copy, so a callback that sets off further WM_COMMANDs can make the vector
      // grow without spoiling its own argument.
      if (log.on_command) log.on_command(n);
      return 0;
    }
    case WM_DRAWITEM:
      log.drawn.push_back(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      {
        HDC dc = log.drawn.back().hDC;
        // SelectObject hands back the object it replaces. Putting in a stock font is just the way
        // to learn which font the control had chosen, and the next call restores it.
        HGDIOBJ font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        SelectObject(dc, font);
        log.drawn_fonts.push_back(font);
      }
      return TRUE;
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // Logged before the height is overwritten, so the log keeps what the control proposed.
      log.measured.push_back(*m);
      if (log.measure_height != 0) m->itemHeight = log.measure_height;
      return TRUE;
    }
    case WM_DELETEITEM:
      log.deleted.push_back(*reinterpret_cast<const DELETEITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_COMPAREITEM: {
      ++log.compares;
      const auto* c = reinterpret_cast<const COMPAREITEMSTRUCT*>(lParam);
      return c->itemData1 < c->itemData2 ? -1 : (c->itemData1 > c->itemData2 ? 1 : 0);
    }
    case WM_CTLCOLOR: {
      WORD type = GET_WM_CTLCOLOR_TYPE(wParam, lParam);
      log.colour_types.push_back(type);
      if (log.colour) return log.colour(GET_WM_CTLCOLOR_HDC(wParam, lParam), type);
      return 0;
    }
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

inline HWND make_parent(RECT where = {0, 0, 400, 300}) {
  // The static initialiser registers the class on the first call only; a second RegisterClass
  // under the same name would fail.
  static const ATOM atom = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = &parent_proc;
    wc.lpszClassName = "Orv_ControlsTestParent";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
    return RegisterClass(&wc);
  }();
  (void)atom;
  HWND hwnd = CreateWindow("Orv_ControlsTestParent", "parent", WS_POPUP | WS_VISIBLE, where.left, where.top,
                           where.right - where.left, where.bottom - where.top, nullptr, nullptr, nullptr, nullptr);
  return hwnd;
}

inline HWND make_control(HWND parent, const char* cls, const char* text, DWORD style, int id,
                         RECT where = {10, 10, 110, 40}) {
  return CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, where.left, where.top, where.right - where.left,
                      where.bottom - where.top, parent, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)),
                      nullptr, nullptr);
}

// Sent straight to the window, so no message loop turns the key into a character and WM_CHAR has
// to be sent by hand. 0xC0000001 is a repeat count of 1 with the bits for "was down" and "being
// released".
inline void send_key(HWND hwnd, int vk, char ch = 0) {
  SendMessage(hwnd, WM_KEYDOWN, static_cast<WPARAM>(vk), 1);
  if (ch != 0) SendMessage(hwnd, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(ch)), 1);
  SendMessage(hwnd, WM_KEYUP, static_cast<WPARAM>(vk), static_cast<LPARAM>(0xC0000001u));
}

inline void type_text(HWND hwnd, const std::string& text) {
  for (char c : text) SendMessage(hwnd, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 1);
}

// A double click arrives as down, up, double-click, up: the double-click message takes the place
// of the second down.
inline void click_at(HWND hwnd, int x, int y, bool twice = false) {
  LPARAM at = MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
  SendMessage(hwnd, WM_LBUTTONDOWN, 0x0001, at);
  SendMessage(hwnd, WM_LBUTTONUP, 0, at);
  if (twice) {
    SendMessage(hwnd, WM_LBUTTONDBLCLK, 0x0001, at);
    SendMessage(hwnd, WM_LBUTTONUP, 0, at);
  }
}

// A key that reaches a dialog the way its message loop delivers it: through IsDialogMessage to
// the window with the focus.
inline void dialog_key(HWND dialog, int vk, char ch = 0, UINT down = WM_KEYDOWN) {
  // The focus is looked up again for each message, since the one before may have moved it: after
  // Tab, the key-up goes to the newly focused control.
  MSG msg{GetFocus() ? GetFocus() : dialog, down, static_cast<WPARAM>(vk), 1, 0, {}};
  IsDialogMessage(dialog, &msg);
  if (ch != 0) {
    MSG chr{GetFocus() ? GetFocus() : dialog, down == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR,
            static_cast<WPARAM>(static_cast<unsigned char>(ch)), 1, 0, {}};
    IsDialogMessage(dialog, &chr);
  }
  MSG up{GetFocus() ? GetFocus() : dialog, down == WM_SYSKEYDOWN ? WM_SYSKEYUP : WM_KEYUP, static_cast<WPARAM>(vk),
         static_cast<LPARAM>(0xC0000001u), 0, {}};
  IsDialogMessage(dialog, &up);
}

// Keys for a modal loop: each is posted to the focus window when the previous one is done, from
// a timer, so that the loop itself reads and routes them.
class KeyScript {
 public:
  struct Key {
    int vk = 0;
    char ch = 0;
    bool alt = false;
  };
  // The queue is static because a timer callback carries no object pointer. A second script would
  // therefore replace the keys of the first, and either destructor empties the queue for both.
  explicit KeyScript(std::vector<Key> keys) {
    pending() = std::deque<Key>(keys.begin(), keys.end());
    timer_ = SetTimer(nullptr, 0, 20, &tick);
  }
  ~KeyScript() {
    KillTimer(nullptr, timer_);
    pending().clear();
  }
  KeyScript(const KeyScript&) = delete;
  KeyScript& operator=(const KeyScript&) = delete;
  static std::size_t left() { return pending().size(); }

 private:
  static std::deque<Key>& pending() {
    static std::deque<Key> keys;
    return keys;
  }
  static void CALLBACK tick(HWND, UINT, UINT, DWORD) {
    if (pending().empty()) return;
    // Taken off the queue before the focus is checked, so a key is lost, not retried, when no
    // window has the focus.
    Key k = pending().front();
    pending().pop_front();
    HWND focus = GetFocus();
    if (focus == nullptr) return;
    // Posted rather than sent, so the modal loop gets to read it. All messages of one key go to
    // the window focused now, even if the first moves the focus.
    PostMessage(focus, k.alt ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(k.vk), 1);
    if (k.ch != 0) {
      PostMessage(focus, k.alt ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(k.ch)), 1);
    }
    PostMessage(focus, k.alt ? WM_SYSKEYUP : WM_KEYUP, static_cast<WPARAM>(k.vk), static_cast<LPARAM>(0xC0000001u));
  }
  UINT timer_ = 0;
};

class ControlsTest : public ManualClockTest {
 protected:
  void SetUp() override {
    ManualClockTest::SetUp();
    orv::clock::use_manual(orv::clock::AutoAdvance::when_idle);
    // Also drops callbacks left in the log, which may refer to locals of a finished test.
    parent_log() = {};
  }
  void TearDown() override {
    ManualClockTest::TearDown();
    parent_log() = {};
  }
};

}  // namespace orv::testing
