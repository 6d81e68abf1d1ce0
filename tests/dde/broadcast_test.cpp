/*
 * Registers a window class whose procedure records the windows that receive a private message,
 * then broadcasts that message once by sending and once by posting. Both times the two top-level
 * windows, one of them hidden and disabled, must be in the record and the child must not. The
 * record is a global shared by the procedure and the test, so it is cleared before each broadcast.
 */
#include <platform/dde.h>
#include <platform/user.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/manual_clock.h"

namespace {

constexpr UINT kPing = WM_USER + 5;
std::vector<HWND> g_pinged;

LRESULT CALLBACK logging_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kPing) g_pinged.push_back(hwnd);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class Broadcast : public orv::testing::ManualClockTest {};

TEST_F(Broadcast, ReachesEveryTopLevelWindowButNoChild) {
  WNDCLASS wc{};
  wc.lpfnWndProc = logging_proc;
  wc.lpszClassName = "Orv_BroadcastTest";
  RegisterClass(&wc);
  const HWND shown = CreateWindow("Orv_BroadcastTest", "a", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  const HWND hidden = CreateWindow("Orv_BroadcastTest", "b", WS_OVERLAPPED | WS_DISABLED, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  const HWND child = CreateWindow("Orv_BroadcastTest", "c", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, shown, nullptr, nullptr, nullptr);
  ASSERT_NE(child, nullptr);

  g_pinged.clear();
  EXPECT_EQ(SendMessage(HWND_BROADCAST, kPing, 0, 0), 0);
  // The order of delivery is left open, so both lists are sorted; a window reached twice would
  // still make the lists differ.
  std::sort(g_pinged.begin(), g_pinged.end());
  std::vector<HWND> both = {shown, hidden};
  std::sort(both.begin(), both.end());
  EXPECT_EQ(g_pinged, both);

  g_pinged.clear();
  EXPECT_TRUE(PostMessage(HWND_BROADCAST, kPing, 0, 0));
  EXPECT_TRUE(g_pinged.empty());  // posted: nothing until the queue is read
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  std::sort(g_pinged.begin(), g_pinged.end());
  EXPECT_EQ(g_pinged, both);
  // Only an initiation starts the Program Manager stand-in.
  EXPECT_EQ(orv::dde::program_manager_window(), nullptr);
}

}  // namespace
