// SEQLIB's string table, in three parts by subject; the library registers them together once, at
// its start (system/messages.h, instance()).
#pragma once

#include <platform/resources.h>

#include <span>

namespace orv::seqlib::strings {

// Reading and writing song files.
std::span<const orv::resources::StringEntry> song_files();
// The devices, the sequencer and the instrument names.
std::span<const orv::resources::StringEntry> playback();
// The wavetable files and the synthesis.
std::span<const orv::resources::StringEntry> synthesis();

}  // namespace orv::seqlib::strings
