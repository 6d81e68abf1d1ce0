// SEQLIB's string table, registered when the library loads.
#include <platform/resources.h>

#include "system/messages.h"

namespace {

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

const HINSTANCE kInstance = orv::resources::register_module("SEQLIB", kStrings);

}  // namespace

namespace orv::seqlib {
HINSTANCE instance() { return kInstance; }
}  // namespace orv::seqlib
