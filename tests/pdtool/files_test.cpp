// What every command does with the files it is given: inputs that are no regular file are refused
// without waiting, "-" writes to standard output, and a failed write names the path and the
// system's reason and leaves nothing under the output's name.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "io.h"
#include "support/pdtool_runner.h"
#include "support/temp_dir.h"

namespace {

using orv::testing::run_command;
using orv::testing::run_pdtool;
using orv::testing::TempDir;
using orv::testing::ToolRun;

// The commands take both the pdtool program and the DEMO.MID song from this folder.
const std::string kBin = ORVANE_BIN_DIR;

// Replaces every occurrence of `from`, matching case, so the "in" of "info" survives when IN is
// replaced. `from` must not be empty: an empty string is found at every position and the loop
// would not end.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a path that itself contains `from` is not
  // replaced again.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Counts overlapping occurrences too, as the search moves on by one character: "aa" is found twice
// in "aaa".
std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Gives bare names without the folder, hidden files included. Their order is not specified, so
// callers compare the list only where one entry is expected, and otherwise just its size.
std::vector<std::string> entries_of(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  return names;
}

// A file that cannot be opened gives an empty string, so comparing with the expected text fails
// for a missing file as well.
std::string contents_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Every command that reads a file, IN standing for it.
const char* const kReaders[] = {
    "song info IN",        "song dump IN",          "song convert IN OUT.mid", "song play IN",
    "song render IN -o OUT.wav", "song names --names-file IN", "wave info IN", "wave play IN",
    "picture info IN",     "picture convert IN OUT.png", "flic info IN",    "flic frames IN f%d.png",
    "wtb info IN",         "wtb build --from-sf2 IN OUT.WTB",
};

// Runs the 14 readers on three inputs each, 42 commands in all.
TEST(PdtoolFiles, ADirectoryOrAFifoIsRefusedOnceAndNothingWaits) {
  TempDir dir;
  const std::string fifo = dir.at("fifo");
  // The owner may read and write the FIFO, so a refusal cannot come from its permissions.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // /dev/null would open and read as an empty file, so it is refused only if the kind of file is
  // checked.
  const struct {
    std::string path;
    std::string says;
  } inputs[] = {{dir.path(), "is a directory"}, {fifo, "not a regular file"}, {"/dev/null", "not a regular file"}};
  for (const auto& input : inputs) {
    for (const char* reader : kReaders) {
      // The quotes are for the shell and do not reach pdtool, so the message below has the path
      // without them.
      const std::string arguments = replaced(reader, "IN", "'" + input.path + "'");
      SCOPED_TRACE(arguments);
      // The FIFO has no writer: a command that opened it to read would wait for ever.
      const ToolRun run = run_command("cd '" + dir.path() + "' && timeout 20 " + kBin + "/pdtool " + arguments +
                                      " 2>&1");
      // `timeout` exits with 124 when it has to end the program, so a command that waits fails
      // here instead of hanging the tests.
      EXPECT_EQ(run.status, 1);
      // Comparing the whole output proves that the message comes once and nothing else is printed.
      EXPECT_EQ(run.out, "pdtool: " + input.path + ": " + input.says + "\n");
    }
  }
  // The commands ran inside this folder with relative output names such as OUT.mid, so a file
  // begun by one of them would be listed here.
  EXPECT_EQ(entries_of(dir.path()), std::vector<std::string>{"fifo"});  // and no output was begun
}

TEST(PdtoolFiles, AMissingOrUnreadableInputGivesTheSystemsReason) {
  TempDir dir;
  const ToolRun missing = run_pdtool("song info " + dir.at("none.mid"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "pdtool: " + dir.at("none.mid") + ": No such file or directory\n");
  if (geteuid() != 0) {  // root reads every file
    // The unnamed stream is closed at the end of the statement, so the text is in the file before
    // its permissions are taken away.
    std::ofstream(dir.at("locked.mid")) << "MThd";
    ASSERT_EQ(chmod(dir.at("locked.mid").c_str(), 0), 0);
    const ToolRun locked = run_pdtool("wtb info " + dir.at("locked.mid"));
    EXPECT_EQ(locked.status, 1);
    EXPECT_EQ(locked.out, "pdtool: " + dir.at("locked.mid") + ": Permission denied\n");
  }
}

TEST(PdtoolFiles, DashWritesTheOutputToStandardOutput) {
  TempDir dir;
  const struct {
    std::string arguments;
    std::string signature;  // what the file starts with
    std::string file;       // the same output written to a file
  } rows[] = {
      {"song convert " + kBin + "/DEMO.MID -", "MThd", "song convert " + kBin + "/DEMO.MID OUT"},
      {"song render " + kBin + "/DEMO.MID -o -", "RIFF", "song render " + kBin + "/DEMO.MID -o OUT"},
      {"wtb build -", "Z&QWTB", "wtb build OUT"},
  };
  // Makes each output twice, once through the pipe and once into a file, and expects the same
  // bytes.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.arguments);
    // No 2>&1 here, since the output is compared byte for byte. Running in the empty folder makes
    // a file literally named "-" show up in the listing below.
    const ToolRun piped = run_command("cd '" + dir.path() + "' && " + kBin + "/pdtool " + row.arguments);
    ASSERT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out.substr(0, row.signature.size()), row.signature);
    const std::string file = dir.at("out");
    ASSERT_EQ(run_pdtool(replaced(row.file, "OUT", file)).status, 0);
    EXPECT_EQ(piped.out, contents_of(file));
    // Nothing but what was asked for is left behind.
    EXPECT_EQ(entries_of(dir.path()), std::vector<std::string>{"out"});
    // The next row has to start with an empty folder for its own listing to hold.
    std::filesystem::remove(file);
  }
}

TEST(PdtoolFiles, AFullDiskIsReportedWithThePathAndTheReason) {
  // /dev/full can be opened, but each write to it fails for lack of space, so the expected words
  // are "cannot write" and not "cannot create".
  const char* const writers[] = {
      "wtb build /dev/full",
      "song convert DEMO /dev/full",
      "song render DEMO -o /dev/full",
      "song dump DEMO > /dev/full",  // standard output itself
  };
  for (const char* writer : writers) {
    const std::string arguments = replaced(writer, "DEMO", kBin + "/DEMO.MID");
    SCOPED_TRACE(arguments);
    // The shell handles redirections from left to right. With 2>&1 first, standard error already
    // points at the captured output when "> /dev/full" moves standard output away; at the end of
    // the line it would send the message to /dev/full too.
    const ToolRun run = run_command(kBin + "/pdtool 2>&1 " + arguments);
    EXPECT_EQ(run.status, 1);
    // Behind a ">" the shell opens the file, so pdtool knows no path and can only name the stream.
    const std::string named = arguments.find('>') != std::string::npos ? "standard output" : "/dev/full";
    EXPECT_EQ(run.out, "pdtool: cannot write " + named + ": No space left on device\n");
  }
}

// A MIDI log or wave capture that cannot be written must not let the play end as a success.
TEST(PdtoolFiles, ADeviceFileThatCannotBeWrittenFailsThePlay) {
  const struct {
    const char* environment;
    const char* arguments;
  } rows[] = {
      {"ORVANE_MIDI_OUT=log:/dev/full", "--manual-clock song play DEMO --seconds 2"},
      {"ORVANE_WAVE_OUT=capture:/dev/full", "--manual-clock song play DEMO --synth --seconds 2"},
  };
  for (const auto& row : rows) {
    const std::string arguments = replaced(row.arguments, "DEMO", kBin + "/DEMO.MID");
    SCOPED_TRACE(std::string(row.environment) + " " + arguments);
    // An assignment in front of the command sets the variable for that one run only.
    const ToolRun run = run_command(std::string(row.environment) + " " + kBin + "/pdtool " + arguments + " 2>&1");
    EXPECT_EQ(run.status, 1);
    // Only searched for, unlike the exact comparisons above, so other lines printed during the
    // play do not matter.
    EXPECT_NE(run.out.find("cannot write /dev/full: No space left on device"), std::string::npos) << run.out;
  }
}

TEST(PdtoolFiles, AWriteFailingHalfWayLeavesTheOldFileAndNoTemporary) {
  TempDir dir;
  // A file size limit makes the write fail part of the way through, as a full disk would.
  const char* const writers[] = {"wtb build OUT", "song render DEMO -o OUT", "song convert DEMO OUT"};
  for (const char* writer : writers) {
    const std::string out = dir.at("out");
    // Truncates and rewrites the file on each pass, so every writer meets the same old content.
    std::ofstream(out) << "old";
    const std::string arguments = replaced(replaced(writer, "DEMO", kBin + "/DEMO.MID"), "OUT", out);
    SCOPED_TRACE(arguments);
    // Passing the file size limit normally kills a process with SIGXFSZ. The empty trap ignores
    // the signal, pdtool inherits that, and its write fails with "File too large" instead. The
    // limit of one block holds only in this shell and its children; each output must be larger
    // than that for the test to mean anything.
    const ToolRun run = run_command("trap '' XFSZ; ulimit -f 1; " + kBin + "/pdtool " + arguments + " 2>&1");
    EXPECT_EQ(run.status, 1);
    // The message has the name the user gave, not that of the temporary.
    EXPECT_EQ(run.out, "pdtool: cannot write " + out + ": File too large\n");
    EXPECT_EQ(contents_of(out), "old");
    EXPECT_EQ(entries_of(dir.path()), std::vector<std::string>{"out"}) << "a temporary is left beside " << out;
  }
}

TEST(PdtoolFiles, AnOutputThatCannotBeCreatedSaysWhy) {
  TempDir dir;
  const ToolRun run = run_pdtool("song convert " + kBin + "/DEMO.MID " + dir.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "pdtool: cannot create " + dir.path() + ": Is a directory\n");
  // Missing parent folders are not made for an output.
  const ToolRun nowhere = run_pdtool("wtb build " + dir.at("no/such/folder/x.wtb"));
  EXPECT_EQ(nowhere.status, 1);
  EXPECT_EQ(nowhere.out, "pdtool: cannot create " + dir.at("no/such/folder/x.wtb") + ": No such file or directory\n");
}

TEST(PdtoolFiles, ALibrarysMessageIsShownOnceWithThePath) {
  TempDir dir;
  std::ofstream(dir.at("bad.wtb")) << "not a wavetable at all";
  const ToolRun run = run_pdtool("song render " + kBin + "/DEMO.MID -o " + dir.at("x.wav") + " --wavetable " +
                                 dir.at("bad.wtb"));
  EXPECT_EQ(run.status, 1);
  // The library's own words, once, after the path; no second line of pdtool's.
  EXPECT_EQ(count_of(run.out, "\n"), 1u) << run.out;
  // Searching backwards from position 0 can match only there, so this tests how the output begins.
  EXPECT_EQ(run.out.rfind("pdtool: " + dir.at("bad.wtb") + ": ", 0), 0u) << run.out;
  EXPECT_EQ(run.out.find("cannot load the wavetable"), std::string::npos) << run.out;
}

TEST(PdtoolFiles, ReadingIsBoundedAndAnAbandonedOutputLeavesNothing) {
  TempDir dir;
  const std::string file = dir.at("four");
  std::ofstream(file) << "four";
  ::testing::internal::CaptureStderr();
  // The limit is inclusive: four bytes are refused with a limit of 3 and read with a limit of 4.
  EXPECT_FALSE(pdtool::read_input(file, 3).has_value());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "pdtool: " + file + ": larger than the 3 bytes pdtool reads\n");
  EXPECT_EQ(pdtool::read_input(file, 4), (std::vector<std::uint8_t>{'f', 'o', 'u', 'r'}));

  {
    // Neither output is completed in this block, so both are abandoned when their destructors run
    // at its end.
    auto out = pdtool::Output::create(dir.at("written"));
    ASSERT_TRUE(out.has_value());
    EXPECT_TRUE(out->write(std::vector<std::uint8_t>(100, 1)));
    auto staged = pdtool::StagedOutput::create(dir.at("staged"));
    ASSERT_TRUE(staged.has_value());
    // A staged output is filled through its path, as by a library that opens the file itself.
    std::ofstream(staged->path()) << "what a library wrote";
    EXPECT_EQ(entries_of(dir.path()).size(), 3u);  // the input and two temporaries
  }
  // Neither the temporaries nor the names "written" and "staged" are left.
  EXPECT_EQ(entries_of(dir.path()), std::vector<std::string>{"four"});
}

}  // namespace
