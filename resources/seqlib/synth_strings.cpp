// SEQLIB's texts for the wavetable files and the synthesis.
#include "resources/seqlib/strings.h"

namespace orv::seqlib::strings {

namespace {

// The unnamed namespace keeps this array apart from the one of the same name that song_files()
// returns, though both sit in the same outer namespace. Up to 31045 each message has an even id
// and its short heading the next odd one, as 31008 and 31009; 31047 and 31048 are both messages
// and break that pattern.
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
    {31042, "Insufficient memory for loading all instruments. Close other applications and try again!"},
    {31043, "Insufficient Memory"},
    {31044, "The Wave file has an unknown file format."},
    {31045, "File Error"},
    {31047, "An I/O error occured writing Wave file!"},
    {31048, "An I/O error occured reading Wavetable file!"},
};

}  // namespace

// The view covers the whole static array, so it stays valid after the call and grows with added
// rows.
std::span<const orv::resources::StringEntry> synthesis() { return kStrings; }

}  // namespace orv::seqlib::strings
