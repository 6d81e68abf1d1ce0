// The directory dialog: the tree from the root, Enter in the list, the result with its backslash.
#include "app/dialogs/dir_dialog.h"
#include "dialogs_fixture.h"

namespace orv::pdeck::testing {
namespace {

using dialogs::DirDialog;
using Strings = std::vector<std::string>;

class DirDialogTest : public DialogsFixture {
 protected:
  // May be called more than once in a test: the program is started only the first time, and the
  // previous dialog is deleted, which ends any reference an earlier call returned.
  DirDialog& open(const std::string& path, std::uint8_t flags = 1) {
    if (!app_) start();
    close();
    dialog_ = new DirDialog(&window(), path, 0, flags, 5);
    EXPECT_TRUE(dialog_->Create());
    run();
    return *dialog_;
  }
  HWND hd() const { return dialog_->HWindow; }
  // The window goes before the object that serves it. Clearing the pointer lets open() and
  // TearDown() both call this without a second delete.
  void close() {
    if (dialog_ != nullptr && dialog_->HWindow != nullptr) DestroyWindow(dialog_->HWindow);
    delete dialog_;
    dialog_ = nullptr;
  }
  // The dialog is a child of the main window, which the base TearDown destroys, so it has to be
  // closed first.
  void TearDown() override {
    close();
    DialogsFixture::TearDown();
  }
  DirDialog* dialog_ = nullptr;
};

TEST_F(DirDialogTest, TheRootIsDrawnAsTheCurrentDirectoryAboveItsSubdirectories) {
  open("c:\\");
  const Strings labels = items(hd(), 102, true);
  ASSERT_GE(labels.size(), 3u);
  EXPECT_EQ(labels[0], "@T@BDR_DIRCUROPEN@T C:\\");
  // The folder behind drive D: lies inside the one behind C:, so it also appears here as a
  // subdirectory. Each level is indented by two more spaces.
  EXPECT_EQ(labels[1], "@T  @BDR_DIRCLOSED@T d");
  EXPECT_EQ(selection(hd(), 102), 0);
}

TEST_F(DirDialogTest, APathWithATrailingBackslashShowsTheSameAndTheResultEndsWithOne) {
  open("c:\\music\\jazz");
  // Copied out as strings, since the next open() deletes this dialog.
  const Strings without = items(hd(), 102, true);
  DirDialog& d = open("c:\\music\\jazz\\");
  EXPECT_EQ(items(hd(), 102, true), without);
  EXPECT_EQ(without, (Strings{"@T@BDR_DIROPEN@T C:\\", "@T  @BDR_DIROPEN@T MUSIC", "@T    @BDR_DIRCUROPEN@T JAZZ",
                              "@T      @BDR_DIRCLOSED@T live"}));
  // Enter in the list enters the selected folder; OK from elsewhere ends with the path.
  SendDlgItemMessage(hd(), 102, LB_SETCURSEL, 3, 0);
  ok_from(hd(), 102);
  EXPECT_EQ(d.EndCode, 0);
  EXPECT_EQ(d.CurrentDir, "C:\\MUSIC\\JAZZ\\live");
  // The same IDOK command as before; only the focus differs. Now it ends the dialog, and the
  // result is in lower case with a closing backslash.
  ok_from(hd(), IDOK);
  EXPECT_EQ(d.EndCode, IDOK);
  EXPECT_EQ(d.CurrentDir, "c:\\music\\jazz\\live\\");
}

TEST_F(DirDialogTest, TheHelpButtonShowsOnlyWithItsFlagAndTheTitleIsEmptyForCaptionZero) {
  open("c:\\music", 0);
  EXPECT_EQ(GetWindowLong(GetDlgItem(hd(), 998), GWL_STYLE) & WS_VISIBLE, 0);
  EXPECT_EQ(text_of(hd(), 0), "");
  // Filled with a letter first, so a call that left the buffer untouched would fail the
  // comparison.
  char title[32] = {'x'};
  GetWindowText(hd(), title, sizeof title);
  EXPECT_STREQ(title, "");
}

}  // namespace
}  // namespace orv::pdeck::testing
