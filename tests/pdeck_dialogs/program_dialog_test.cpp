// The Edit Program dialog driven in place: adding, the seeded random order, deleting, drops,
// device tracks, a file that is no program; and the main window loading a program to play it.
#include <platform/input.h>

#include <random>

#include "app/kinds.h"
#include "app/program/program_dialog.h"
#include "dialogs_fixture.h"

namespace orv::pdeck::testing {
namespace {

using program::ProgramDialog;
using program::ProgramDialogData;
using Strings = std::vector<std::string>;

// Runs the Edit Program dialog on a live main window, works its controls through notifications and
// reads the outcome back from its list boxes. open() starts the window, fills data_ and creates
// the dialog; the tests then reach the controls through hd() and the program, as the list holds
// it, through entries(). The dialog writes into data_ and program_ themselves, so both must
// outlive it, and a test reads them again to see what was handed back. The last test makes no
// dialog and loads programs through the main window instead.
class ProgramDialogTest : public DialogsFixture {
 protected:
  // Sets data_ field by field, so a draw function stored before the call is kept. Without devices
  // the source mode is 0, files, and file_type 1 picks "*.mid", counting the filter's parts from
  // 0. With devices the mode is 1 and the sources are track_count tracks.
  ProgramDialog& open(program::Program initial = {}, Strings devices = {}, int kind = KindNone) {
    start();
    program_ = std::move(initial);
    data_.program = &program_;
    data_.program_directory = &program_dir_;
    data_.source_directory = "C:\\MUSIC";
    data_.media_filter = "*.wav|*.mid|*.*";
    data_.file_type = 1;
    data_.device_names = devices;
    data_.device_labels = devices;
    data_.kind = kind;
    data_.track_count = 3;
    data_.source_mode = devices.empty() ? 0 : 1;
    dialog_ = new ProgramDialog(&window(), data_);
    EXPECT_TRUE(dialog_->Create());
    run();
    return *dialog_;
  }
  HWND hd() const { return dialog_->HWindow; }
  Strings entries() const { return items(hd(), program::kProgramList); }
  // The window goes before the object behind it, and both before the base class clears up. Either
  // can be missing: the main window test makes no dialog, and the device test destroys the window
  // itself.
  void TearDown() override {
    if (dialog_ != nullptr && dialog_->HWindow != nullptr) DestroyWindow(dialog_->HWindow);
    delete dialog_;
    DialogsFixture::TearDown();
  }
  program::Program program_;
  std::string program_dir_ = "C:\\MUSIC\\";
  ProgramDialogData data_;
  ProgramDialog* dialog_ = nullptr;
};

// The starting entry without a caret never reaches the list, which leaves one. Adding index 2,
// song1.mid, puts it in front of that one, and All then appends the four sources: 2 + 4 = 6, with
// SONG9.MID at index 2.
TEST_F(ProgramDialogTest, SourcesAreAddedBeforeTheSelectedEntryInUpperCase) {
  open({"FILE^C:\\A.WAV", "no caret is dropped"});
  EXPECT_EQ(data_.source_directory, "c:\\music\\");
  EXPECT_EQ(items(hd(), 101), (Strings{"SONG9.MID", "longname.mid", "song1.mid", "song10.mid"}));
  EXPECT_EQ(entries(), Strings{"FILE^C:\\A.WAV"});
  EXPECT_EQ(items(hd(), 108, true), Strings{"@BMCI_FILE@T A.WAV"});
  SendDlgItemMessage(hd(), 101, LB_SETCURSEL, 2, 0);
  notify(hd(), 104, BN_CLICKED);
  EXPECT_EQ(entries(), (Strings{"FILE^C:\\MUSIC\\SONG1.MID", "FILE^C:\\A.WAV"}));
  // All, with nothing selected: at the end, in source order, then the first entry selected.
  SendDlgItemMessage(hd(), 108, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  notify(hd(), 103, BN_CLICKED);
  EXPECT_EQ(entries().size(), 6u);
  EXPECT_EQ(entries()[2], "FILE^C:\\MUSIC\\SONG9.MID");
  EXPECT_EQ(selection(hd(), 108), 0);
  // OK hands the entries back with the file type and source mode.
  SendDlgItemMessage(hd(), 115, CB_SETCURSEL, 2, 0);
  ok_from(hd(), IDOK);
  EXPECT_EQ(program_.size(), 6u);
  EXPECT_EQ(data_.file_type, 2);
  EXPECT_EQ(data_.source_mode, 0);
}

TEST_F(ProgramDialogTest, RandomAddsEachSourceOnceInTheSeededOrder) {
  // Must be set before open(), which hands data_ to the dialog. A second generator with the same
  // seed repeats the draws below, so the expected order comes from RandomOrder itself and not from
  // fixed numbers.
  std::mt19937 gen(42);
  data_.draw = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen); };
  open();
  notify(hd(), 102, BN_CLICKED);
  Strings got = entries();
  std::mt19937 again(42);
  const std::vector<int> order =
      program::RandomOrder(4, [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(again); });
  const Strings sources = items(hd(), 101);
  Strings expected;
  for (int i : order) expected.push_back(dialogs::Upper("FILE^C:\\MUSIC\\" + sources[static_cast<std::size_t>(i)]));
  EXPECT_EQ(got, expected);
  // std::unique finds only neighbouring duplicates, hence the sort; got has to be compared with
  // the expected order before this.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(std::unique(got.begin(), got.end()), got.end());
}

// With index 1 of three deleted, C^3 moves up to 1 and is selected. The double click deletes that
// one too, and as no entry is left at 1 the selection falls back to 0. Emptying the list leaves no
// selection and disables the buttons that need an entry.
TEST_F(ProgramDialogTest, DeletingSelectsTheEntryNowInItsPlaceOrTheLast) {
  open({"A^1", "B^2", "C^3"});
  SendDlgItemMessage(hd(), 108, LB_SETCURSEL, 1, 0);
  notify(hd(), 106, BN_CLICKED);
  EXPECT_EQ(entries(), (Strings{"A^1", "C^3"}));
  EXPECT_EQ(selection(hd(), 108), 1);
  notify(hd(), 108, LBN_DBLCLK);
  EXPECT_EQ(selection(hd(), 108), 0);
  notify(hd(), 106, BN_CLICKED);
  EXPECT_TRUE(entries().empty());
  EXPECT_EQ(selection(hd(), 108), LB_ERR);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hd(), 109)));  // nothing to save
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hd(), 106)));
}

// No entry is selected by hand, so the drop goes after the first, which is selected from the
// start. Dropped names keep their case and are not held to the "*.mid" filter: even readme, with
// no extension, goes in. The last file dropped ends up selected.
TEST_F(ProgramDialogTest, DroppedFilesGoAfterTheSelectedEntryInDropOrder) {
  open({"A^1", "B^2"});
  ShowWindow(hd(), SW_SHOW);
  run();
  RECT r{};
  GetWindowRect(GetDlgItem(hd(), 108), &r);
  orv::input::drop_files({r.left + 5, r.top + 5}, {"C:\\MUSIC\\a.wav", "C:\\MUSIC\\readme"});
  run();
  EXPECT_EQ(entries(), (Strings{"A^1", "file^C:\\MUSIC\\a.wav", "file^C:\\MUSIC\\readme", "B^2"}));
  EXPECT_EQ(selection(hd(), 108), 2);
}

TEST_F(ProgramDialogTest, DeviceModeListsTheTracksOfTheOpenCd) {
  // Counted before open(), so that the labels of both owner-drawn lists have to be gone again at
  // the end.
  const int labels_before = dialogs::LabelsAlive();
  open({}, {"cdaudio", "vcr"}, MCI_DEVTYPE_CD_AUDIO);
  EXPECT_FALSE(IsDlgButtonChecked(hd(), 111));
  EXPECT_EQ(dialog_->HelpContext, 15u);
  EXPECT_EQ(text_of(hd(), 131), "&Tracks:");
  EXPECT_EQ(items(hd(), 115, true), (Strings{"@Bcdaudio@T cdaudio", "@Bvcr@T vcr"}));
  EXPECT_EQ(items(hd(), 101), (Strings{"Track 1", "Track 2", "Track 3"}));
  // List indexes count from 0 and tracks from 1, so index 1 is "Track 2" and gives "cdaudio^2".
  SendDlgItemMessage(hd(), 101, LB_SETCURSEL, 1, 0);
  notify(hd(), 101, LBN_DBLCLK);
  EXPECT_EQ(entries(), Strings{"cdaudio^2"});
  EXPECT_EQ(items(hd(), 108, true), Strings{"@Bcdaudio@T Track 2"});
  // Back to files: the file list and its texts.
  CheckDlgButton(hd(), 111, 1);
  // CheckDlgButton changes the mark without notifying the dialog, so the click is sent separately.
  notify(hd(), 111, BN_CLICKED);
  EXPECT_EQ(dialog_->HelpContext, 6u);
  EXPECT_EQ(text_of(hd(), 114), "File&type:");
  EXPECT_EQ(items(hd(), 101).size(), 4u);
  // Closing frees the labels of the program and of the combo box.
  DestroyWindow(hd());
  EXPECT_EQ(dialogs::LabelsAlive(), labels_before);
}

TEST_F(ProgramDialogTest, TheMainWindowLoadsAProgramAndStartsIt) {
  temp_.write("music/two.pgm", program::EncodeProgram({"FILE^C:\\MUSIC\\SONG1.MID", "cdaudio^2"}));
  temp_.write("music/song.pgm", "MThd");
  MediaWindow& w = start();
  int stops = 0, starts = 0;
  w.RespondToCommand(111, [&](framework::TMessage&) { ++stops; });
  w.RespondTo(PD_PLAYNEXT, [&](framework::TMessage&) { ++starts; });
  w.Program = {"KEEP^1"};
  EXPECT_FALSE(w.LoadProgram("C:\\MUSIC\\song.pgm", true));
  EXPECT_EQ(w.Program, program::Program{"KEEP^1"});
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].text, "File song.pgm is not a valid Orvane Program file.");
  // A value other than 0, so that the check below proves the load resets it.
  w.ProgramIndex = 5;
  EXPECT_TRUE(w.LoadProgram("C:\\MUSIC\\two.pgm", true));
  run();
  EXPECT_EQ(w.Program, (program::Program{"FILE^C:\\MUSIC\\SONG1.MID", "cdaudio^2"}));
  EXPECT_EQ(w.settings.play_mode, 1);
  EXPECT_EQ(w.ProgramIndex, 0);
  // The counters run over both loads: the two stops include the refused file's call, while the one
  // start shows that only a good program is played.
  EXPECT_EQ(stops, 2);
  EXPECT_EQ(starts, 1);
  finish();
}

}  // namespace
}  // namespace orv::pdeck::testing
