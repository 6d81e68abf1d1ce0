/*
 * Chooses the engine for a file from its extension, the engine settings and the pattern lists
 * reported by the film and picture libraries. Extensions are compared in lower case.
 * choose_engine() opens no file; the look into a .cel file is made by is_animated_cel(), whose
 * answer it takes as a flag.
 */
#include "app/media/engine.h"

#include <animlib/animlib.h>
#include <imglib/imglib.h>
#include <platform/dos_files.h>
#include <platform/kernel.h>

#include <algorithm>
#include <cctype>

namespace orv::pdeck::media {

namespace {

std::string lower(std::string text) {
  // The unsigned parameter matters because std::tolower() is undefined for negative values other
  // than EOF.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

constexpr unsigned kPictureCelSignature = 0x9119;

}  // namespace

std::string extension_of(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of("\\/:");
  // A dot before the last separator belongs to a directory, so "C:\A.B\SONG" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot);
}

bool in_pattern_list(const std::string& extension, const std::string& patterns) {
  // Without this test an empty extension would match an empty element or a bare "*".
  if (extension.empty()) return false;
  const std::string wanted = lower(extension);
  std::size_t start = 0;
  while (start <= patterns.size()) {
    // The last element has no bar, so `bar` becomes the list's length and the next `start` ends
    // the loop.
    const std::size_t bar = std::min(patterns.find('|', start), patterns.size());
    std::string element = lower(patterns.substr(start, bar - start));
    if (!element.empty() && element.front() == '*') element.erase(0, 1);
    if (element == wanted) return true;
    start = bar + 1;
  }
  return false;
}

Engine choose_engine(const std::string& path, const Settings& settings, const FormatLists& lists, bool animated_cel) {
  const std::string ext = lower(extension_of(path));
  // An animated .cel goes to the film engine whatever film_engine says, and must be caught before
  // the picture list is tried. A listed film with another film_engine value falls through to the
  // later tests.
  if ((in_pattern_list(ext, lists.films) && settings.film_engine == 0) || animated_cel) return Engine::film;
  const bool song = ext == ".mid" || ext == ".rol" || ext == ".cmf" || ext == ".snd";
  if (song && (settings.song_engine == 0 || settings.song_engine == 1)) return Engine::song;
  if (in_pattern_list(ext, lists.pictures)) return Engine::picture;
  return Engine::mci;
}

bool is_animated_cel(const std::string& dos_path) {
  if (lower(extension_of(dos_path)) != ".cel") return false;
  const HFILE file = _lopen(dos_path.c_str(), OF_READ);
  orv::dos::clear_last_error();
  if (file == HFILE_ERROR) return false;
  unsigned char word[2] = {};
  const UINT got = _lread(file, word, 2);
  _lclose(file);
  // A file shorter than two bytes has no signature to judge and does not count as animated.
  if (got != 2) return false;
  // The low byte comes first: 0x19 followed by 0x91 gives 0x9119, a still picture.
  return (static_cast<unsigned>(word[0]) | (static_cast<unsigned>(word[1]) << 8)) != kPictureCelSignature;
}

std::string media_filter(const FormatLists& lists) {
  return lower("*.wav|*.mid|*.avi|" + lists.films + "|" + lists.pictures + "|*.*");
}

FormatLists library_formats() {
  char films[256] = {};
  char pictures[256] = {};
  FLM_GETFILEFORMATS(films);
  PIC_GETFILEFORMATS(pictures);
  return {films, pictures};
}

}  // namespace orv::pdeck::media
