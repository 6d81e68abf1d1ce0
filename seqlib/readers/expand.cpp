// Reading a song from a file or a memory image, whatever its format (MIDI_EXPANDFILE).
#include <seqlib/seqlib.h>

#include "readers/readers.h"
#include "system/files.h"
#include "system/messages.h"

#include <array>
#include <cstring>
#include <string_view>

namespace orv::seqlib {
namespace {

// Recognizes a song's format by its first bytes and builds the song from it. expand_file takes
// either an image in memory or a file name, loads the file in the latter case, and hands the bytes
// to expand_image. That tries kFormats in order, runs the first matching reader and then
// finish_song, and deletes the song again if the reader found it corrupt. Failures are reported
// only when the caller asked for messages.
bool starts_with(std::span<const std::uint8_t> image, std::string_view tag) {
  return image.size() >= tag.size() && std::memcmp(image.data(), tag.data(), tag.size()) == 0;
}

// sniff must check the image's length itself, as it is called on images of any size, even empty
// ones. Both members are plain function pointers, so the lambdas in the table cannot capture
// anything.
struct Format {
  BYTE kind;
  bool (*sniff)(std::span<const std::uint8_t>);
  ReadResult (*read)(std::span<const std::uint8_t>, TMidiSong&, const ImageOrigin&);
};

// In the order the signatures are tried.
const std::array<Format, 4> kFormats{{
    {MIDI_KIND_SND, [](std::span<const std::uint8_t> i) { return starts_with(i, "Z&QSND"); }, read_snd},
    {MIDI_KIND_SMF, [](std::span<const std::uint8_t> i) { return starts_with(i, "MThd"); },
     [](std::span<const std::uint8_t> i, TMidiSong& s, const ImageOrigin&) { return read_smf(i, s); }},
    {MIDI_KIND_CMF, [](std::span<const std::uint8_t> i) { return starts_with(i, "CTMF"); }, read_cmf},
    // ROL has no signature: version 0.4 in its first two words.
    {MIDI_KIND_ROL,
     [](std::span<const std::uint8_t> i) { return i.size() >= 4 && i[0] == 0 && i[1] == 0 && i[2] == 4 && i[3] == 0; },
     read_rol},
}};

}  // namespace

BOOL expand_image(std::span<const std::uint8_t> image, TMidiSong& song, BYTE* kind, bool show_errors,
                  const ImageOrigin& origin) {
  // Tracks the song already held would be overwritten here without being freed, so it must own
  // none on entry.
  std::memset(&song, 0, sizeof song);
  const Format* format = nullptr;
  for (const Format& candidate : kFormats) {
    if (candidate.sniff(image)) {
      format = &candidate;
      break;
    }
  }
  if (format == nullptr) {
    if (show_errors) report(kUnknownFormat);
    return FALSE;
  }
  // Set before reading, so the caller learns the kind even when the file turns out to be corrupt.
  if (kind != nullptr) *kind = format->kind;
  const ReadResult result = format->read(image, song, origin);
  finish_song(song);
  if (result != ReadResult::ok) {
    MIDI_DELETEFILE(&song);
    if (show_errors) report(kCorruptFile);
    return FALSE;
  }
  return TRUE;
}

}  // namespace orv::seqlib

using namespace orv::seqlib;

BOOL orv::seqlib::expand_file(const void* Source, DWORD Size, TMidiSong* Song, BYTE* Kind, BOOL ShowErrors) {
  if (Source == nullptr || Song == nullptr) return FALSE;
  const bool show_errors = ShowErrors != FALSE;
  try {
    // A nonzero Size means Source is the image itself; zero means it is a file name. An image in
    // memory has an empty origin, so readers get no file name to take a title from.
    if (Size != 0) {
      return expand_image({static_cast<const std::uint8_t*>(Source), Size}, *Song, Kind, show_errors, {});
    }
    const char* name = static_cast<const char*>(Source);
    files::Image image;
    // The error cases return before expand_image runs, so Song and Kind keep their old contents.
    switch (files::load(name, image)) {
      case files::LoadError::none:
        break;
      case files::LoadError::no_memory:
        if (show_errors) report(kNoMemoryForSong);
        return FALSE;
      case files::LoadError::cannot_open:
      case files::LoadError::cannot_read:
        if (show_errors) report(kReadError);
        return FALSE;
    }
    return expand_image(image.view(), *Song, Kind, show_errors, ImageOrigin{name, files::read_part});
  } catch (...) {
    // Out of memory while building the song; nothing may cross the library boundary.
    MIDI_DELETEFILE(Song);
    if (show_errors) report(kNoMemoryForSong);
    return FALSE;
  }
}
