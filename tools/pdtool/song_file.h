// The song a pdtool command works on: read by SEQLIB from a file, released with the command.
#pragma once

#include <base/expected.h>
#include <seqlib/seqlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pdtool {

// The song record is packed: its fields are read by value.
class LoadedSong {
 public:
  LoadedSong();
  ~LoadedSong();
  LoadedSong(const LoadedSong&) = delete;
  LoadedSong& operator=(const LoadedSong&) = delete;

  // Reads `file` through MIDI_EXPANDFILE; on failure a line naming the file and the reason.
  [[nodiscard]] std::string load(const std::string& file);

  TMidiSong song;
  BYTE kind = 0;
};

// The song as MIDI_SAVEFILE writes it, in memory: the command then writes the bytes to their file
// itself, whole or not at all. Note offs become note ons of velocity 0 in the song, as there.
orv::base::Expected<std::vector<std::uint8_t>, std::string> midi_file_bytes(TMidiSong& song);

}  // namespace pdtool
