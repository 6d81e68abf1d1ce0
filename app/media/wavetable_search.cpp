/*
 * Looks for the song's wavetable file next to the current file first, then in a given directory,
 * by a DOS directory search that opens nothing.
 */
#include "app/media/wavetable_search.h"

#include "app/config.h"

#include <platform/dos_files.h>

namespace orv::pdeck::media {

namespace {

bool exists(const std::string& path) {
  orv::dos::FindData found;
  orv::dos::FindHandle search =
      orv::dos::find_first(path, FA_RDONLY | FA_HIDDEN | FA_SYSTEM | FA_ARCH, found);
  const bool hit = search != nullptr;
  orv::dos::find_close(search);
  // A miss is an ordinary answer here, so the DOS error it may set is cleared before later file
  // code can read it.
  orv::dos::clear_last_error();
  return hit;
}

}  // namespace

std::string wavetable_name(const char* song_wavetable) {
  return song_wavetable == nullptr || song_wavetable[0] == '\0' ? std::string("GENMIDI.WTB") : std::string(song_wavetable);
}

std::optional<std::string> find_wavetable(const std::string& name, const std::string& current_file,
                                          const std::string& wavetable_directory) {
  const std::size_t cut = current_file.find_last_of("\\:");
  for (std::string dir : {cut == std::string::npos ? std::string() : current_file.substr(0, cut + 1), wavetable_directory}) {
    // An empty directory is skipped, so the name is not tried on its own.
    if (dir.empty()) continue;
    AddBackslash(dir);
    if (exists(dir + name)) return dir + name;
  }
  return std::nullopt;
}

}  // namespace orv::pdeck::media
