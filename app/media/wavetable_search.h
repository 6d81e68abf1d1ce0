// Where the wavetable synthesis finds its wavetable file.
#pragma once

#include <optional>
#include <string>

namespace orv::pdeck::media {

// "GENMIDI.WTB" when the song names none.
std::string wavetable_name(const char* song_wavetable);

// The file `name` in the directory of `current_file`, else in `wavetable_directory` (a backslash
// added when missing); read-only, hidden, system and archive files count. None when neither has it.
std::optional<std::string> find_wavetable(const std::string& name, const std::string& current_file,
                                          const std::string& wavetable_directory);

}  // namespace orv::pdeck::media
