// Output devices that go away while the player plays: a MIDI port after some messages, the wave
// output after some sound. The player stops without a message, the panel shows the stop and offers
// Start again; pdtool names the device and fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "media_files.h"

namespace orv::testing::playback {
namespace {

struct Loss {
  const char* name;
  const char* file;        // the medium, made by the case
  const char* midi_mode;   // the song engine in pdeck.ini
  const char* loss;        // what goes away, and when
  const char* stopped;     // the panel once it has gone
};

// Whether the panel button `id` (200 Start, 201 Stop) is enabled in a window tree.
bool button_enabled(const std::string& tree, int id) {
  const std::string marker = "BorBtn " + std::to_string(id) + " ";
  const std::size_t at = tree.find(marker);
  if (at == std::string::npos) return false;
  const std::string line = tree.substr(at, tree.find('\n', at) - at);
  return line.ends_with(",enabled");
}

std::string make_medium(const TempDir& dir, const std::string& file) {
  if (file.ends_with(".WAV")) return dir.write(file, tone_bytes(8000));
  std::filesystem::copy_file(std::string(ORVANE_BIN_DIR) + "/GENMIDI.WTB", dir.at("GENMIDI.WTB"));
  return dir.write(file, song_bytes(10));
}

TEST(PdeckDeviceLoss, ThePlayerStopsWhenItsOutputGoesAwayAndOffersStartAgain) {
  const Loss losses[] = {
      // A note is an on and an off: the port goes at the second note's off, 2750 ms in.
      {"MIDI port", "TUNE.MID", "0", "midi:3", "00:00 01|00:10 01"},
      {"wave output under the synthesis", "TUNE.MID", "1", "wave:1500", "00:00 01|00:10 01"},
      // MCI keeps the position where the sound stopped.
      {"wave output under MCI waveaudio", "TONE.WAV", "0", "wave:1500", "00:01 01|00:06 01"},
  };
  for (const Loss& loss : losses) {
    SCOPED_TRACE(loss.name);
    TempDir dir;
    const std::string medium = make_medium(dir, loss.file);
    dir.write("pdeck.ini", std::string("[WINDOW]\nSHOWCMD=NORMAL\n[DESKTOP]\nMIDIMODE=") + loss.midi_mode + "\n");
    const ToolRun r = run_pdeck(dir,
                                "wait 1000\nboxes boxes.txt\nkey F5\nwait 4000\nwindows lost.txt\nquit\n",
                                medium, std::string("ORVANE_DEVICE_LOSS=") + loss.loss);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string lost = dir.read("lost.txt").value_or("");
    EXPECT_EQ(panel(lost), loss.stopped);
    EXPECT_TRUE(button_enabled(lost, 200)) << lost;
    EXPECT_FALSE(button_enabled(lost, 201)) << lost;
    EXPECT_EQ(dir.read("boxes.txt").value_or(""), "");
  }
}

struct ToolLoss {
  const char* name;
  const char* command;  // with SONG, WAVE and OUT for the paths
  const char* loss;
  const char* device;   // the file the message names
};

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

TEST(PdtoolDeviceLoss, PlayingToADeviceThatGoesAwayNamesItAndFails) {
  const ToolLoss losses[] = {
      {"song play to a MIDI port", "song play SONG --midi-out log:OUT", "midi:3", "midi.log"},
      {"wave play", "wave play WAVE --wave-out capture:OUT", "wave:1500", "wave.wav"},
      {"mci play", "mci play WAVE --wave-out capture:OUT", "wave:1500", "wave.wav"},
  };
  for (const ToolLoss& loss : losses) {
    SCOPED_TRACE(loss.name);
    TempDir dir;
    const std::string out = dir.at(loss.device);
    std::string command = replace_all(loss.command, "SONG", dir.write("TUNE.MID", song_bytes(10)));
    command = replace_all(command, "WAVE", dir.write("TONE.WAV", tone_bytes(8000)));
    command = replace_all(command, "OUT", out);
    const ToolRun r = run_command(std::string("ORVANE_DEVICE_LOSS=") + loss.loss + " '" + ORVANE_BIN_DIR +
                                  "/pdtool' --manual-clock " + command + " 2>&1 </dev/null");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("cannot write " + out + ": No such device"), std::string::npos) << r.out;
  }
}

}  // namespace
}  // namespace orv::testing::playback
