// Files that pdtool commands read and write. Every helper prints its failure once ("pdtool: PATH:
// REASON", the system's reason where it has one), so a command just returns kExitFailure.
//
// Inputs are refused unless they are regular files: a directory, a FIFO or a device would make a
// library fail obscurely or wait forever. Outputs appear complete under their name or not at all:
// they are written under a temporary name beside the target and renamed when complete; "-" is
// standard output.
#pragma once

#include <base/byte_reader.h>
#include <base/output_file.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pdtool {

// What read_input loads at most: far beyond any file of the suite's formats.
inline constexpr std::uint64_t kInputLimit = std::uint64_t{256} << 20;

// For a file handed to a library by name: nullopt when PATH is a regular file that can be opened
// for reading, else the message is printed ("PATH: is a directory", "PATH: not a regular file",
// "PATH: No such file or directory") and the result is kExitFailure. Never blocks on a FIFO.
std::optional<int> check_input(const std::string& path);

// The bytes of PATH, a regular file of at most `limit` bytes; nullopt once the failure is printed.
std::optional<std::vector<std::uint8_t>> read_input(const std::string& path, std::uint64_t limit = kInputLimit);

// An output written by pdtool itself. Mode::in_place is for recordings, which keep what they have
// when stopped. Destroyed without commit(), nothing appears under the name.
class Output {
 public:
  using Mode = orv::base::OutputFile::Mode;

  static std::optional<Output> create(const std::string& path, Mode mode = Mode::replace_when_done);
  Output(Output&& other) noexcept;
  Output& operator=(Output&&) = delete;
  ~Output();

  [[nodiscard]] bool write(orv::base::Bytes data);
  [[nodiscard]] bool write_at(std::uint64_t offset, orv::base::Bytes data);
  [[nodiscard]] bool commit();
  const std::string& path() const { return path_; }

 private:
  Output(std::string path, orv::base::OutputFile file, std::string temporary);
  bool report(bool ok);

  std::string path_;
  orv::base::OutputFile file_;
  std::string temporary_;  // tracked for Ctrl-C; empty when written in place
  bool reported_ = false;
};

// An output that a library writes by name (a song saved, a render). The library writes path(),
// a temporary beside the target (or in the temporary folder when the target is "-" or not a
// regular file); commit() renames it over the target or copies it there. Destroyed without
// commit(), the temporary is removed.
class StagedOutput {
 public:
  static std::optional<StagedOutput> create(const std::string& target);
  StagedOutput(StagedOutput&& other) noexcept;
  StagedOutput& operator=(StagedOutput&&) = delete;
  ~StagedOutput();

  const std::string& path() const { return temporary_; }
  const std::string& target() const { return target_; }
  [[nodiscard]] bool commit();
  // When the library failed: prints "cannot write TARGET: REASON" and returns kExitFailure. REASON
  // is the system's when the temporary cannot grow (a full disk, a size limit), else the text of
  // the library's message box, else `fallback`.
  int fail(std::string_view fallback);

 private:
  StagedOutput(std::string target, std::string temporary, bool copy);

  std::string target_;
  std::string temporary_;
  bool copy_ = false;  // copied to the target instead of renamed over it
};

}  // namespace pdtool
