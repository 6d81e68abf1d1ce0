// PCMLIB's string table: each failure text followed by its caption.
#pragma once

#include <platform/resources.h>

#include <span>

namespace orv::pcmlib::strings {

inline constexpr UINT kNoMemory = 31000;
inline constexpr UINT kReadError = 31002;
inline constexpr UINT kUnknownFormat = 31004;
inline constexpr UINT kUnsupportedFormat = 31006;
inline constexpr UINT kDeviceInUse = 31008;
inline constexpr UINT kNoDevice = 31010;
inline constexpr UINT kNoDriver = 31012;
inline constexpr UINT kDriverError = 31014;
inline constexpr UINT kWriteError = 31016;

std::span<const orv::resources::StringEntry> table();

}  // namespace orv::pcmlib::strings
