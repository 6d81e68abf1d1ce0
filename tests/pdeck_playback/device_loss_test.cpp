// Output devices that go away while the player plays: a MIDI port after some messages, the wave
// output after some sound, or a sound server's device. The player stops without a message, the panel
// shows the stop and offers Start again; pdtool names the device and fails.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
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

// Milliseconds of sound in a wave capture, from its header's byte rate and data size.
long captured_ms(const std::string& wave) {
  const auto le32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(wave[at + static_cast<std::size_t>(i)]);
    return v;
  };
  if (wave.size() < 44 || le32(28) == 0) return -1;
  return static_cast<long>(std::uint64_t{le32(40)} * 1000 / le32(28));
}

// Under the repeating play modes the player would start the medium again, or the program's next,
// into the device that has gone, for ever: after a device failure it stops as at a normal end.
TEST(PdeckDeviceLoss, ARepeatingPlayModeStopsAtTheFailedDeviceInsteadOfPlayingOn) {
  const char* const repeat_all = "key F9\nkey F9\nkey F9\n";  // from normal play, which the command line sets
  const struct {
    const char* name;
    const char* argument;
    const char* midi_mode;
    const char* keys;
    const char* loss;
    const char* caption;  // what stays open
  } cases[] = {
      {"REPEAT ALL on a song", "ONE.MID", "0", repeat_all, "midi:3", "ONE.MID"},
      // A program plays through; F9 makes it repeat.
      {"REPEAT PROG on a program of two songs", "LIST.PGM", "0", "key F9\n", "midi:3", "ONE.MID"},
      {"REPEAT ALL on a song through the synthesis", "ONE.MID", "1", repeat_all, "wave:1500", "ONE.MID"},
      {"REPEAT ALL on a wave file through MCI", "TONE.WAV", "0", repeat_all, "wave:1500", "TONE.WAV"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string one = make_medium(dir, "ONE.MID");
    dir.write("TWO.MID", song_bytes(10));
    dir.write("LIST.PGM", program_bytes({"FILE^" + dos(one), "FILE^" + dos(dir.at("TWO.MID"))}));
    make_medium(dir, "TONE.WAV");
    dir.write("pdeck.ini", std::string("[WINDOW]\nSHOWCMD=NORMAL\n[DESKTOP]\nMIDIMODE=") + c.midi_mode + "\n");
    const ToolRun r = run_pdeck(dir,
                                std::string("wait 1000\n") + c.keys +
                                    "key F5\nwait 6000\nwindows lost.txt\nboxes boxes.txt\nquit\n",
                                dir.at(c.argument), std::string("ORVANE_DEVICE_LOSS=") + c.loss + " timeout 60");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string lost = dir.read("lost.txt").value_or("");
    EXPECT_TRUE(lost.starts_with("0x10001 Orv_MediaWindow 0 \"" + std::string(c.caption) + "\" ")) << lost;
    EXPECT_TRUE(button_enabled(lost, 200)) << lost;
    EXPECT_FALSE(button_enabled(lost, 201)) << lost;
    EXPECT_EQ(dir.read("boxes.txt").value_or(""), "");
    // What the device took before it went, once: a second play would have added to it.
    if (std::string_view(c.loss).starts_with("midi")) {
      EXPECT_EQ(read_midi_log(dir.read("midi.log").value_or("")).size(), 3u);
    } else {
      const long ms = captured_ms(dir.read("wave.wav").value_or(""));
      EXPECT_GT(ms, 0);
      EXPECT_LE(ms, 1500);
    }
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
    std::string command =
        replace_all(loss.command, "{SONG_FILM}", compile_film(dir, "SONG", "song file=TUNE.MID", film_ms));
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
  const ToolRun devices = run_command(sdl + " '" + ORVANE_BIN_DIR + "/pdtool' devices");
  if (devices.out.find("SDL default output") == std::string::npos) {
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
