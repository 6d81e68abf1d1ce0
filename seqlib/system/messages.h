// SEQLIB's message texts (string table numbers) and how failures reach the user.
#pragma once

#include <platform/resources.h>
#include <platform/types.h>

#include <span>

namespace orv::seqlib {

struct Message {
  UINT text = 0;
  UINT caption = 0;
};

inline constexpr Message kNoMemoryForSong{31036, 31037};
inline constexpr Message kUnknownFormat{31038, 31039};
inline constexpr Message kCorruptFile{31040, 31041};
inline constexpr Message kReadError{31049, 31045};
inline constexpr Message kWriteError{31050, 31045};

// Beeps and shows the message in a stop-icon box owned by the window that has the focus.
void report(Message message);

// SEQLIB's instance for LoadString; its string table is registered at the first call.
HINSTANCE instance();

}  // namespace orv::seqlib
