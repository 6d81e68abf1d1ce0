// Output devices that go away while the player plays: a MIDI port after some messages, the wave
// output after some sound, or a sound server's device. The player stops without a message, the panel
// shows the stop and offers Start again; pdtool names the device and fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// A film that plays a song (options 16) or a sample (options 64), then waits.
std::string compile_film(const TempDir& dir, const std::string& name, const std::string& body, int wait_ms) {
  dir.write(name + ".txt", "film width=320 height=200\n" + body + "\nwait ms=" + std::to_string(wait_ms) + "\nend\n");
  const ToolRun r = run_command("'" + std::string(ORVANE_BIN_DIR) + "/flmc' '" + dir.at(name + ".txt") + "' -o '" +
                                dir.at(name + ".FLM") + "' 2>&1");
  EXPECT_EQ(r.status, 0) << r.out;
  return dir.at(name + ".FLM");
}

struct ToolLoss {
  const char* name;
  const char* env;      // the device and what goes away; {OUT} for the device's file
  const char* command;  // {SONG}, {WAVE}, {SONG_FILM} and {SAMPLE_FILM} for the media
  const char* failure;  // what pdtool says, {OUT} for the device's file
};

// The device's failure as the device list names it, said once, and exit 1, for every command
// that plays to a device. The films wait `film_ms` after starting their sound.
void expect_failures(const std::vector<ToolLoss>& losses, const char* device_file, int film_ms) {
  for (const ToolLoss& loss : losses) {
    SCOPED_TRACE(loss.name);
    TempDir dir;
    const std::string out = dir.at(device_file);
    dir.write("TUNE.MID", song_bytes(10));
    dir.write("TONE.WAV", tone_bytes(8000));
    std::string command = replace_all(loss.command, "{SONG_FILM}", compile_film(dir, "SONG", "song file=TUNE.MID", film_ms));
    command = replace_all(command, "{SAMPLE_FILM}", compile_film(dir, "SAMPLE", "sample file=TONE.WAV", film_ms));
    command = replace_all(replace_all(command, "{SONG}", dir.at("TUNE.MID")), "{WAVE}", dir.at("TONE.WAV"));
    const ToolRun r = run_command(replace_all(loss.env, "{OUT}", out) + " timeout 60 '" + ORVANE_BIN_DIR +
                                  "/pdtool' " + command + " 2>&1 </dev/null");
    EXPECT_EQ(r.status, 1) << r.out;
    const std::string said = "pdtool: " + replace_all(loss.failure, "{OUT}", out) + "\n";
    const std::size_t at = r.out.find(said);
    EXPECT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(" failed: "), at + said.find(" failed: ")) << "more than one failure:\n" << r.out;
  }
}

TEST(PdtoolDeviceLoss, PlayingToADeviceThatGoesAwayNamesItAndFails) {
  // The song's port goes at its third message, the capture after 1.5 s of sound (a film's sample
  // goes in 64 KB buffers: at the end of the first, 5.9 s in).
  const char* const midi = "ORVANE_DEVICE_LOSS=midi:3 ORVANE_MIDI_OUT=log:{OUT}";
  const char* const wave = "ORVANE_DEVICE_LOSS=wave:1500 ORVANE_WAVE_OUT=capture:{OUT}";
  const char* const log_failed = "MIDI output \"MIDI log\" failed: cannot write {OUT}: No such device";
  const char* const capture_failed = "wave output \"Wave capture\" failed: cannot write {OUT}: No such device";
  expect_failures(
      {
          {"song play to a MIDI port", midi, "--manual-clock song play {SONG}", log_failed},
          {"mci play of a song", midi, "--manual-clock mci play {SONG}", log_failed},
          {"film play with a song", midi, "--manual-clock film play {SONG_FILM} --options 17", log_failed},
      },
      "midi.log", 9000);
  expect_failures(
      {
          {"song play through the synthesis", wave, "--manual-clock song play {SONG} --synth", capture_failed},
          {"wave play", wave, "--manual-clock wave play {WAVE}", capture_failed},
          {"mci play of a wave file", wave, "--manual-clock mci play {WAVE}", capture_failed},
          {"film play with a sample", wave, "--manual-clock film play {SAMPLE_FILM} --options 65", capture_failed},
      },
      "wave.wav", 9000);
}

// SDL's disk driver writing to a full disk drops the device as the sound server drops one that
// was unplugged: the real host backend, on the real clock.
TEST(PdtoolDeviceLoss, ASoundServerDeviceThatGoesAwayIsNamedToo) {
  const std::string sdl = "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/full SDL_DISKAUDIODELAY=1 ORVANE_WAVE_OUT=sdl";
  if (run_command(sdl + " '" + ORVANE_BIN_DIR + "/pdtool' devices").out.find("SDL default output") == std::string::npos) {
    GTEST_SKIP() << "SDL audio is not in this build or would not start";
  }
  const char* const gone = "wave output \"SDL default output\" failed: the device went away";
  expect_failures(
      {
          {"song play through the synthesis", sdl.c_str(), "song play {SONG} --synth", gone},
          {"wave play", sdl.c_str(), "wave play {WAVE}", gone},
          {"mci play of a wave file", sdl.c_str(), "mci play {WAVE}", gone},
          {"film play with a sample", sdl.c_str(), "film play {SAMPLE_FILM} --options 65", gone},
      },
      "unused", 500);
}

}  // namespace
}  // namespace orv::testing::playback
