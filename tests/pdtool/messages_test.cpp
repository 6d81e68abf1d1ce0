// How a library's message box reaches pdtool's user: its text once, in place of pdtool's own
// reason, after the path and before the feature the file was refused for.
#include <gtest/gtest.h>
#include <platform/testing/hooks.h>
#include <platform/user.h>

#include "cli.h"

namespace {

class PdtoolMessages : public ::testing::Test {
 protected:
  void SetUp() override { pdtool::install_message_boxes(); }
  void TearDown() override {
    pdtool::take_message_box_text();
    orv::testing_hooks::set_message_box_handler({});
  }
};

TEST_F(PdtoolMessages, TheLastBoxStandsForTheReasonOnceAndTheFeatureFollows) {
  // A box asking a question is answered with its default button, as nobody is there to click.
  EXPECT_EQ(MessageBox(nullptr, "first", "Library", MB_YESNO | MB_DEFBUTTON2), IDNO);
  MessageBox(nullptr, "The Wave file has an unknown file format!", "Library", MB_ICONHAND);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(pdtool::fail_file("in.wav", "cannot be read", "a WAV file with a LIST chunk"), pdtool::kExitFailure);
  EXPECT_EQ(pdtool::fail_file("in.wav", "cannot be read"), pdtool::kExitFailure);  // the box is taken
  pdtool::print_pending_message_boxes();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "pdtool: in.wav: The Wave file has an unknown file format! (a WAV file with a LIST chunk)\n"
            "pdtool: in.wav: cannot be read\n");
}

TEST_F(PdtoolMessages, ABoxNobodyTookIsStillShown) {
  MessageBox(nullptr, "Not enough voices", "Library", MB_ICONHAND);
  ::testing::internal::CaptureStderr();
  pdtool::print_pending_message_boxes();
  pdtool::print_pending_message_boxes();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "pdtool: Not enough voices\n");
}

}  // namespace
