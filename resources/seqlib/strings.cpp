// SEQLIB's string table, registered when the library loads.
#include <platform/resources.h>

#include "system/messages.h"
#include "system/pending_services.h"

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

HINSTANCE register_strings() {
  if (orv::resources::register_module == nullptr) return nullptr;
  return orv::resources::register_module("SEQLIB", kStrings);
}

const HINSTANCE g_instance = register_strings();

}  // namespace

namespace orv::seqlib {
HINSTANCE instance() { return g_instance; }

std::span<const resources::StringEntry> string_table() { return kStrings; }
}  // namespace orv::seqlib
