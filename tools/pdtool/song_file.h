// The song a pdtool command works on: read by SEQLIB from a file, released with the command.
#pragma once

#include <seqlib/seqlib.h>

#include <optional>
#include <string>

namespace pdtool {

// The song record is packed: its fields are read by value.
class LoadedSong {
 public:
  LoadedSong();
  ~LoadedSong();
  LoadedSong(const LoadedSong&) = delete;
  LoadedSong& operator=(const LoadedSong&) = delete;

  // Reads `file` through MIDI_EXPANDFILE. On failure the reason is printed, naming the file, and
  // the exit code returned.
  [[nodiscard]] std::optional<int> load(const std::string& file);

  TMidiSong song;
  BYTE kind = 0;
};

}  // namespace pdtool
