// Songs made and read by midicsv/csvmidi, an independent implementation of the file format.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "song_helpers.h"
#include "support/pdtool_runner.h"
#include "support/temp_dir.h"

using namespace seqtest;
namespace fs = std::filesystem;

namespace {

// A non-zero exit status is recorded as a failure but doesn't stop the test: the captured output
// is still returned, so a failed tool can also show up as mismatches further down.
std::string run(const std::string& command) {
  const orv::testing::ToolRun result = orv::testing::run_command(command);
  EXPECT_EQ(result.status, 0) << command;
  return result.out;
}

// The shell command exits with 0 only when both tools are found. The assertion returns from this
// function alone, but as SetUp calls it, a fatal failure here keeps GoogleTest from running the
// test body.
void require_peer() {
  ASSERT_EQ(std::system("command -v midicsv >/dev/null && command -v csvmidi >/dev/null"), 0)
      << "midicsv and csvmidi (Debian package midicsv) must be installed";
}

class PeerTest : public ::testing::Test {
 protected:
  void SetUp() override { require_peer(); }
  orv::testing::TempDir scratch_;
  // Initialised from scratch_, so it must stay declared after it.
  const fs::path dir_ = scratch_.path();
};

struct Note {
  long time;
  int channel;
  int key;
  int velocity;  // 0 = note off
  // Compares the fields in declaration order, so at one time, channel and key a note off (velocity
  // 0) sorts before a note on.
  auto operator<=>(const Note&) const = default;
};

// The note events of a midicsv listing, times divided by `scale`, note offs as velocity 0.
std::vector<Note> notes_of(const std::string& csv, long scale) {
  std::vector<Note> notes;
  std::istringstream lines(csv);
  std::string line;
  while (std::getline(lines, line)) {
    int track, channel, key, velocity;
    long time;
    char type[32];
    // Lines without six matching fields, such as texts, are skipped. The width 31 leaves room for
    // the terminator in type. Other events with three numbers, such as Poly_aftertouch_c, get
    // through here and are dropped by name below.
    if (std::sscanf(line.c_str(), "%d, %ld, %31[A-Za-z_], %d, %d, %d", &track, &time, type, &channel, &key, &velocity) != 6) {
      continue;
    }
    const std::string t = type;
    if (t == "Note_off_c") velocity = 0;
    if (t == "Note_on_c" || t == "Note_off_c") notes.push_back({time / scale, channel, key, velocity});
  }
  // The track number is not kept, and sorting removes the listing's order, so two files compare
  // equal even if their tracks are laid out differently.
  std::sort(notes.begin(), notes.end());
  return notes;
}

TEST_F(PeerTest, RoundTripKeepsNotesChannelsAndScaledTimes) {
  const fs::path in = dir_ / "in.mid";
  const fs::path out = dir_ / "out.mid";
  run("csvmidi '" + std::string(ORVANE_TEST_DATA) + "/three_channels.csv' '" + in.string() + "'");
  Song song;
  BYTE kind = 0xEE;
  ASSERT_TRUE(MIDI_EXPANDFILE(in.c_str(), 0, song.get(), &kind, TRUE));
  EXPECT_EQ(kind, MIDI_KIND_SMF);
  EXPECT_STREQ(song->Title, "Peer fixture");
  EXPECT_STREQ(song->Notice, "(c) Tests");
  EXPECT_EQ(+song->Tempo, 100);
  // The high byte is the numerator and the low byte the denominator's power of two: 3 and 2 mean
  // 3/4. The unary plus passes the macro a value instead of a reference to the member.
  EXPECT_EQ(+song->TimeSigA, 0x0302);
  EXPECT_EQ(+song->Division, 240);
  ASSERT_TRUE(MIDI_SAVEFILE(out.c_str(), song.get(), 0));

  const std::string original = run("midicsv '" + in.string() + "'");
  const std::string copy = run("midicsv '" + out.string() + "'");
  // The copy is already in the song's division of 240, while the input's times are twice as large:
  // tick 480 there is tick 240 here.
  const auto expected = notes_of(original, 2);
  // Without a fixed count, two empty lists would pass as equal.
  ASSERT_EQ(expected.size(), 16u);
  EXPECT_EQ(notes_of(copy, 1), expected);
  EXPECT_NE(copy.find("Header, 1, 5, 240"), std::string::npos) << copy;
  EXPECT_NE(copy.find("Title_t, \"Peer fixture\""), std::string::npos);
  EXPECT_NE(copy.find("Copyright_t, \"(c) Tests\""), std::string::npos);
  EXPECT_NE(copy.find("Time_signature, 3, 2, 24, 8"), std::string::npos);
  EXPECT_NE(copy.find("960, Tempo, 400000"), std::string::npos) << "the later tempo keeps its time";
  EXPECT_NE(copy.find("960, Marker_t, \"B part\""), std::string::npos);
  EXPECT_NE(copy.find("Key_signature, -2, \"major\""), std::string::npos);
  EXPECT_NE(copy.find("241, System_exclusive, 5, 126, 127, 9, 1, 247"), std::string::npos)
      << "system exclusive byte for byte";
  EXPECT_NE(copy.find("Program_c, 0, 73"), std::string::npos);
  EXPECT_NE(copy.find("60, Poly_aftertouch_c, 9, 38, 20"), std::string::npos);
  EXPECT_NE(copy.find("120, Channel_aftertouch_c, 9, 33"), std::string::npos);
  // 8192 is the centre of the 14-bit bend range.
  EXPECT_NE(copy.find("480, Pitch_bend_c, 0, 8192"), std::string::npos);
  EXPECT_NE(copy.find("Title_t, \"Lead\""), std::string::npos);
}

}  // namespace
