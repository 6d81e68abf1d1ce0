/*
 * Checks the answers, the keys and the look of the message box, and the plain MessageBox call when
 * no one can answer it. run_message_box() does not return until a button is chosen, so a test
 * queues its keys first and the box's own loop picks them up; a missing key would leave the test
 * waiting. The screenshot test has to act while the box is open and uses a timer for that.
 */
#include "controls_fixture.h"

#include <filesystem>

#include "controls/message_box.h"
#include "support/message_box_capture.h"

namespace orv::testing {
namespace {

using orv::controls::BoxLook;
using orv::controls::run_message_box;

class MessageBoxTest : public ControlsTest {
 protected:
  // The folder lies beside the binary directory and is created on demand; an existing one is left
  // as it is.
  static std::string artifact(const char* name) {
    std::filesystem::path dir = std::filesystem::path(ORVANE_BIN_DIR).parent_path() / "test-output";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
  }
};

TEST_F(MessageBoxTest, EnterAnswersTheDefaultButtonOfEachSet) {
  struct Row {
    UINT style;
    int expected;
  };
  const Row rows[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_ICONHAND, IDABORT},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNO | MB_DEFBUTTON3, IDYES},  // no third button: the first
      {MB_RETRYCANCEL | MB_ICONEXCLAMATION, IDRETRY},
  };
  // Both looks have to give the same answers, so the whole table runs once for each.
  for (BoxLook look : {BoxLook::plain, BoxLook::bwcc}) {
    for (const Row& r : rows) {
      orv::input::key_press(VK_RETURN);
      EXPECT_EQ(run_message_box(nullptr, "Text", "Caption", r.style, look), r.expected)
          << "style " << r.style << (look == BoxLook::bwcc ? " (look)" : "");
    }
  }
}

TEST_F(MessageBoxTest, EscapeAnswersCancelOrOkAndElseNothing) {
  orv::input::key_press(VK_ESCAPE);
  EXPECT_EQ(run_message_box(nullptr, "t", "c", MB_OKCANCEL, BoxLook::plain), IDCANCEL);
  orv::input::key_press(VK_ESCAPE);
  EXPECT_EQ(run_message_box(nullptr, "t", "c", MB_OK, BoxLook::plain), IDOK);
  // A Yes/No box has no way out but its buttons: Escape is ignored, then N answers No.
  orv::input::key_press(VK_ESCAPE);
  orv::input::key_press('N');
  EXPECT_EQ(run_message_box(nullptr, "t", "c", MB_YESNO, BoxLook::plain), IDNO);
}

TEST_F(MessageBoxTest, LettersAndTabChooseOtherButtons) {
  orv::input::key_press('R');
  EXPECT_EQ(run_message_box(nullptr, "t", "c", MB_ABORTRETRYIGNORE, BoxLook::bwcc), IDRETRY);
  // A letter works alone, as above, and with Alt held, as here.
  orv::input::key_press('I', {VK_MENU});
  EXPECT_EQ(run_message_box(nullptr, "t", "c", MB_ABORTRETRYIGNORE, BoxLook::plain), IDIGNORE);
  // Tab moves the focus from Yes to No, and Enter then answers the focused button, not the one
  // that was the default at the start.
  orv::input::key_press(VK_TAB);
  orv::input::key_press(VK_RETURN);
  EXPECT_EQ(run_message_box(nullptr, "t", "c", MB_YESNOCANCEL, BoxLook::plain), IDNO);
}

TEST_F(MessageBoxTest, OwnerIsEnabledAgainAndTheBoxIsGoneAfterwards) {
  HWND owner = make_parent();
  orv::input::key_press(VK_RETURN);
  EXPECT_EQ(run_message_box(owner, "t", "c", MB_OK, BoxLook::plain), IDOK);
  // An owner left disabled would take no more input once the box is gone.
  EXPECT_TRUE(IsWindowEnabled(owner));
  // Nothing of the box is left.
  EXPECT_EQ(FindWindow(nullptr, "c"), nullptr);
}

TEST_F(MessageBoxTest, HeadlessMessageBoxKeepsTheTestHookAndTheDefaultAnswer) {
  {
    // The capture lasts for this block only, so the call after it runs without the hook.
    MessageBoxCapture capture;
    capture.answer_next(IDRETRY);
    EXPECT_EQ(MessageBox(nullptr, "An error occured reading file X.", "In/ Out Error",
                         MB_ABORTRETRYIGNORE | MB_ICONHAND),
              IDRETRY);
    EXPECT_EQ(capture.boxes().size(), 1u);
  }
  // Headless without the hook: the default button, no box to wait on.
  EXPECT_EQ(MessageBox(nullptr, "t", "c", MB_YESNO | MB_DEFBUTTON2), IDNO);
}

TEST_F(MessageBoxTest, ScreenshotShowsIconTextAndButtons) {
  // Shot from inside the box's loop: a timer takes the picture, then Enter closes it.
  static gdi::Surface shot;
  // The callback is a plain function pointer and cannot capture, which is why shot is static.
  SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT id, DWORD) {
    // The timer repeats until it is killed, and run_until_idle() below could otherwise let it fire
    // again.
    KillTimer(nullptr, id);
    // Lets the box finish painting before the picture is taken.
    orv::input::run_until_idle();
    shot = orv::input::capture_screen();
    orv::input::write_screenshot(artifact("message_box.png"));
    orv::input::key_press(VK_RETURN);
  });
  int answer = run_message_box(nullptr, "Invalid path to Wavetable file!", "Invalid path", MB_OK | MB_ICONHAND,
                               BoxLook::bwcc);
  EXPECT_EQ(answer, IDOK);
  // An empty picture means the timer never ran, and counting its pixels would say nothing.
  ASSERT_GT(shot.width(), 0);
  int red = 0;
  int green = 0;
  for (std::uint32_t p : shot.pixels()) {
    red += p == gdi::xrgb(255, 0, 0);
    green += p == gdi::xrgb(0, 128, 0);
  }
  EXPECT_GT(red, 50);    // the stop icon
  EXPECT_GT(green, 10);  // the OK button's tick
}

}  // namespace
}  // namespace orv::testing
