/*
 * Supplies the failure texts for playing and recording Wave audio as one constant array. The
 * header names an id for the text alone and the caption takes the next number, so kReadError is
 * 31002 and its caption 31003. New ids must therefore go up in steps of two.
 */
#include "resources/pcmlib/strings.h"

namespace orv::pcmlib::strings {

namespace {

// "occured" and "Unkown" are the library's own spellings.
const orv::resources::StringEntry kTable[] = {
    {kNoMemory, "Insufficient memory for initializing Wave I/O buffers!"},
    {kNoMemory + 1, "Insufficient Memory"},
    {kReadError, "An error occured reading the Wave file!"},
    {kReadError + 1, "I/O Error"},
    {kUnknownFormat, "The Wave file has an unknown file format!"},
    {kUnknownFormat + 1, "Unkown File Format"},
    {kUnsupportedFormat, "Format of the Wave file is not supported by the selected sound card. Function terminated."},
    {kUnsupportedFormat + 1, "Unsupported Audio Format"},
    {kDeviceInUse, "The Sound card is used by another application. Function terminated."},
    {kDeviceInUse + 1, "Sound Card Used"},
    {kNoDevice, "Could not find selected Sound card. Please check the sound configuration!"},
    {kNoDevice + 1, "Sound Card Not Found"},
    {kNoDriver, "No driver for playing and recording Wave audio installed. Please install the drivers for your Sound card."},
    {kNoDriver + 1, "No Driver Installed"},
    {kDriverError, "An error occured initializing the sound driver!"},
    {kDriverError + 1, "Driver Error"},
    {kWriteError, "An I/O error occured writing the Wave file!"},
    {kWriteError + 1, "I/O Error"},
};

}  // namespace

// This is a view of static storage, so the caller frees nothing and may keep the span.
std::span<const orv::resources::StringEntry> table() { return kTable; }

}  // namespace orv::pcmlib::strings
