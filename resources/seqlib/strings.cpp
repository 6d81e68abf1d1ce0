// SEQLIB's string table, registered when the library loads.
#include <platform/resources.h>

#include "system/messages.h"
#include "system/pending_services.h"

namespace {

const orv::resources::StringEntry kStrings[] = {
    {31000, "Insufficient memory for initializing Wave I/O buffers!"},
    {31001, "Insufficient Memory"},
    {31006, "Format of the Wave file is not supported by the selected sound card. Function terminated."},
    {31007, "Unsupported Audio Format"},
    {31008, "The Sound card is used by another application. Function terminated."},
    {31009, "Sound Card Used"},
    {31010, "Could not find selected Sound card. Please check the sound configuration!"},
    {31011, "Sound Card Not Found"},
    {31012, "No driver for playing and recording Wave audio installed. Please install the drivers for your Sound card."},
    {31013, "No Driver Installed"},
    {31014, "An error occured initializing the sound driver!"},
    {31015, "Driver Error"},
    {31036, "Insufficient memory for opening Midi file."},
    {31037, "Insufficient Memory"},
    {31038, "The Midi file has an unknown file format."},
    {31039, "Unknown File Format"},
    {31040, "An error occured within Midi file. This file is corrupt."},
    {31041, "Error Within Midi File"},
    {31042, "Insufficient memory for loading all instruments. Close other applications and try again!"},
    {31043, "Insufficient Memory"},
    {31044, "The Wave file has an unknown file format."},
    {31045, "File Error"},
    {31047, "An I/O error occured writing Wave file!"},
    {31048, "An I/O error occured reading Wavetable file!"},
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
