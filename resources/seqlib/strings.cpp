// SEQLIB's texts for reading and writing song files.
#include "resources/seqlib/strings.h"

namespace orv::seqlib::strings {

namespace {

// Id 31045 is also in the synthesis table with the same text. Both tables belong to one library,
// so the two rows must stay equal for the text not to depend on which one is found.
const orv::resources::StringEntry kStrings[] = {
    {31036, "Insufficient memory for opening Midi file."},
    {31037, "Insufficient Memory"},
    {31038, "The Midi file has an unknown file format."},
    {31039, "Unknown File Format"},
    {31040, "An error occured within Midi file. This file is corrupt."},
    {31041, "Error Within Midi File"},
    {31045, "File Error"},
    {31049, "An I/O error occured reading music file!"},
    {31050, "An I/O error occured reading Midi file!"},
};

}  // namespace

std::span<const orv::resources::StringEntry> song_files() { return kStrings; }

}  // namespace orv::seqlib::strings
