// Reading a MIDI log device's file: one line a message, milliseconds then the bytes as hex.
#pragma once

#include <string>
#include <vector>

namespace orv::bench {

struct MidiLogLine {
  double ms = 0;
  std::string hex;
};

std::vector<MidiLogLine> read_midi_log(const std::string& path);

}  // namespace orv::bench
