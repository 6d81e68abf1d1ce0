// While a script drives the program, the host's own input (its user's mouse, keys, drops and
// focus changes) is left out, and the script's input goes through.
#include <gtest/gtest.h>
#include <platform/input.h>
#include <platform/user.h>

#include <functional>

#include "gui/gui_fixture.h"
#include "user/gui.h"
#include "user/message_queue.h"

namespace orv::gui_testing {
namespace {

// A display host whose pump delivers what the test gives it once.
class TouchyHost : public user::HostEventSource {
 public:
  void pump() override {
    if (!events) return;
    auto deliver = std::move(events);
    events = nullptr;
    deliver();
  }
  void wait() override {}
  void wake() override {}
  std::function<void()> events;
};

class ScriptedSessionInput : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    window_ = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {20, 20, 300, 200});
    SetFocus(window_);
    run();
    log().clear();
    user::set_host_event_source(&host_);
  }
  void TearDown() override {
    user::set_host_event_source(nullptr);
    user::gui::set_scripted_session(false);
    GuiTest::TearDown();
  }
  // The host's events, then whatever they led to.
  void pump_host(std::function<void()> events) {
    host_.events = std::move(events);
    run();
  }
  void host_key_and_click() {
    pump_host([] {
      input::key_press(VK_F5);
      input::click(60, 60);
    });
  }
  void host_focus_lost() {
    pump_host([] { input::application_focus(false); });
  }
  std::vector<UINT> input_seen() const {
    return log().of(window_, {WM_KEYDOWN, WM_KEYUP, WM_LBUTTONDOWN, WM_LBUTTONUP});
  }

  HWND window_ = nullptr;
  TouchyHost host_;
};

TEST_F(ScriptedSessionInput, HostInputIsLeftOutWhileAScriptRuns) {
  user::gui::set_scripted_session(true);
  host_key_and_click();
  EXPECT_TRUE(input_seen().empty());
  host_focus_lost();
  EXPECT_EQ(GetActiveWindow(), window_);

  // The script's own input arrives as ever.
  input::key_press(VK_F5);
  input::click(60, 60);
  run();
  EXPECT_EQ(input_seen(), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(ScriptedSessionInput, HostInputArrivesWithoutAScript) {
  host_key_and_click();
  EXPECT_EQ(input_seen(), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
  host_focus_lost();
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

}  // namespace
}  // namespace orv::gui_testing
