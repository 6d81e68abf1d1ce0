// IMGLIB's string table: the reader failure texts, each followed by its caption.
#pragma once

#include <platform/resources.h>

#include <span>

namespace orv::imglib::strings {

inline constexpr UINT kReadError = 100;
inline constexpr UINT kReadErrorCaption = 101;
inline constexpr UINT kNoMemory = 102;
inline constexpr UINT kNoMemoryCaption = 103;
inline constexpr UINT kUnknownFormat = 104;
inline constexpr UINT kUnknownFormatCaption = 105;

std::span<const orv::resources::StringEntry> table();

}  // namespace orv::imglib::strings
