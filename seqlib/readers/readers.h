// The four song readers. Each fills a zero-filled song through the model's exports; the common
// finishing steps (end markers, trimming, compaction, the division limit) run afterwards.
#pragma once

#include <seqlib/seqlib.h>

#include "readers/reader.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orv::seqlib {

// Where the image came from: the file's name when it was read from a file.
struct ImageOrigin {
  const char* file_name = nullptr;
  // Reads `length` bytes at `offset` of a named file (fewer when the file is shorter); nothing
  // when it cannot be opened. Used for the SND instrument bank.
  std::function<std::optional<std::vector<std::uint8_t>>(const std::string& name, std::uint32_t offset,
                                                          std::uint32_t length)>
      read_part;
};

ReadResult read_smf(std::span<const std::uint8_t> image, TMidiSong& song);
ReadResult read_snd(std::span<const std::uint8_t> image, TMidiSong& song, const ImageOrigin& origin);
ReadResult read_rol(std::span<const std::uint8_t> image, TMidiSong& song, const ImageOrigin& origin);
ReadResult read_cmf(std::span<const std::uint8_t> image, TMidiSong& song, const ImageOrigin& origin);

// The steps after every reader, also after a failed one: finish_tracks, then the division brought
// down to at most 240 (halving every time).
void finish_song(TMidiSong& song);
// Slot 0 gets an end marker; every other track its channel (0 when unassigned) and an end marker
// unless it starts with one; every block is trimmed and the tracks close up from slot 0, setting
// TrackCount. A recorded song is finished by this alone: its times and division stay.
void finish_tracks(TMidiSong& song);

}  // namespace orv::seqlib

namespace orv::seqlib {
// MIDI_EXPANDFILE on an image at hand: recognition, the reader, the finishing steps, the messages.
BOOL expand_image(std::span<const std::uint8_t> image, TMidiSong& song, BYTE* kind, bool show_errors,
                  const ImageOrigin& origin);
// MIDI_EXPANDFILE's work: from a file (size 0) or an image.
BOOL expand_file(const void* source, DWORD size, TMidiSong* song, BYTE* kind, BOOL show_errors);
}  // namespace orv::seqlib
