// Test fixture for code that uses the kernel's files, paths and profiles: a temporary folder
// with the drives C: and D: inside it and the Windows directory at C:\WINDOWS, so that no test sees the
// machine's real home or configuration. Every kernel hook is reset before and after the test.
#pragma once

#include <gtest/gtest.h>
#include <platform/kernel.h>
#include <platform/testing/kernel_hooks.h>

#include <memory>

#include "support/temp_dir.h"

namespace orv::testing {

class KernelTest : public ::testing::Test {
 protected:
  KernelTest()
      : windows_(std::make_unique<ScopedEnv>("ORVANE_WINDOWS_DIR", temp_.at("c/WINDOWS"))),
        drives_(std::make_unique<ScopedEnv>("ORVANE_DRIVES", "C=" + temp_.at("c") + ",D=" + temp_.at("d"))) {
    temp_.make_dir("c");
    temp_.make_dir("d");
  }
  void SetUp() override { reset_hooks(); }
  void TearDown() override { reset_hooks(); }

  static void reset_hooks() {
    orv::testing_hooks::clear_file_fault();
    orv::testing_hooks::set_free_system_resources(std::nullopt);
    orv::testing_hooks::set_disk_free(std::nullopt);
    orv::testing_hooks::set_mount_table("", "");
    orv::testing_hooks::reset_dos_state();
    orv::dos::clear_last_error();
  }

  // Host paths of drive C:, D: and the Windows directory.
  std::string c(std::string_view relative = "") const { return relative.empty() ? temp_.at("c") : temp_.at("c/" + std::string(relative)); }
  std::string d(std::string_view relative = "") const { return relative.empty() ? temp_.at("d") : temp_.at("d/" + std::string(relative)); }
  std::string win(std::string_view relative = "") const { return relative.empty() ? c("WINDOWS") : c("WINDOWS/" + std::string(relative)); }

  TempDir temp_;
  std::unique_ptr<ScopedEnv> windows_;
  std::unique_ptr<ScopedEnv> drives_;
};

}  // namespace orv::testing
