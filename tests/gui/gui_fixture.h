// Windows for the window-manager tests: a class whose procedure logs every message and lets a
// test react, the manual clock, headless screen, and helpers to read the screen.
#pragma once

#include <gtest/gtest.h>
#include <platform/input.h>
#include <platform/user.h>
#include <platform/gdi.h>
#include <platform/gdi_surface.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "support/manual_clock.h"

namespace orv::gui_testing {

struct Logged {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

struct Log {
  std::vector<Logged> all;
  std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> react;

  // The messages of `hwnd` (all windows when null) that are in `wanted` (all when empty).
  std::vector<UINT> of(HWND hwnd, std::initializer_list<UINT> wanted = {}) const {
    std::vector<UINT> out;
    for (const Logged& l : all) {
      if (hwnd != nullptr && l.hwnd != hwnd) continue;
      if (wanted.size() != 0 && std::find(wanted.begin(), wanted.end(), l.message) == wanted.end()) continue;
      out.push_back(l.message);
    }
    return out;
  }
  // (window, message) pairs in order, of the messages in `wanted`.
  std::vector<std::pair<HWND, UINT>> sequence(std::initializer_list<UINT> wanted) const {
    std::vector<std::pair<HWND, UINT>> out;
    for (const Logged& l : all) {
      if (std::find(wanted.begin(), wanted.end(), l.message) != wanted.end()) out.emplace_back(l.hwnd, l.message);
    }
    return out;
  }
  std::optional<Logged> first(HWND hwnd, UINT message) const {
    for (const Logged& l : all) {
      if (l.hwnd == hwnd && l.message == message) return l;
    }
    return std::nullopt;
  }
  void clear() { all.clear(); }
};

inline Log& log() {
  static Log l;
  return l;
}

inline LRESULT CALLBACK logging_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  log().all.push_back({hwnd, message, wParam, lParam});
  if (log().react) {
    if (auto answer = log().react(hwnd, message, wParam, lParam)) return *answer;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// "GuiTest": white background (COLOR_WINDOW), arrow cursor, double clicks.
// "GuiTestPlain": no background brush, no double clicks.
inline constexpr const char* kClass = "GuiTest";
inline constexpr const char* kPlainClass = "GuiTestPlain";
inline constexpr const char* kOwnDcClass = "GuiTestOwnDC";

inline void register_classes() {
  static const bool done = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = &logging_proc;
    wc.style = CS_DBLCLKS;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = kClass;
    RegisterClass(&wc);
    WNDCLASS plain{};
    plain.lpfnWndProc = &logging_proc;
    plain.lpszClassName = kPlainClass;
    RegisterClass(&plain);
    WNDCLASS own = wc;
    own.style = CS_OWNDC;
    own.lpszClassName = kOwnDcClass;
    RegisterClass(&own);
    return true;
  }();
  (void)done;
}

inline HWND make(DWORD style, RECT r, HWND parent = nullptr, int id = 0, const char* title = "Test",
                 const char* cls = kClass) {
  register_classes();
  return CreateWindow(cls, title, style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                      reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
}

inline std::uint32_t pixel(int x, int y) { return gdi::screen().at(x, y); }
inline constexpr std::uint32_t rgb(int r, int g, int b) {
  return gdi::xrgb(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b));
}
inline std::uint32_t sys(int color) { return gdi::xrgb_of(GetSysColor(color)); }

class GuiTest : public testing::ManualClockTest {
 protected:
  void SetUp() override {
    ManualClockTest::SetUp();
    log() = {};
    input::run_until_idle();  // the desktop paints itself
  }
  void TearDown() override {
    ManualClockTest::TearDown();
    log() = {};
  }
  static int run() { return input::run_until_idle(); }
};

}  // namespace orv::gui_testing
