// ANIMLIB's string table: the failure texts of the animation files, each followed by its caption.
#pragma once

#include <platform/resources.h>

#include <span>

namespace orv::animlib::strings {

inline constexpr UINT kReadError = 100;
inline constexpr UINT kReadErrorCaption = 101;
inline constexpr UINT kNotAnimation = 102;
inline constexpr UINT kNotAnimationCaption = 103;

std::span<const orv::resources::StringEntry> table();

}  // namespace orv::animlib::strings
