// PDECK's main window in a temporary Windows directory, headless, on the manual clock, with every
// message box captured. start() runs the start-up up to the first idle queue; finish() closes the
// window as the user would.
#pragma once

#include <gtest/gtest.h>
#include <platform/bwcc.h>
#include <platform/input.h>
#include <platform/testing/kernel_hooks.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/media_window.h"
#include "app/ui/messages.h"
#include "resources/pdeck/resources.h"
#include "support/manual_clock.h"
#include "support/message_box_capture.h"
#include "support/temp_dir.h"

namespace orv::pdeck::testing {

class PdeckTest : public orv::testing::ManualClockTest {
 protected:
  PdeckTest()
      : display_("ORVANE_DISPLAY", "headless"),
        windows_("ORVANE_WINDOWS_DIR", temp_.make_dir("windows")) {}

  void SetUp() override {
    ManualClockTest::SetUp();
    orv::testing_hooks::reset_dos_state();
    orv::testing_hooks::clear_file_fault();
    instance_ = resources::register_resources();
    ASSERT_NE(instance_, nullptr);
    ui::SetMessageInstance(instance_);
    framework::SetDialogCreation(&BWCCDialogBoxParam, &BWCCCreateDialogParam);
  }
  void TearDown() override {
    if (app_ && app_->MainWindow != nullptr && app_->MainWindow->HWindow != nullptr) DestroyWindow(app_->MainWindow->HWindow);
    app_.reset();
    orv::testing_hooks::clear_file_fault();
    ManualClockTest::TearDown();
  }

  MediaWindow& start() {
    app_ = std::make_unique<MediaApp>(instance_);
    app_->InitInstance();
    run();
    return window();
  }
  MediaWindow& window() const { return *static_cast<MediaWindow*>(app_->MainWindow); }
  HWND hwnd() const { return window().HWindow; }
  // Closes through the close check, as the POWER key and Alt+X do.
  void finish() {
    window().CloseWindow();
    run();
  }
  static int run() { return orv::input::run_until_idle(); }

  // The configuration file: the program's base name in the Windows directory.
  std::string config_host_path() const { return temp_.at("windows/pdeck_tests.ini"); }
  void write_config(const std::string& text) const { std::ofstream(config_host_path(), std::ios::binary) << text; }
  std::string read_config() const {
    std::ifstream in(config_host_path(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  POINT client_to_screen(int x, int y) const {
    POINT p{x, y};
    ClientToScreen(hwnd(), &p);
    return p;
  }

  orv::testing::TempDir temp_;
  orv::testing::ScopedEnv display_;
  orv::testing::ScopedEnv windows_;
  orv::testing::MessageBoxCapture boxes_;
  HINSTANCE instance_ = nullptr;
  std::unique_ptr<MediaApp> app_;
};

}  // namespace orv::pdeck::testing
