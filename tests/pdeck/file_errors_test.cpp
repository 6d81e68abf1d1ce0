// Message boxes by exact text: the file-error loops, the full disk, the overwrite question and
// the resource check.
#include <platform/testing/kernel_hooks.h>

#include <cerrno>
#include <fstream>

#include "app/ui/messages.h"
#include "pdeck_fixture.h"

namespace orv::pdeck::testing {
namespace {

using ui::DosFile;

// Drives the file functions in ui and compares each box by exact text, caption and style. Faults
// are set beneath the real file calls, and the answer to a box is queued beforehand because the
// box appears inside the call under test. Abort, Retry and Ignore decide whether the function
// gives up, repeats the operation or reports success; after an abort in ReadBlock or a full disk
// in WriteBlock, the DosFile's handle is HFILE_ERROR.
class FileErrorsTest : public PdeckTest {
 protected:
  std::string dos(const std::string& relative) const { return orv::dos::to_dos_path(temp_.at(relative)); }
};

TEST_F(FileErrorsTest, EachFileConditionHasItsTextUnderInOutError) {
  struct Case {
    int error_number;
    const char* text;
  };
  // Each row pairs an error number with its own text. ENODEV stands for the errors without one and
  // gets the "unknown" wording, and the text for EMFILE names no file.
  const Case cases[] = {
      {ENOENT, "File LIST.PGM could not be found."},
      {EACCES, "File LIST.PGM is used by another application or the disk is write protected."},
      {EMFILE, "Too many open files. Check the entry FILES= in your CONFIG.SYS file."},
      {EIO, "An error occured reading file LIST.PGM."},
      {ENODEV, "An unknown I/ O  error occured accessing file LIST.PGM."},
  };
  // The file exists, so each failure in the loop can only come from the fault that was set.
  std::ofstream(temp_.at("LIST.PGM")) << "x";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    boxes_.clear();
    orv::testing_hooks::set_file_fault({orv::testing_hooks::FileOperation::open, c.error_number, 0, 1});
    DosFile f{dos("LIST.PGM")};
    // Abort ends the retry loop, which makes OpenForRead return false after a single box.
    boxes_.answer_next(IDABORT);
    EXPECT_FALSE(ui::OpenForRead(f));
    ASSERT_EQ(boxes_.boxes().size(), 1u);
    EXPECT_EQ(boxes_.boxes()[0].text, c.text);
    EXPECT_EQ(boxes_.boxes()[0].caption, "In/ Out Error");
    EXPECT_EQ(boxes_.boxes()[0].style, MB_ABORTRETRYIGNORE | MB_ICONHAND);
    EXPECT_EQ(boxes_.beeps(), std::vector<UINT>{MB_ICONHAND});
    orv::testing_hooks::clear_file_fault();
  }
  // A missing file without any fault: the name as given, without its directory.
  boxes_.clear();
  DosFile missing{dos("nothing.pgm")};
  boxes_.answer_next(IDABORT);
  EXPECT_FALSE(ui::OpenForRead(missing));
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  // The name keeps its lower case here, unlike in the disk-full and overwrite texts.
  EXPECT_EQ(boxes_.boxes()[0].text, "File nothing.pgm could not be found.");
}

TEST_F(FileErrorsTest, RetryRepeatsTheOperationAndIgnoreGoesOnAsIfItWorked) {
  std::ofstream(temp_.at("LIST.PGM")) << "0123456789";
  DosFile f{dos("LIST.PGM")};
  // Two refusals: Retry after the first, and the second try succeeds.
  orv::testing_hooks::set_file_fault({orv::testing_hooks::FileOperation::open, EACCES, 0, 1});
  boxes_.answer_next(IDRETRY);
  EXPECT_TRUE(ui::OpenForRead(f));
  // A single box shows that the repeat happened inside the same OpenForRead call and that the
  // second attempt went through.
  EXPECT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_NE(f.handle, HFILE_ERROR);
  // A read fault answered with Ignore delivers zeros in place of the data.
  orv::testing_hooks::set_file_fault({orv::testing_hooks::FileOperation::read, EIO, 0, 1});
  // Filled with letters so that the zeros found later must have been put there by ReadBlock.
  char buffer[4] = {'a', 'b', 'c', 'd'};
  UINT got = 0;
  boxes_.answer_next(IDIGNORE);
  EXPECT_TRUE(ui::ReadBlock(f, buffer, 4, got));
  EXPECT_EQ(std::string(buffer, 4), std::string(4, '\0'));
  EXPECT_EQ(boxes_.boxes().back().text, "An error occured reading file LIST.PGM.");
  // Abort closes the file.
  orv::testing_hooks::set_file_fault({orv::testing_hooks::FileOperation::read, EIO, 0, 1});
  boxes_.answer_next(IDABORT);
  EXPECT_FALSE(ui::ReadBlock(f, buffer, 4, got));
  EXPECT_EQ(f.handle, HFILE_ERROR);
}

TEST_F(FileErrorsTest, AFullDiskIsReportedWithTheDriveAndTheUpperCasedNameAndNoRetry) {
  DosFile f{dos("songs.pgm")};
  // Opened before the fault is set, so the failure belongs to the write alone.
  ASSERT_TRUE(ui::OpenForWrite(f));
  orv::testing_hooks::set_file_fault({orv::testing_hooks::FileOperation::write, ENOSPC, 40, -1});
  const std::string data(100, 'x');
  EXPECT_FALSE(ui::WriteBlock(f, data.data(), 100));
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].text, "Insufficient space on drive C: for writing file SONGS.PGM!");
  EXPECT_EQ(boxes_.boxes()[0].caption, "Drive Full");
  // Only an OK button: a full disk offers no retry, and WriteBlock gives up at once.
  EXPECT_EQ(boxes_.boxes()[0].style, MB_OK | MB_ICONHAND);
  EXPECT_EQ(f.handle, HFILE_ERROR);
}

TEST_F(FileErrorsTest, OverwriteIsAskedOnlyForAnExistingFile) {
  // True means the user refused and the file must be left alone. A new file therefore gives false
  // without a question, Yes gives false and No gives true.
  EXPECT_FALSE(ui::AskOverwrite(nullptr, dos("new.pgm")));
  EXPECT_TRUE(boxes_.boxes().empty());
  std::ofstream(temp_.at("old.pgm")) << "x";
  boxes_.answer_next(IDYES);
  EXPECT_FALSE(ui::AskOverwrite(nullptr, dos("old.pgm")));
  boxes_.answer_next(IDNO);
  EXPECT_TRUE(ui::AskOverwrite(nullptr, dos("old.pgm")));
  ASSERT_EQ(boxes_.boxes().size(), 2u);
  EXPECT_EQ(boxes_.boxes()[0].text, "File OLD.PGM exists. Do you want to overwrite?");
  EXPECT_EQ(boxes_.boxes()[0].caption, "File Exists.");
  EXPECT_EQ(boxes_.boxes()[0].style, MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(boxes_.beeps(), (std::vector<UINT>{MB_ICONQUESTION, MB_ICONQUESTION}));
}

TEST_F(FileErrorsTest, TooFewFreeResourcesStopTheProgramBeforeItsWindow) {
  // One below the 15 that passes at the end of this test.
  orv::testing_hooks::set_free_system_resources(14);
  EXPECT_EQ(run_pdeck(instance_), 0);
  // Lifted before the checks, so a failed assertion cannot leave the low figure in force for later
  // tests.
  orv::testing_hooks::set_free_system_resources(std::nullopt);
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].text,
            "Not enough free system resources for opening this window. Please close other windows and try again.");
  EXPECT_EQ(boxes_.boxes()[0].caption, "Out Of System Resources");
  // The check runs before the main window exists, so the box has no owner.
  EXPECT_EQ(boxes_.boxes()[0].owner, nullptr);
  EXPECT_EQ(FindWindow("Orv_MediaWindow", nullptr), nullptr);
  orv::testing_hooks::set_free_system_resources(15);
  // The limit is inclusive: exactly 15 free is enough when 15 is asked for.
  EXPECT_TRUE(ui::CheckResources(nullptr, 15));
}

TEST(MessageFormat, FollowsThePrintfRulesOfTheMessageTexts) {
  // %li prints the full 32-bit value, so 100000 survives.
  EXPECT_EQ(ui::FormatMessage("Numer must be between %li and %li!", {std::int32_t{-5}, std::int32_t{100000}}),
            "Numer must be between -5 and 100000!");
  // %i keeps only the low 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(ui::FormatMessage("Track %i: %s", {std::int32_t{70000}, std::string("Bass")}), "Track 4464: Bass");
  // A doubled percent sign gives one, and a placeholder without an argument gives nothing.
  EXPECT_EQ(ui::FormatMessage("100%% %s", {}), "100% ");
}

}  // namespace
}  // namespace orv::pdeck::testing
