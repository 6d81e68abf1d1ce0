/*
 * Keeps the failure texts in one constant array and hands out a view of it, pairing each text with
 * its id from the header.
 */
#include "resources/animlib/strings.h"

namespace orv::animlib::strings {

namespace {

// "occured" is the library's own spelling.
const orv::resources::StringEntry kTable[] = {
    {kReadError, "An error occured while reading animation file!"},
    {kReadErrorCaption, "File Error"},
    {kNotAnimation, "This file is not a valid animation file!"},
    {kNotAnimationCaption, "Unknown File Format"},
};

}  // namespace

std::span<const orv::resources::StringEntry> table() { return kTable; }

}  // namespace orv::animlib::strings
