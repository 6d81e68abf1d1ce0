// The song as a Standard MIDI File of format 1: one track chunk per track, running status.
#pragma once

#include <seqlib/seqlib.h>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace orv::seqlib {

// Writes the file through `write` (false = the write failed, and writing stops there). Note offs
// (kind 0x80) are written, and changed in the song, to note ons with velocity 0.
bool write_smf(TMidiSong& song, const std::function<bool(std::span<const std::uint8_t>)>& write);

// MIDI_SAVEFILE's work: the file written, or its failure reported.
BOOL save_file(const char* file_name, TMidiSong* song);

// The chunk of one track, "MTrk" and its length included.
std::vector<std::uint8_t> encode_track(TMidiSong& song, int slot);

}  // namespace orv::seqlib
