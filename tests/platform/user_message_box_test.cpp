/*
 * Checks the three routes a MessageBox call can take: a scoped capture that records boxes and
 * answers them, an installed backend function, and a headless fallback that writes to stderr and
 * answers the default button. The first test pins the plain mapping from style bits to default
 * button, and the later ones expect the same answers from the capture and the fallback. The chosen
 * route outlives a single call, so captures are kept in narrow scopes and the backend is set back
 * to null at the end.
 */
#include <gtest/gtest.h>
#include <platform/testing/hooks.h>
#include <platform/user.h>

#include <string>

#include "support/message_box_capture.h"
#include "user/message_box_backend.h"

namespace {

TEST(MessageBoxTest, DefaultButtonIsTheDefButtonOfTheButtonSet) {
  struct Row {
    UINT style;
    int expected;
  };
  // A default-button flag past the last button falls back to the first: MB_YESNO has two buttons,
  // so MB_DEFBUTTON3 gives IDYES, while on the three buttons of MB_YESNOCANCEL it gives IDCANCEL.
  // Icon and modality bits must not change the result.
  const Row rows[] = {
      {MB_OK, IDOK},
      {MB_OK | MB_DEFBUTTON2, IDOK},  // no second button: the first
      {MB_OKCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_ICONHAND, IDABORT},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3 | MB_ICONHAND, IDIGNORE},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDNO},
      {MB_YESNO | MB_DEFBUTTON3, IDYES},
      {MB_RETRYCANCEL | MB_DEFBUTTON2 | MB_SYSTEMMODAL, IDCANCEL},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(orv::user::message_box_default_button(row.style), row.expected) << "style 0x" << std::hex << row.style;
  }
}

TEST(MessageBoxTest, CaptureRecordsBoxesAndBeepsAndAnswersQueuedThenDefault) {
  orv::testing::MessageBoxCapture capture;
  auto owner = reinterpret_cast<HWND>(0x10001);
  // Answers are used first in, first out, one per box. The first two boxes therefore get IDRETRY
  // and IDIGNORE although their style defaults to IDABORT, and the third finds the queue empty and
  // gets its own default, IDNO.
  capture.answer_next(IDRETRY);
  capture.answer_next(IDIGNORE);

  MessageBeep(MB_ICONHAND);
  EXPECT_EQ(MessageBox(owner, "Disk full", "Write Error", MB_ABORTRETRYIGNORE | MB_ICONHAND), IDRETRY);
  EXPECT_EQ(MessageBox(owner, "Disk full", "Write Error", MB_ABORTRETRYIGNORE | MB_ICONHAND), IDIGNORE);
  EXPECT_EQ(MessageBox(nullptr, "Overwrite?", "Save", MB_YESNO | MB_DEFBUTTON2), IDNO);
  // Null text is recorded as an empty string and a null caption as "Error", which boxes()[3]
  // confirms below.
  EXPECT_EQ(MessageBox(nullptr, nullptr, nullptr, MB_OK), IDOK);
  MessageBeep(MB_ICONQUESTION);

  ASSERT_EQ(capture.boxes().size(), 4u);
  EXPECT_EQ(capture.boxes()[0].owner, owner);
  EXPECT_EQ(capture.boxes()[0].text, "Disk full");
  EXPECT_EQ(capture.boxes()[0].caption, "Write Error");
  EXPECT_EQ(capture.boxes()[0].style, MB_ABORTRETRYIGNORE | MB_ICONHAND);
  EXPECT_EQ(capture.boxes()[2].style, MB_YESNO | MB_DEFBUTTON2);
  EXPECT_EQ(capture.boxes()[3].text, "");
  EXPECT_EQ(capture.boxes()[3].caption, "Error");
  EXPECT_EQ(capture.beeps(), (std::vector<UINT>{MB_ICONHAND, MB_ICONQUESTION}));

  capture.answer_next(IDCANCEL);
  capture.clear();  // forgets the queued answer too
  EXPECT_EQ(MessageBox(nullptr, "t", "c", MB_OKCANCEL), IDOK);
  EXPECT_EQ(capture.boxes().size(), 1u);
}

TEST(MessageBoxTest, WithoutAHandlerTheBoxGoesToStderrAndAnswersItsDefault) {
  { orv::testing::MessageBoxCapture capture; }  // its end restores the headless box
  testing::internal::CaptureStderr();
  int answer = MessageBox(nullptr, "File not found", "Open", MB_OKCANCEL | MB_DEFBUTTON2);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_EQ(err, "Open: File not found\n");

  // Not a terminal under the test runner: the beep writes nothing.
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBeep(MB_ICONHAND), TRUE);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

int gui_box(HWND, LPCSTR, LPCSTR, UINT) { return IDRETRY; }

TEST(MessageBoxTest, TheTestHookComesBeforeTheGuiBoxWhichComesBeforeTheHeadlessOne) {
  orv::user::set_message_box_backend(&gui_box);
  {
    orv::testing::MessageBoxCapture capture;
    EXPECT_EQ(MessageBox(nullptr, "t", "c", MB_RETRYCANCEL | MB_DEFBUTTON2), IDCANCEL);
    EXPECT_EQ(capture.boxes().size(), 1u);
  }
  testing::internal::CaptureStderr();
  // The style's default is IDCANCEL, so IDRETRY can only have come from gui_box, and the empty
  // stderr shows that the headless box did not run as well.
  EXPECT_EQ(MessageBox(nullptr, "t", "c", MB_RETRYCANCEL | MB_DEFBUTTON2), IDRETRY);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // The backend stays installed beyond the test body, so without this later tests in the binary
  // would get their answers from gui_box.
  orv::user::set_message_box_backend(nullptr);
}

}  // namespace
