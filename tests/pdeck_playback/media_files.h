// Media for the player's tests, made here: a song with one note a second, a picture, a tone, a
// FLIC film and program files; and pdeck run on a session script with the MIDI log and the wave
// capture in the test's folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/pdtool_runner.h"
#include "support/temp_dir.h"

namespace orv::testing::playback {

// Format 0 at 96 ticks a quarter and 120 beats a minute: note k (key 60 + k) from k s + 500 ms
// for 250 ms, an all-notes-off at `seconds` s, which makes the song that long.
std::string song_bytes(int seconds);
// A 24-bit picture of width x height in one colour.
std::string bmp_bytes(int width, int height);
// 8-bit mono at 11025 Hz: a square wave of `ms` milliseconds.
std::string tone_bytes(int ms);
// An 8x8 FLC of `frames` frames, `speed_ms` each.
std::string flic_bytes(int frames, int speed_ms);
// "Z&QPGM", the header and the entries, each with its 8-bit length.
std::string program_bytes(const std::vector<std::string>& entries);

// The DOS form of a host path, as the player sees it.
std::string dos(const std::string& host_path);

// pdeck in `dir`, headless on the manual clock, with `script` and `argument` (may be empty);
// pdeck.ini, midi.log and wave.wav are in `dir`. `env` goes before the command.
ToolRun run_pdeck(const TempDir& dir, const std::string& script, const std::string& argument = {},
                  const std::string& env = {});

// The twelve LEDs of a window tree as "mm:ss tt|mm:ss cc": a blank LED as ' ', a dash as '-'.
std::string panel(const std::string& tree);
bool has_line_with(const std::string& text, const std::string& part);
// The lines of a MIDI log as (milliseconds, bytes).
struct LoggedMessage {
  double ms = 0;
  std::string bytes;
  friend bool operator==(const LoggedMessage&, const LoggedMessage&) = default;
};
std::vector<LoggedMessage> read_midi_log(const std::string& text);
// Note-ons with a velocity, in order.
std::vector<LoggedMessage> note_ons(const std::vector<LoggedMessage>& log);

}  // namespace orv::testing::playback
