// An FLM film made by flmc, opened from the command line: its play window, its song in the MIDI log
// at the film's time, its sample in the wave capture after the key it waits for, its end on the
// panel, and Stop and Start playing it again from the start.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "media_files.h"
#include "picture_file.h"

namespace orv::testing::playback {
namespace {

// A picture, half a second, the song (notes at 500 and 1500 ms), a wait for the space bar, the
// sample, a second, the end. The picture and the song come in the film's first ticks after a
// start, so the first note sounds at a fixed time from F5.
const char* const kScript =
    "film width=320 height=200\n"
    "palette file=pic.png\n"
    "picture file=pic.png\n"
    "wait ms=500\n"
    "song file=song.mid\n"
    "wait-key key=space\n"
    "sample file=tone.wav\n"
    "wait ms=1000\n"
    "end\n";

std::string compile_film(const TempDir& dir) {
  orv::flmc::IndexedPicture picture;
  picture.width = 320;
  picture.height = 200;
  picture.pixels.resize(320 * 200);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = static_cast<std::uint8_t>(i / 320 % 4);
  picture.palette[1] = {252, 0, 0};
  picture.palette[2] = {0, 252, 0};
  picture.palette[3] = {0, 0, 252};
  EXPECT_TRUE(orv::flmc::write_picture_png(dir.at("pic.png"), picture));
  dir.write("song.mid", song_bytes(2));
  dir.write("tone.wav", tone_bytes(300));
  dir.write("film.txt", kScript);
  const ToolRun r = run_command("'" + std::string(ORVANE_BIN_DIR) + "/flmc' '" + dir.at("film.txt") + "' -o '" +
                                dir.at("FILM.FLM") + "' 2>&1");
  EXPECT_EQ(r.status, 0) << r.out;
  return dir.at("FILM.FLM");
}

// The control with `id` in a window tree is enabled.
bool enabled(const std::string& tree, int id) {
  const std::string marker = " " + std::to_string(id) + " ";
  std::istringstream in(tree);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("  0x", 0) != 0 || line.find(marker) == std::string::npos) continue;
    return line.find("enabled") != std::string::npos;
  }
  return false;
}
// Start (200) greyed and Stop (201) enabled while the film plays; the other way round when stopped.
bool shows_playing(const std::string& tree) { return !enabled(tree, 200) && enabled(tree, 201); }
bool shows_stopped(const std::string& tree) { return enabled(tree, 200) && !enabled(tree, 201); }

std::vector<double> note_times(const std::string& log) {
  std::vector<double> times;
  for (const LoggedMessage& m : note_ons(read_midi_log(log))) times.push_back(m.ms);
  return times;
}

// The sound data of the capture, past its 44-byte header.
std::string captured(const TempDir& dir) {
  const std::string wave = dir.read("wave.wav").value_or("");
  return wave.size() <= 44 ? std::string() : wave.substr(44);
}

TEST(PdeckFlmFilm, PlaysItsSongAtTheFilmsTimeWaitsForItsKeyThenItsSampleAndEnds) {
  TempDir dir;
  const std::string film = compile_film(dir);
  const ToolRun r = run_pdeck(dir,
                              "wait 1000\nwindows opened.txt\n"
                              "key F5\nwait 3000\nwindows waiting.txt\n"
                              // The panel keeps the focus and lies over the film: a click on the film
                              // beside it gives the film the key.
                              "click 335 245\nkey space\nwait 2000\nwindows ended.txt\nquit\n",
                              film);
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string opened = dir.read("opened.txt").value_or("");
  EXPECT_TRUE(has_line_with(opened, "Orv_MediaWindow 0 \"FILM.FLM\"")) << opened;
  EXPECT_TRUE(has_line_with(opened, "Orv_MainPlayWindow 0 ")) << opened;
  EXPECT_TRUE(shows_stopped(opened)) << opened;

  // F5 at 1000 ms; the song command runs in the tick at 1600 ms, its notes 500 and 1500 ms later.
  EXPECT_EQ(note_times(dir.read("midi.log").value_or("")), (std::vector<double>{2100, 3100}));
  const std::string waiting = dir.read("waiting.txt").value_or("");
  EXPECT_TRUE(shows_playing(waiting)) << "the film waits for its key\n" << waiting;
  EXPECT_TRUE(has_line_with(waiting, "Orv_MainPlayWindow 0 ")) << waiting;

  const std::string sound = captured(dir);
  const std::string tone = tone_bytes(300).substr(44);
  EXPECT_NE(sound.find(tone), std::string::npos) << "the sample plays after the key, " << sound.size() << " bytes";
  EXPECT_TRUE(shows_stopped(dir.read("ended.txt").value_or(""))) << dir.read("ended.txt").value_or("");
}

// The film options of the settings decide whether the film's song and sample sound.
TEST(PdeckFlmFilm, TheFilmOptionsTurnItsMusicAndSamplesOnAndOff) {
  struct Case {
    int options;
    bool notes;
    bool sample;
  };
  const Case cases[] = {{0x51, true, true}, {0x11, true, false}, {0x41, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    TempDir dir;
    dir.write("pdeck.ini", "[WINDOW]\nSHOWCMD=NORMAL\n[ANIMATION]\nANIMATIONMODE=" + std::to_string(c.options) + "\n");
    const ToolRun r =
        run_pdeck(dir, "wait 1000\nkey F5\nwait 2000\nclick 335 245\nkey space\nwait 2000\nquit\n", compile_film(dir));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(note_times(dir.read("midi.log").value_or("")).size(), c.notes ? 2u : 0u);
    EXPECT_EQ(captured(dir).find(tone_bytes(300).substr(44)) != std::string::npos, c.sample) << captured(dir).size();
  }
}

// After its end the film stands there, as a tape does: Start alone finds nothing more to play
// and Stop is greyed; the previous track (ctrl+Left) winds it back to its start.
TEST(PdeckFlmFilm, StopAndStartPlayItAgainFromTheStartAsPreviousAndStartDoAfterItsEnd) {
  TempDir dir;
  const ToolRun r = run_pdeck(dir,
                              "wait 1000\nkey F5\nwait 1200\n"  // the first note at 2100
                              "key F6\nwait 500\nwindows stopped.txt\n"
                              "key F5\nwait 2300\n"  // from the start: notes at 3800 and 4800
                              "click 335 245\nkey space\nwait 2000\nwindows ended.txt\n"
                              "key F5\nwait 500\n"                         // at the end: nothing
                              "key ctrl+Left\nkey F5\nwait 2500\nquit\n",  // from the start at 7500
                              compile_film(dir));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(shows_stopped(dir.read("stopped.txt").value_or("")));
  EXPECT_TRUE(shows_stopped(dir.read("ended.txt").value_or("")));
  EXPECT_EQ(note_times(dir.read("midi.log").value_or("")), (std::vector<double>{2100, 3800, 4800, 8600, 9600}));
}

}  // namespace
}  // namespace orv::testing::playback
