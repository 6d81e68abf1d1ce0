/*
 * Pairs the image reader's failure texts with the header's ids in a constant array that table()
 * exposes without copying.
 */
#include "resources/imglib/strings.h"

namespace orv::imglib::strings {

namespace {

// "occured" is the library's own spelling.
const orv::resources::StringEntry kTable[] = {
    {kReadError, "An error occured reading image file!"},
    {kReadErrorCaption, "File Error"},
    {kNoMemory, "Insufficient memory for this operation! Please close other applications and try again."},
    {kNoMemoryCaption, "Insufficient Memory"},
    {kUnknownFormat, "This image file has an unknown file format."},
    {kUnknownFormatCaption, "Unknown File Format"},
};

}  // namespace

// The span stays valid for the whole run because kTable has static storage.
std::span<const orv::resources::StringEntry> table() { return kTable; }

}  // namespace orv::imglib::strings
