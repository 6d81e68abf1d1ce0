#include "resources/animlib/strings.h"

namespace orv::anim::strings {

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

const char* find(UINT id) {
  for (const auto& entry : kTable) {
    if (entry.id == id) return entry.text;
  }
  return nullptr;
}

}  // namespace orv::anim::strings
