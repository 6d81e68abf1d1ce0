/*
 * Splits each line of the log at its first space into a time and the text after it; an unreadable
 * file gives an empty list.
 */
#include "support/midi_log.h"

#include <cstdlib>
#include <fstream>

namespace orv::bench {

std::vector<MidiLogLine> read_midi_log(const std::string& path) {
  std::vector<MidiLogLine> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const auto space = line.find(' ');
    out.push_back({std::strtod(line.substr(0, space).c_str(), nullptr), line.substr(space + 1)});
  }
  return out;
}

}  // namespace orv::bench
