// The file dialog on a fixture folder: the exact lists it shows, the OK paths by focus, typed
// names, patterns and folders, Plus and Minus, deleting, and drive changes.
#include "app/dialogs/file_dialog.h"
#include "app/dialogs/file_types.h"
#include "dialogs_fixture.h"

namespace orv::pdeck::testing {
namespace {

using dialogs::FileDialog;
using Strings = std::vector<std::string>;

constexpr std::uint8_t kOpenFlags = 57;
// Adds the bits 2 and 4 to the open flags (57 + 6 = 63). The tests below show the effect: a name
// that does not exist is accepted.
constexpr std::uint8_t kSaveFlags = 63;

class FileDialogTest : public DialogsFixture {
 protected:
  // Starts a new program on each call, unlike the directory dialog's helper, so a test that opens
  // repeatedly has to close the dialog and finish() in between. `types` holds patterns separated
  // by "|", and `index` picks the one selected at first.
  FileDialog& open(const std::string& path, std::uint8_t flags = kOpenFlags, const std::string& types = "*.mid|*.wav|*.*",
                   std::uint16_t index = 0) {
    start();
    dialog_ = new FileDialog(&window(), path, 153, types, flags, index, 7);
    EXPECT_TRUE(dialog_->Create());
    run();
    return *dialog_;
  }
  HWND hd() const { return dialog_->HWindow; }
  // As a modal run ends: the window goes first, then the object.
  void close_dialog() {
    if (dialog_ != nullptr && dialog_->HWindow != nullptr) DestroyWindow(dialog_->HWindow);
    delete dialog_;
    dialog_ = nullptr;
  }
  // Closes the dialog while its parent, the main window, still exists; the base TearDown destroys
  // that one.
  void TearDown() override {
    close_dialog();
    DialogsFixture::TearDown();
  }
  FileDialog* dialog_ = nullptr;
};

TEST_F(FileDialogTest, ListsAreSortedTypedAndIndentedFromTheFixtureFolder) {
  FileDialog& d = open("c:\\music\\", kOpenFlags, "*.mid|*.xyz|*.wav|*.*");
  EXPECT_EQ(text_of(hd(), 106), "c:\\music");
  EXPECT_EQ(items(hd(), 105), (Strings{"*.mid", "*.wav", "*.*"}));  // *.xyz is not offered
  EXPECT_EQ(items(hd(), 105, true), (Strings{"@BFL_MID@T Midi- files (*.mid)", "@BFL_SMP@T WAV- files (*.wav)",
                                             "@BFL_ALL@T all files (*.*)"}));
  // Sorted ignoring case and by character, not by number: "song10" comes before "SONG9" because
  // '1' is less than '9'. The wave, the program and "readme" do not match *.mid.
  EXPECT_EQ(items(hd(), 101), (Strings{"longname.mid", "song1.mid", "song10.mid", "SONG9.MID"}));
  EXPECT_EQ(items(hd(), 101, true)[3], "@BFL_MID@T SONG9.MID");
  EXPECT_EQ(selection(hd(), 101), 0);
  // The entries hold full paths while the labels show only the last name, indented by depth. The
  // folder .cache is on the disk but not listed.
  EXPECT_EQ(items(hd(), 102), (Strings{"C:\\", "C:\\MUSIC", "C:\\MUSIC\\jazz", "C:\\MUSIC\\rock"}));
  EXPECT_EQ(items(hd(), 102, true), (Strings{"@T@BDR_DIROPEN@T C:\\", "@T  @BDR_DIRCUROPEN@T MUSIC",
                                             "@T    @BDR_DIRCLOSED@T jazz", "@T    @BDR_DIRCLOSED@T rock"}));
  EXPECT_EQ(selection(hd(), 102), 1);
  EXPECT_EQ(items(hd(), 103), (Strings{"C", "D"}));
  EXPECT_EQ(items(hd(), 103, true)[0], "@BDR_HARDDISK@T C: Harddisk");
  EXPECT_EQ(selection(hd(), 103), 0);
  EXPECT_EQ(d.CurrentDir, "C:\\MUSIC");

  // All files: every type's picture, the name without extension under "*.*".
  SendDlgItemMessage(hd(), 105, CB_SETCURSEL, 2, 0);
  notify(hd(), 105, CBN_CLOSEUP);
  EXPECT_EQ(d.TypeIndex, 2);
  EXPECT_EQ(text_of(hd(), 104), "*.*");
  EXPECT_EQ(items(hd(), 101, true),
            (Strings{"@BFL_SMP@T a.wav", "@BFL_PGM@T list.pgm", "@BFL_MID@T longname.mid", "@BFL_ALL@T readme",
                     "@BFL_MID@T song1.mid", "@BFL_MID@T song10.mid", "@BFL_MID@T SONG9.MID"}));
}

TEST_F(FileDialogTest, ATypeIndexBeyondTheOfferedTypesLeavesTheFileListEmpty) {
  // *.xyz is dropped, which leaves *.mid at index 0 as the only type, so index 1 selects nothing
  // and there is no pattern to list files by.
  open("c:\\music\\", kOpenFlags, "*.mid|*.xyz", 1);
  EXPECT_EQ(selection(hd(), 105), CB_ERR);
  EXPECT_TRUE(items(hd(), 101).empty());
}

TEST_F(FileDialogTest, OnlyTheButtonsOfTheFlagsShow) {
  open("c:\\music\\", 0);
  // Reads the control's own style bit, which does not depend on whether its parents are visible.
  auto shown = [&](int id) { return (GetWindowLong(GetDlgItem(hd(), id), GWL_STYLE) & WS_VISIBLE) != 0; };
  for (int id : {992, 993, 994, 998}) EXPECT_FALSE(shown(id)) << id;
  EXPECT_TRUE(shown(1));
  char title[64] = {};
  GetWindowText(hd(), title, sizeof title);
  EXPECT_STREQ(title, "Load Media File");
}

TEST_F(FileDialogTest, OkActsOnTheControlThatHadTheFocus) {
  FileDialog& d = open("c:\\music\\");
  // The directory list: enter the selected folder, the dialog stays.
  SendDlgItemMessage(hd(), 102, LB_SETCURSEL, 2, 0);
  ok_from(hd(), 102);
  EXPECT_EQ(d.EndCode, 0);
  EXPECT_EQ(d.CurrentDir, "C:\\MUSIC\\jazz");
  EXPECT_EQ(items(hd(), 102, true).back(), "@T      @BDR_DIRCLOSED@T live");
  // jazz contains only the folder live, so no file is listed.
  EXPECT_TRUE(items(hd(), 101).empty());
  // Back up through the tree's root entry by a double click.
  SendDlgItemMessage(hd(), 102, LB_SETCURSEL, 1, 0);
  notify(hd(), 102, LBN_DBLCLK);
  EXPECT_EQ(d.CurrentDir, "C:\\MUSIC");
  // The file list: its selected entry is the choice, in lower case with the directory.
  SendDlgItemMessage(hd(), 101, LB_SETCURSEL, 3, 0);
  ok_from(hd(), 101);
  EXPECT_EQ(d.EndCode, IDOK);
  EXPECT_EQ(d.CurrentDir, "c:\\music\\song9.mid");
}

TEST_F(FileDialogTest, TypedPatternsFoldersAndNamesInTheNameField) {
  FileDialog& d = open("c:\\music\\");
  // A name with a wildcard becomes the new filter; the dialog stays open and lists the matches.
  SetDlgItemText(hd(), 104, "*.wav");
  ok_from(hd(), 104);
  EXPECT_EQ(d.EndCode, 0);
  EXPECT_EQ(items(hd(), 101), Strings{"a.wav"});

  SetDlgItemText(hd(), 104, "rock");
  ok_from(hd(), 104);
  EXPECT_EQ(d.EndCode, 0);
  EXPECT_EQ(d.CurrentDir, "C:\\music\\rock");  // the folder's own name, found ignoring case
  EXPECT_EQ(text_of(hd(), 104), "");

  // Relative to the folder just entered: from C:\music\rock, ".." leads to C:\music, where
  // nothing.mid is looked for.
  SetDlgItemText(hd(), 104, "..\\nothing.mid");
  ok_from(hd(), 104);
  EXPECT_EQ(d.EndCode, 0);
  EXPECT_EQ(d.CurrentDir, "C:\\music");  // the typed folder was entered before the name was looked for
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].text, "File nothing.mid not found. Please specify correct filename and drive.");
  EXPECT_EQ(boxes_.boxes()[0].caption, "File Not Found");
  EXPECT_EQ(boxes_.boxes()[0].style, static_cast<UINT>(MB_OK | MB_ICONHAND));
  EXPECT_EQ(GetFocus(), GetDlgItem(hd(), 104));

  // A path on another drive is accepted directly from the name field, because the fixture put
  // other.mid in the root of D:.
  SetDlgItemText(hd(), 104, "d:\\other.mid");
  ok_from(hd(), 104);
  EXPECT_EQ(d.EndCode, IDOK);
  EXPECT_EQ(d.CurrentDir, "d:\\other.mid");
}

TEST_F(FileDialogTest, SavingAddsTheTypesExtensionAndNeedNotFindTheFile) {
  FileDialog& d = open("c:\\music\\*.pgm", kSaveFlags, "*.pgm|*.*");
  // No extension is typed, so ".pgm" is taken from the selected type. The file does not exist, yet
  // no message appears, because the save flags do not ask for it.
  SetDlgItemText(hd(), 104, "myprog");
  ok_from(hd(), 104);
  EXPECT_EQ(d.EndCode, IDOK);
  EXPECT_EQ(d.CurrentDir, "c:\\music\\myprog.pgm");
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(FileDialogTest, PlusAndMinusBuildTheNextNameOfASeries) {
  struct Case {
    std::uint8_t flags;
    const char* typed;
    int button;
    const char* result;  // empty: the dialog stays with `message`
    const char* message;
  };
  // With the open flags the resulting file must exist: song9 leads to song10, but song4 fails as
  // there is no song5. The typed file itself may be missing, as song11 is. "longname" fills the
  // eight characters and leaves no room for a number. With the save flags the stem is shortened
  // instead, longname7 to longnam8, and "take" without a number counts down from zero to take-1.
  const Case cases[] = {
      {kOpenFlags, "song9.mid", 992, "c:\\music\\song10.mid", nullptr},
      {kOpenFlags, "song11.mid", 993, "c:\\music\\song10.mid", nullptr},
      {kOpenFlags, "song2.mid", 993, "c:\\music\\song1.mid", nullptr},
      {kOpenFlags, "longname.mid", 992, "",
       "This file name is too long to append an index! Please shorten file name."},
      {kOpenFlags, "song4.mid", 992, "", "No file with name song and index could be found! Please check the file name."},
      {kSaveFlags, "longname7.pgm", 992, "c:\\music\\longnam8.pgm", nullptr},
      {kSaveFlags, "take", 993, "c:\\music\\take-1.mid", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The message count below is per case, so boxes left from the previous one have to go.
    boxes_.clear();
    FileDialog& d = open("c:\\music\\", c.flags);
    SetDlgItemText(hd(), 104, c.typed);
    notify(hd(), c.button, BN_CLICKED);
    if (c.message == nullptr) {
      // The dialog ends with the button's id rather than IDOK, so the caller can tell Plus and
      // Minus from a plain choice.
      EXPECT_EQ(d.EndCode, c.button);
      EXPECT_EQ(d.CurrentDir, c.result);
    } else {
      EXPECT_EQ(d.EndCode, 0);
      ASSERT_EQ(boxes_.boxes().size(), 1u);
      EXPECT_EQ(boxes_.boxes()[0].text, c.message);
    }
    // The dialog goes before its parent window, and the program is finished before the next open()
    // replaces it.
    close_dialog();
    finish();
  }
}

TEST_F(FileDialogTest, PlusTriesLeadingZerosWhileTheNameFitsEightCharacters) {
  temp_.write("music/take007.wav", "x");
  FileDialog& d = open("c:\\music\\", kOpenFlags, "*.wav");
  // The next number is 7, but neither take7.wav nor take07.wav exists; take007 has seven
  // characters, still fits, and is found.
  SetDlgItemText(hd(), 104, "take6.wav");
  notify(hd(), 992, BN_CLICKED);
  EXPECT_EQ(d.CurrentDir, "c:\\music\\take007.wav");
}

TEST_F(FileDialogTest, DeleteAsksFirstAndDeletesOnlyTheSelectedFile) {
  open("c:\\music\\");
  SendDlgItemMessage(hd(), 101, LB_SETCURSEL, 1, 0);  // song1.mid
  // The answer is set before the click, since the box is shown and answered while the click is
  // being handled.
  boxes_.answer_next(IDNO);
  notify(hd(), 994, BN_CLICKED);
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].text, "Do you want to delete the file song1.mid?");
  EXPECT_EQ(boxes_.boxes()[0].caption, "Delete File");
  EXPECT_EQ(boxes_.boxes()[0].style, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  EXPECT_TRUE(boxes_.beeps().empty());
  EXPECT_TRUE(exists("music/song1.mid"));

  std::filesystem::permissions(temp_.at("music/song1.mid"), std::filesystem::perms::owner_read);
  boxes_.answer_next(IDYES);
  // The selection is not set again: after No it is still on song1.mid.
  notify(hd(), 994, BN_CLICKED);
  EXPECT_FALSE(exists("music/song1.mid"));  // read-only, so its attribute was cleared first
  EXPECT_TRUE(exists("music/song10.mid"));
  EXPECT_EQ(items(hd(), 101), (Strings{"longname.mid", "song10.mid", "SONG9.MID"}));

  // A file gone behind the dialog's back cannot be deleted: the message names it.
  std::filesystem::remove(temp_.at("music/longname.mid"));
  boxes_.clear();
  // The list still shows longname.mid at index 0, as it was last filled before the file was
  // removed.
  SendDlgItemMessage(hd(), 101, LB_SETCURSEL, 0, 0);
  boxes_.answer_next(IDYES);
  notify(hd(), 994, BN_CLICKED);
  // Two boxes: the question first, then the error.
  ASSERT_EQ(boxes_.boxes().size(), 2u);
  EXPECT_EQ(boxes_.boxes()[1].text, "An error occured deleting file longname.mid!");
  EXPECT_EQ(boxes_.boxes()[1].caption, "File Not Erased");
  EXPECT_EQ(boxes_.beeps(), std::vector<UINT>{MB_ICONHAND});
}

TEST_F(FileDialogTest, ADriveIsEnteredAtItsCurrentDirectoryOrNotAtAll) {
  FileDialog& d = open("c:\\music\\");
  SendDlgItemMessage(hd(), 103, CB_SETCURSEL, 1, 0);
  notify(hd(), 103, CBN_CLOSEUP);
  EXPECT_EQ(d.CurrentDir, "D:\\");
  EXPECT_EQ(items(hd(), 101), Strings{"other.mid"});
  EXPECT_EQ(items(hd(), 102, true), Strings{"@T@BDR_DIRCUROPEN@T D:\\"});
  // D: loses its folder: choosing it again goes back to the drive shown.
  SendDlgItemMessage(hd(), 103, CB_SETCURSEL, 0, 0);
  notify(hd(), 103, CBN_CLOSEUP);
  // Each drive remembers its own directory, so coming back from D: leads to C:\music and not to
  // the root.
  EXPECT_EQ(d.CurrentDir, "C:\\music");  // C: kept its current directory
  std::filesystem::remove_all(temp_.at("d"));
  SendDlgItemMessage(hd(), 103, CB_SETCURSEL, 1, 0);
  notify(hd(), 103, CBN_CLOSEUP);
  EXPECT_EQ(d.CurrentDir, "C:\\music");
  // The drive selection has to go back to C: as well, or it would name a drive other than the one
  // whose files are listed.
  EXPECT_EQ(selection(hd(), 103), 0);
}

TEST_F(FileDialogTest, AFolderThatCannotBeEnteredFallsBackToTheWindowsDirectory) {
  FileDialog& d = open("c:\\gone\\*.*");
  // This is the folder the fixture sets as the Windows directory; the missing path is not kept
  // even in part.
  EXPECT_EQ(d.CurrentDir, "C:\\windows");
}

TEST_F(FileDialogTest, OddNamesAreListedAndEveryLabelIsFreedWithItsEntry) {
  // Compared with the count before the dialog rather than with zero, so labels that were already
  // alive do not matter.
  const int before = dialogs::LabelsAlive();
  temp_.write("music/caf\xE9.mid", "x");  // Latin-1, not UTF-8
  std::filesystem::create_symlink(temp_.at("music/missing.mid"), temp_.at("music/broken.mid"));
  // The labels use "@" as their markup sign, so a name containing one checks that the plain entry
  // keeps it unchanged.
  temp_.write("music/a@b.mid", "x");
  open("c:\\music\\");
  const Strings files = items(hd(), 101);
  EXPECT_NE(std::find(files.begin(), files.end(), "caf\xE9.mid"), files.end());
  EXPECT_NE(std::find(files.begin(), files.end(), "a@b.mid"), files.end());
  // A link to nothing is no file to open: it is left out, and the rest are there.
  EXPECT_EQ(std::find(files.begin(), files.end(), "broken.mid"), files.end());
  // The four songs of the fixture plus the two odd names; the broken link is not counted.
  EXPECT_EQ(files.size(), 6u);
  EXPECT_GT(dialogs::LabelsAlive(), before);
  // Destroying the lists is what releases the labels, so the count can be compared only after
  // this.
  close_dialog();
  EXPECT_EQ(dialogs::LabelsAlive(), before);
  finish();
}

TEST(FileTypes, MatchPatternFollowsTheOldRules) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // The less obvious rules: an extension that ends early still matches (X.MI for *.mid), "*." and
  // "*.*" accept a name without a dot, "?" stands for exactly one character, "*" alone runs across
  // the dot, and an empty pattern or an empty name does not match.
  const Case cases[] = {
      {"*.mid", "SONG.MID", true},    {"*.mid", "song.mid", true},  {"*.mid", "X.MI", true},
      {"*.mid", "SONG.WAV", false},   {"*.mid", "README", false},   {"*.*", "README", true},
      {"*.", "README", true},         {"*.*", "a.b", true},         {"SONG?.MID", "SONG1.MID", true},
      {"SONG?.MID", "SONG12.MID", false}, {"*", "ANY.THING", true}, {"", "A", false},
      {"*.*", "", false},             {"A*.MID", "ABC.MID", true},  {"A*.MID", "BC.MID", false},
  };
  for (const Case& c : cases) EXPECT_EQ(dialogs::MatchPattern(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  // A name without an extension gets the general type, while looking up an unknown pattern gives
  // null. That null is how a caller can tell that a type such as *.xyz is not to be offered.
  EXPECT_STREQ(dialogs::TypeOfName("noext")->bitmap, "FL_ALL");
  EXPECT_STREQ(dialogs::TypeOfName("GENMIDI.WTB")->bitmap, "FL_WTB");
  EXPECT_EQ(dialogs::FindFileType("*.XYZ"), nullptr);
  // Fixes the table's size, so adding or removing a type means changing this number too.
  EXPECT_EQ(dialogs::FileTypeTable().size(), 27u);
}

}  // namespace
}  // namespace orv::pdeck::testing
