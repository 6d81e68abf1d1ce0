/*
 * Reads a program file into a list of entries: a fixed header with signature and count, then that
 * many strings. Each step that fails returns at once with its own status, from which the caller
 * tells whether the entries are usable.
 */
#include "app/media/program_reader.h"

#include "app/ui/buffered_file.h"

#include <cstdint>
#include <cstring>

namespace orv::pdeck::media {

namespace {

// Bytes 0 to 5 are compared with the signature; 8 and 9 hold the count, low byte first, so 3 and 1
// give 259.
constexpr std::uint32_t kHeaderSize = 14;
constexpr char kSignature[] = "Z&QPGM";

}  // namespace

LoadedProgram load_program(const std::string& path) {
  LoadedProgram result;
  ui::BufferedFile file(path, ui::BufferedFile::read_mode);
  if (file.Failed()) return result;
  std::uint8_t header[kHeaderSize] = {};
  std::uint32_t got = 0;
  file.Read(header, kHeaderSize, got);
  if (file.Failed() || got < kHeaderSize) {
    result.status = LoadedProgram::Status::header_failed;
    return result;
  }
  if (std::memcmp(header, kSignature, 6) != 0) {
    result.status = LoadedProgram::Status::bad_signature;
    return result;
  }
  // A signed count: a negative one reads nothing.
  const auto count = static_cast<std::int16_t>(header[8] | header[9] << 8);
  for (int i = 0; i < count; ++i) {
    std::optional<std::string> entry = file.ReadString(ui::BufferedFile::Form::short_text);
    if (!entry) {
      // The entries read so far stay in the result, and LoadProgram keeps them.
      result.status = LoadedProgram::Status::entries_failed;
      return result;
    }
    result.entries.push_back(std::move(*entry));
  }
  result.status = LoadedProgram::Status::ok;
  return result;
}

}  // namespace orv::pdeck::media
