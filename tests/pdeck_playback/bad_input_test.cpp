// Files that cannot be played, dropped on the panel or named in a program: the engine's own
// message by its exact text, the empty panel, and a player that goes on working.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "media_files.h"

namespace orv::testing::playback {
namespace {

using namespace std::literals;

struct BadFile {
  const char* name;
  bool exists;
  std::string_view content;
  const char* box;  // the one message box, as the session records it
};

const BadFile kBadFiles[] = {
    {"missing.wav", false, ""sv, R"("MCI Error" "An error occured reading file missing.wav." stop OK*)"},
    {"empty.wav", true, ""sv, R"("MCI Error" "The file empty.wav has an unknown file format." stop OK*)"},
    {"short.wav", true, "RIFF\x24\0\0\0WAVEfmt "sv,
     R"("MCI Error" "The file short.wav has an unknown file format." stop OK*)"},
    {"tune.xyz", true, "tune"sv,
     R"("MCI Error" "There is no MCI device linked to file extension .xyz. Please check Drivers in the Control Panel." stop OK*)"},
    {"damaged.mid", true, "MThd\0\0\0\6garbage"sv,
     R"("Error Within Midi File" "An error occured within Midi file. This file is corrupt." stop OK*)"},
    {"damaged.bmp", true, "BMxxxxxxxx"sv, R"("File Error" "An error occured reading image file!" stop OK*)"},
    {"damaged.flc", true, "xxxxxxxxxxxxxxxx"sv, R"("Unknown File Format" "This file is not a valid animation file!" stop OK*)"},
    {"damaged.flm", true, "xxxxxxxxxxxxxxxx"sv, R"("Unknown File Format" "This file is not a valid animation file!" stop OK*)"},
    {"short.flm", true, "Z&QFLM\x40\x01\xC8\x00"sv,
     R"("File Error" "An error occured while reading animation file!" stop OK*)"},
};

TEST(PdeckBadInput, ADroppedFileThatCannotPlayShowsItsEnginesMessageAndTheEmptyPanel) {
  for (const BadFile& bad : kBadFiles) {
    SCOPED_TRACE(bad.name);
    TempDir dir;
    const std::string path = bad.exists ? dir.write(bad.name, bad.content) : dir.at(bad.name);
    const std::string song = dir.write("GOOD.MID", song_bytes(3));
    const ToolRun r = run_pdeck(dir,
                                "boxes boxes.txt\n"
                                "drop 100 100 " + path + "\n"
                                "key Return\n"
                                "windows failed.txt\n"
                                "drop 100 100 " + song + "\n"
                                "wait 1000\n"
                                "windows good.txt\n"
                                "quit\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(dir.read("boxes.txt").value_or(""), std::string(bad.box) + "\n");
    const std::string failed = dir.read("failed.txt").value_or("");
    EXPECT_TRUE(has_line_with(failed, "Orv_MediaWindow 0 \"Orvane PlayDeck Light\"")) << failed;
    EXPECT_EQ(panel(failed), "  :     |  :     ");
    EXPECT_FALSE(has_line_with(failed, "Orv_ShowWindow") || has_line_with(failed, "PlayWindow")) << failed;
    // The next file plays.
    const std::string good = dir.read("good.txt").value_or("");
    EXPECT_TRUE(has_line_with(good, "Orv_MediaWindow 0 \"GOOD.MID\"")) << good;
    EXPECT_EQ(panel(good), "00:00 01|00:02 01");
  }
}

// The box of a start-up open comes before the script's first line can record it; its answer and
// the empty panel after it show here.
TEST(PdeckBadInput, AFileOnTheCommandLineThatCannotPlayLeavesTheEmptyPanel) {
  for (const char* name : {"MISSING.MID", "MISSING.WAV", "MISSING.BMP", "MISSING.FLC"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    const ToolRun r = run_pdeck(dir, "key Return\nwindows after.txt\nquit\n", dir.at(name));
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string after = dir.read("after.txt").value_or("");
    EXPECT_TRUE(has_line_with(after, "Orv_MediaWindow 0 \"Orvane PlayDeck Light\" 0,0-318,239 visible,enabled,focus,active"))
        << after;
    EXPECT_EQ(panel(after), "  :     |  :     ");
  }
}

}  // namespace
}  // namespace orv::testing::playback
