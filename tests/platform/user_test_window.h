// A window class for the platform tests whose procedure logs what it receives.
#pragma once

#include <platform/user.h>

#include "support/manual_clock.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orv::testing {

struct Received {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  bool operator==(const Received&) const = default;
};

// The log of every message the test class's windows received, and an optional reaction that
// runs before DefWindowProc (return a value to answer instead of it).
struct WindowLog {
  std::vector<Received> received;
  std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> react;

  std::vector<UINT> messages_of(HWND hwnd) const {
    std::vector<UINT> out;
    for (const auto& r : received) {
      if (r.hwnd == hwnd) out.push_back(r.message);
    }
    return out;
  }
};

inline WindowLog& window_log() {
  static WindowLog log;
  return log;
}

// The old platform's text copy, for reactions that answer WM_GETTEXT.
inline LRESULT copy_for_test(const std::string& text, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  text.copy(buffer, n);
  buffer[n] = '\0';
  return static_cast<LRESULT>(n);
}

inline LRESULT CALLBACK logging_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  window_log().received.push_back({hwnd, message, wParam, lParam});
  if (window_log().react) {
    if (auto answer = window_log().react(hwnd, message, wParam, lParam)) return *answer;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

inline constexpr const char* kTestClass = "Orv_TestWindow";
inline constexpr int kTestWindowExtra = 8;

// Registers the class once for the whole test binary.
inline void register_test_class() {
  static const ATOM atom = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = &logging_proc;
    wc.cbWndExtra = kTestWindowExtra;
    wc.cbClsExtra = 4;
    wc.lpszClassName = kTestClass;
    return RegisterClass(&wc);
  }();
  (void)atom;
}

inline HWND make_window(const char* title = "", DWORD style = WS_OVERLAPPED, HWND parent = nullptr, int id = 0,
                        RECT where = {10, 20, 110, 70}) {
  register_test_class();
  return CreateWindow(kTestClass, title, style, where.left, where.top, where.right - where.left,
                      where.bottom - where.top, parent, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)),
                      nullptr, nullptr);
}

// Manual clock, nothing left from earlier tests, an empty log.
class UserTest : public ManualClockTest {
 protected:
  void SetUp() override {
    ManualClockTest::SetUp();
    window_log() = {};
  }
  void TearDown() override {
    ManualClockTest::TearDown();
    window_log() = {};
  }
  static std::vector<UINT> drain() {
    std::vector<UINT> out;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) out.push_back(msg.message);
    return out;
  }
};

}  // namespace orv::testing
