// The PCMLIB export tests' fixture: manual clock, a scratch folder as the Windows directory, the
// capture device as the wave output and a host window that services the stream.
#pragma once

#include <gtest/gtest.h>
#include <pcmlib/pcmlib.h>
#include <platform/mmsystem_devices.h>
#include <platform/user.h>

#include <memory>
#include <string>

#include "fixtures.h"
#include "support/manual_clock.h"
#include "support/message_box_capture.h"
#include "support/temp_dir.h"

namespace orv::pcmlib::test {

class VoiceTest : public orv::testing::ManualClockTest {
 protected:
  void SetUp() override {
    ManualClockTest::SetUp();
    window_ = make_host_window();
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    VOICE_STOP();
    ManualClockTest::TearDown();
  }

  std::string path(const std::string& name) const { return temp_.at(name); }
  std::string write(const std::string& name, const ByteVec& bytes) const {
    write_file(path(name), bytes);
    return path(name);
  }
  // The capture device continues one file for the whole process; each play gets a file of its own.
  void fresh_capture() {
    capture_ = temp_.at("captured" + std::to_string(++captures_) + ".wav");
    wave_out_.reset();  // restores the old value first, so it must go before the new one is set
    wave_out_ = std::make_unique<orv::testing::ScopedEnv>("ORVANE_WAVE_OUT", "capture:" + capture_);
  }
  ByteVec captured() const { return read_file(capture_); }

  orv::testing::TempDir temp_;
  orv::testing::ScopedEnv windows_dir_{"ORVANE_WINDOWS_DIR", temp_.make_dir("windows")};
  int captures_ = 0;
  std::string capture_ = temp_.at("captured.wav");
  std::unique_ptr<orv::testing::ScopedEnv> wave_out_ =
      std::make_unique<orv::testing::ScopedEnv>("ORVANE_WAVE_OUT", "capture:" + capture_);
  HWND window_ = nullptr;
};

}  // namespace orv::pcmlib::test
