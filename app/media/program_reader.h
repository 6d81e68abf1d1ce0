// Reads a program file (".pgm", "Z&QPGM") for the player. The program dialogs bring the full
// reader and writer; the player reaches either through load_program alone.
#pragma once

#include <string>
#include <vector>

namespace orv::pdeck::media {

struct LoadedProgram {
  // header_failed and bad_signature leave no entries; entries_failed keeps those read before.
  enum class Status { ok, not_opened, header_failed, bad_signature, entries_failed };
  Status status = Status::not_opened;
  std::vector<std::string> entries;
};

// File errors are reported by the buffered file's own boxes; a wrong signature is left to the
// caller, which shows its message.
LoadedProgram load_program(const std::string& path);

}  // namespace orv::pdeck::media
