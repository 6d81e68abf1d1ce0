// A file that the program writes: it appears complete under its name or not at all, and every
// failed write is reported with the path and the system's reason.
//
// replace_when_done (the default) writes to ".NAME.PID.tmp" in the same folder and renames it over
// NAME on commit(): a kill, a full disk or an abandoned write never leaves a partial NAME. Stale
// temporaries of processes that are gone are removed by the next create() in that folder.
// in_place writes NAME directly (a recording, which keeps what it has when killed). The path "-"
// is standard output.
#pragma once

#include <base/byte_reader.h>
#include <base/expected.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace orv::base {

class OutputFile {
 public:
  enum class Mode { replace_when_done, in_place };

  [[nodiscard]] static Expected<OutputFile, std::string> create(const std::filesystem::path& path,
                                                               Mode mode = Mode::replace_when_done);

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Uncommitted: the temporary is removed (replace_when_done) or the file closed as it stands.
  ~OutputFile();

  // Appends at the end of what was written. After the first failure every call fails.
  [[nodiscard]] bool write(Bytes data);
  // Rewrites bytes already written (a header's sizes); false on a stream (standard output).
  [[nodiscard]] bool write_at(std::uint64_t offset, Bytes data);
  // Flushes, closes and, for replace_when_done, renames over the final name.
  [[nodiscard]] bool commit();

  // "cannot write PATH: REASON" after a failure; empty while all is well.
  const std::string& error() const { return error_; }
  std::uint64_t size() const { return size_; }
  const std::filesystem::path& path() const { return path_; }
  bool is_stream() const { return fd_ == 1; }

 private:
  OutputFile(std::filesystem::path path, std::filesystem::path temporary, int fd, Mode mode);
  bool fail(const char* verb, int error_number);
  void close_quietly();

  std::filesystem::path path_;
  std::filesystem::path temporary_;  // empty for in_place and standard output
  int fd_ = -1;
  Mode mode_ = Mode::replace_when_done;
  std::uint64_t size_ = 0;
  bool committed_ = false;
  std::string error_;
};

// Removes ".NAME.PID.tmp" files in `folder` whose process no longer runs.
void remove_stale_temporaries(const std::filesystem::path& folder);

// The temporary name OutputFile uses for `path` in this process.
std::filesystem::path temporary_name(const std::filesystem::path& path);

}  // namespace orv::base
