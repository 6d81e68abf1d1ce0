/*
 * Moves bytes between files and pdtool's commands, printing each failure through fail() where it
 * is found. Inputs pass through open_regular, which judges the descriptor it has opened rather
 * than the name. Output wraps base's OutputFile, while StagedOutput gives a library a temporary
 * name and afterwards renames it or copies it through an in-place Output. Both register their
 * temporaries with the interrupt code, and an empty temporary_ means that the object has nothing
 * left to untrack or remove.
 */
#include "io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "cli.h"
#include "interrupt.h"

namespace pdtool {

namespace {

std::string reason(int error_number) { return std::strerror(error_number); }

// The complaint about a file that is there but is no regular file, or empty when it is one.
std::string kind_problem(const struct stat& status) {
  if (S_ISDIR(status.st_mode)) return "is a directory";
  if (!S_ISREG(status.st_mode)) return "not a regular file";
  return "";
}

// Opens PATH for reading without waiting on a FIFO or a device, and checks it is a regular file.
// -1 once the failure is printed.
int open_regular(const std::string& path, struct stat& status) {
  // O_NOCTTY keeps a terminal named as input from becoming pdtool's controlling terminal before
  // the type check refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    fail(path + ": " + reason(errno));
    return -1;
  }
  if (::fstat(fd, &status) != 0) {
    fail(path + ": " + reason(errno));
    ::close(fd);
    return -1;
  }
  if (const std::string problem = kind_problem(status); !problem.empty()) {
    fail(path + ": " + problem);
    ::close(fd);
    return -1;
  }
  return fd;
}

// An empty TMPDIR counts as unset; otherwise the template built from it would land in the root
// folder.
std::string temporary_folder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && folder[0] != '\0' ? folder : "/tmp";
}

// Copies the file FROM to TO (standard output, a device) a block at a time.
bool copy_to(const std::string& from, const std::string& to) {
  struct stat status{};
  const int fd = open_regular(from, status);
  if (fd < 0) return false;
  auto out = Output::create(to, Output::Mode::in_place);
  // When create failed it has already printed why; ok stays false, so neither the loop nor the
  // final commit touches the empty optional.
  bool ok = out.has_value();
  std::vector<std::uint8_t> block(std::size_t{1} << 16);
  while (ok) {
    const ssize_t n = ::read(fd, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      fail(from + ": " + reason(errno));
    }
    // Ends the loop both at the end of the file (0) and after the error reported above (-1).
    if (n <= 0) break;
    ok = out->write(orv::base::Bytes(block.data(), static_cast<std::size_t>(n)));
  }
  ::close(fd);
  // The commit is attempted only if every block was read and written.
  return ok && out->commit();
}

}  // namespace

std::optional<int> check_input(const std::string& path) {
  struct stat status{};
  const int fd = open_regular(path, status);
  if (fd < 0) return kExitFailure;
  ::close(fd);
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> read_input(const std::string& path, std::uint64_t limit) {
  struct stat status{};
  const int fd = open_regular(path, status);
  if (fd < 0) return std::nullopt;
  // Checked before the buffer is allocated, so an oversized file costs no memory. A file of
  // exactly `limit` bytes is accepted.
  if (static_cast<std::uint64_t>(status.st_size) > limit) {
    ::close(fd);
    fail(path + ": larger than the " + std::to_string(limit) + " bytes pdtool reads");
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first because close() may overwrite errno.
      const int error = errno;
      ::close(fd);
      fail(path + ": " + reason(error));
      return std::nullopt;
    }
    if (n == 0) break;  // it shrank while being read: what is there
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(done);
  return bytes;
}

std::optional<Output> Output::create(const std::string& path, Mode mode) {
  auto file = orv::base::OutputFile::create(path, mode);
  if (!file) {
    fail(file.error());
    return std::nullopt;
  }
  std::string temporary;
  // The name stays empty for in_place and for "-", so an interrupt does not delete a recording
  // that is meant to keep what it has.
  if (mode == Mode::replace_when_done && path != "-") temporary = orv::base::temporary_name(path).string();
  return Output(path, std::move(*file), std::move(temporary));
}

Output::Output(std::string path, orv::base::OutputFile file, std::string temporary)
    : path_(std::move(path)), file_(std::move(file)), temporary_(std::move(temporary)) {
  if (!temporary_.empty()) track_temporary(temporary_);
}

// The exchange leaves the source's temporary_ empty, so its destructor does not untrack the name
// that the new object still relies on. This matters in create(), where the result is moved into
// the optional.
Output::Output(Output&& other) noexcept
    : path_(std::move(other.path_)),
      file_(std::move(other.file_)),
      temporary_(std::exchange(other.temporary_, {})),
      reported_(other.reported_) {}

Output::~Output() {
  if (!temporary_.empty()) untrack_temporary(temporary_);
}

// Passes `ok` through and prints only the first failure. A command that goes on writing after an
// error, or calls commit() after it, adds no second message.
bool Output::report(bool ok) {
  if (!ok && !reported_) {
    reported_ = true;
    fail(file_.error().empty() ? "cannot write " + path_ : file_.error());
  }
  return ok;
}

bool Output::write(orv::base::Bytes data) { return report(file_.write(data)); }

bool Output::write_at(std::uint64_t offset, orv::base::Bytes data) { return report(file_.write_at(offset, data)); }

bool Output::commit() {
  const bool ok = report(file_.commit());
  // Untracked whether or not the commit succeeded; clearing the name keeps the destructor from
  // doing it again.
  if (!temporary_.empty()) untrack_temporary(std::exchange(temporary_, {}));
  return ok;
}

// Picks the way to deliver the result before the library starts. A new name or an existing regular
// file gets a temporary beside it, since a rename works only within one file system; "-" or
// something like /dev/null gets one in the temporary folder, to be copied. The temporary is
// created here, so a folder that cannot be written is reported before any work is done.
std::optional<StagedOutput> StagedOutput::create(const std::string& target) {
  struct stat status{};
  const bool exists = target != "-" && ::stat(target.c_str(), &status) == 0;
  if (exists && S_ISDIR(status.st_mode)) {
    pdtool::fail("cannot create " + target + ": " + reason(EISDIR));
    return std::nullopt;
  }
  // Standard output, a device or a pipe cannot be renamed over: the library writes a file of
  // the temporary folder, copied there when complete.
  const bool copy = target == "-" || (exists && !S_ISREG(status.st_mode));
  std::string temporary;
  int fd = -1;
  if (copy) {
    temporary = temporary_folder() + "/pdtool.XXXXXX";
    // mkstemp replaces the six X's in the string itself, so `temporary` then holds the real name.
    fd = ::mkstemp(temporary.data());
    if (fd < 0) {
      pdtool::fail("cannot create a temporary file in " + temporary_folder() + ": " + reason(errno));
      return std::nullopt;
    }
  } else {
    const std::filesystem::path path(target);
    orv::base::remove_stale_temporaries(path.parent_path());
    temporary = orv::base::temporary_name(path).string();
    // Mode 0666 is narrowed by the umask, so the renamed file has the permissions of an ordinarily
    // created one.
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
      pdtool::fail("cannot create " + target + ": " + reason(errno));
      return std::nullopt;
    }
  }
  ::close(fd);
  return StagedOutput(target, std::move(temporary), copy);
}

StagedOutput::StagedOutput(std::string target, std::string temporary, bool copy)
    : target_(std::move(target)), temporary_(std::move(temporary)), copy_(copy) {
  track_temporary(temporary_);
}

StagedOutput::StagedOutput(StagedOutput&& other) noexcept
    : target_(std::move(other.target_)), temporary_(std::exchange(other.temporary_, {})), copy_(other.copy_) {}

// An empty name means that the file was renamed into place or belongs to a moved-to object. In
// copy mode the name is still set after commit(), so the temporary is removed here.
StagedOutput::~StagedOutput() {
  if (temporary_.empty()) return;
  ::unlink(temporary_.c_str());
  untrack_temporary(temporary_);
}

// Tries to reserve 65536 bytes past the temporary's present end, which fails with the system's
// reason on a full disk or at a size limit. The message box text is taken even when that reason
// wins. The temporary stays until the destructor.
int StagedOutput::fail(std::string_view fallback) {
  // The library does not say why a write failed; whether the file can grow tells the usual reasons.
  constexpr off_t kProbeBytes = 1 << 16;
  std::string why;
  const int fd = ::open(temporary_.c_str(), O_WRONLY | O_CLOEXEC);
  struct stat status{};
  if (fd >= 0 && ::fstat(fd, &status) == 0) {
    // posix_fallocate returns its error number instead of setting errno.
    if (const int error = ::posix_fallocate(fd, status.st_size, kProbeBytes); error != 0) why = reason(error);
  }
  if (fd >= 0) ::close(fd);
  const auto box = take_message_box_text();
  if (why.empty()) why = box ? *box : std::string(fallback);
  // Qualified because the member function of the same name hides the free one.
  return pdtool::fail("cannot write " + target_ + ": " + why);
}

bool StagedOutput::commit() {
  // After a successful rename the name is empty, so a second commit() returns false without a
  // message.
  if (temporary_.empty()) return false;
  bool ok = true;
  if (copy_) {
    ok = copy_to(temporary_, target_);
  } else if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    ok = false;
    pdtool::fail("cannot write " + target_ + ": " + reason(errno));
  } else {
    // Once renamed, the temporary name no longer exists; clearing it tells the destructor that
    // there is nothing to unlink.
    untrack_temporary(temporary_);
    temporary_.clear();
  }
  return ok;
}

}  // namespace pdtool
