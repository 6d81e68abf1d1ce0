// The platform services the exports use beside the wave devices: files, the library's texts and
// message boxes, and the free memory figure.
#pragma once

#include <platform/types.h>

#include <cstdint>

#include "core/wave_layout.h"

namespace orv::pcmlib::glue {

// Text `id` of the library's string table ("" when missing).
const char* text(UINT id);
// MessageBeep(MB_ICONHAND), then a stop-icon box with text `id` and caption `id` + 1, owned by the
// window that has the focus.
void show_stop_message(UINT id);

// Bytes of memory free for new blocks, as the old platform counted them (at most 0xFFFFFFFF).
std::uint64_t free_memory_bytes();

// Layout reading over an open file handle; positions the handle can't reach fail as a seek.
class FileSource final : public WaveSource {
 public:
  explicit FileSource(HFILE file) : file_(file) {}
  Fetch read_at(std::uint64_t position, std::span<std::uint8_t> out) override;

 private:
  HFILE file_;
};

// Moves the file to `position`; false when it can't get there.
bool seek_to(HFILE file, std::uint64_t position);

}  // namespace orv::pcmlib::glue
