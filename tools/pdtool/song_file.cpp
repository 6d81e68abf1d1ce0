/*
 * Checks the file, makes its path absolute and has SEQLIB fill the song record, which the
 * destructor hands back to SEQLIB.
 */
#include "song_file.h"

#include <cstring>
#include <filesystem>

#include "cli.h"
#include "io.h"

namespace pdtool {

// Zeroed because the destructor passes the record to MIDI_DELETEFILE even if load() was never
// called or refused the file.
LoadedSong::LoadedSong() { std::memset(&song, 0, sizeof song); }
LoadedSong::~LoadedSong() { MIDI_DELETEFILE(&song); }

std::optional<int> LoadedSong::load(const std::string& file) {
  if (const auto refused = check_input(file)) return refused;
  // Host paths reach SEQLIB's file services as absolute paths.
  const std::string path = std::filesystem::absolute(file).string();
  if (MIDI_EXPANDFILE(path.c_str(), 0, &song, &kind, FALSE)) return std::nullopt;
  return fail_file(file, "not a song SEQLIB can read (unknown format or corrupt)");
}

}  // namespace pdtool
