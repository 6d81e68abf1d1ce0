// Which engine gets a file: by its extension and the engine settings, in the order the player
// has always tested them.
#pragma once

#include "app/settings.h"

#include <string>

namespace orv::pdeck::media {

enum class Engine { film, song, picture, mci };

// The libraries' lists of patterns, "*.FLM|*.FLI|*.FLC" and "*.BMP|...".
struct FormatLists {
  std::string films;
  std::string pictures;
};

// ".mid" for "C:\SONGS\A.MID" (the last dot after the last backslash, as written), empty without one.
std::string extension_of(const std::string& path);
// Whether `extension` (".flc") equals an element of `patterns` without its "*", ignoring case.
bool in_pattern_list(const std::string& extension, const std::string& patterns);

// `animated_cel`: a ".cel" file whose first word is not a picture's.
Engine choose_engine(const std::string& path, const Settings& settings, const FormatLists& lists, bool animated_cel);

// A ".cel" file whose first 16-bit word (little-endian) is not 0x9119, the picture signature.
bool is_animated_cel(const std::string& dos_path);

// "*.wav|*.mid|*.avi|" the film patterns "|" the picture patterns "|*.*", all lower case.
std::string media_filter(const FormatLists& lists);

// The libraries' own lists, asked once.
FormatLists library_formats();

}  // namespace orv::pdeck::media
