// Test fixture base: the process runs on the manual clock at time 0 for the test's duration, with
// no window, timer or queued message left from an earlier test.
#pragma once

#include <gtest/gtest.h>
#include <cmath>
#include <platform/clock.h>
#include <platform/testing/hooks.h>

namespace orv::testing {

class ManualClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    orv::testing_hooks::reset_windows_and_timers();
    orv::clock::use_manual();
  }
  void TearDown() override {
    orv::testing_hooks::reset_windows_and_timers();
    orv::clock::use_real();
  }

  static void advance_ms(double ms) { orv::clock::advance_us(static_cast<orv::clock::Micros>(std::llround(ms * 1000.0))); }
  static double now_ms() { return static_cast<double>(orv::clock::now_us()) / 1000.0; }
};

}  // namespace orv::testing
