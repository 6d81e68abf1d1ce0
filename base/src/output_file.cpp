/*
 * Writes a file through a descriptor and, by default, gives it its final name only in commit(), by
 * renaming a temporary from the same folder. create() picks the target: standard output, the name
 * itself, or the temporary, after clearing out those of dead processes. write() and write_at()
 * then fill it; the first error is kept in error_ and makes later calls fail, commit() included.
 * An uncommitted temporary is removed by close_quietly(), which the destructor and move assignment
 * share.
 */
#include <base/output_file.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>

namespace orv::base {
namespace {

std::string reason(int error_number) { return std::strerror(error_number); }

// ".NAME.PID.tmp": the pid tells a later writer whether the file's process is still running.
bool parse_temporary(std::string_view name, pid_t& pid) {
  if (!name.starts_with('.') || !name.ends_with(".tmp")) return false;
  name.remove_suffix(4);
  const auto dot = name.rfind('.');
  // ".a.png.1234.tmp" has been cut to ".a.png.1234", whose last dot leads to pid 1234. ".1234.tmp"
  // leaves only the dot at 0, so it has no name part and is refused.
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return false;
  long value = 0;
  for (char c : name.substr(dot + 1)) {
    if (c < '0' || c > '9' || value > 4'000'000'000L) return false;
    value = value * 10 + (c - '0');
  }
  pid = static_cast<pid_t>(value);
  return pid > 0;
}

// Signal 0 sends nothing and only tests the pid. A process we may not signal gives EPERM, not
// ESRCH, and so counts as running.
bool process_gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

std::filesystem::path temporary_name(const std::filesystem::path& path) {
  std::filesystem::path out = path;
  out.replace_filename("." + path.filename().string() + "." + std::to_string(::getpid()) + ".tmp");
  return out;
}

void remove_stale_temporaries(const std::filesystem::path& folder) {
  std::error_code ec;
  // A bare file name has an empty parent folder, hence ".". A folder that cannot be opened sets ec
  // and yields no entries.
  for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec)) {
    pid_t pid = 0;
    // A file with our own pid may belong to another OutputFile still open in this process.
    if (!parse_temporary(entry.path().filename().string(), pid) || pid == ::getpid()) continue;
    if (entry.is_regular_file(ec) && process_gone(pid)) std::filesystem::remove(entry.path(), ec);
  }
}

Expected<OutputFile, std::string> OutputFile::create(const std::filesystem::path& path, Mode mode) {
  if (path == "-") return OutputFile(path, {}, 1, Mode::in_place);
  struct stat existing{};
  const bool exists = ::stat(path.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) return unexpected("cannot create " + path.string() + ": " + reason(EISDIR));
  // Devices and pipes (/dev/null, /dev/full, a FIFO) cannot be renamed over: write them directly.
  if (exists && !S_ISREG(existing.st_mode)) mode = Mode::in_place;

  std::filesystem::path temporary;
  const char* target = path.c_str();
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
  if (mode == Mode::replace_when_done) {
    remove_stale_temporaries(path.parent_path());
    temporary = temporary_name(path);
    target = temporary.c_str();
    // O_EXCL makes open fail if the name exists, so an old file under it has to be unlinked first.
    flags |= O_TRUNC | O_EXCL;
    ::unlink(target);  // one of ours from a recycled pid
  } else if (!exists || S_ISREG(existing.st_mode)) {
    flags |= O_TRUNC;
  }
  const int fd = ::open(target, flags, 0666);
  if (fd < 0) return unexpected("cannot create " + path.string() + ": " + reason(errno));
  return OutputFile(path, std::move(temporary), fd, mode);
}

OutputFile::OutputFile(std::filesystem::path path, std::filesystem::path temporary, int fd, Mode mode)
    : path_(std::move(path)), temporary_(std::move(temporary)), fd_(fd), mode_(mode) {}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : path_(std::move(other.path_)),
      temporary_(std::move(other.temporary_)),
      fd_(std::exchange(other.fd_, -1)),
      mode_(other.mode_),
      size_(other.size_),
      committed_(other.committed_),
      error_(std::move(other.error_)) {
  // A moved-from path has no promised content, and the destructor of other would unlink whatever
  // it still named.
  other.temporary_.clear();
}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    close_quietly();
    path_ = std::move(other.path_);
    temporary_ = std::move(other.temporary_);
    other.temporary_.clear();
    fd_ = std::exchange(other.fd_, -1);
    mode_ = other.mode_;
    size_ = other.size_;
    committed_ = other.committed_;
    error_ = std::move(other.error_);
  }
  return *this;
}

OutputFile::~OutputFile() { close_quietly(); }

void OutputFile::close_quietly() {
  // Standard output stays open for the rest of the process, and -1 means there is nothing to
  // close.
  if (fd_ > 1) ::close(fd_);
  fd_ = -1;
  if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

bool OutputFile::fail(const char* verb, int error_number) {
  if (error_.empty()) error_ = std::string("cannot ") + verb + " " + path_.string() + ": " + reason(error_number);
  return false;
}

bool OutputFile::write(Bytes data) {
  if (!error_.empty()) return false;
  if (fd_ < 0) return fail("write", EBADF);
  const std::uint8_t* p = data.data();
  std::size_t left = data.size();
  // The system may take fewer bytes than asked, so the loop goes on from where it stopped. After a
  // failure size_ still counts the bytes that went through.
  while (left > 0) {
    const ssize_t n = ::write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("write", errno);
    }
    if (n == 0) return fail("write", ENOSPC);
    p += n;
    left -= static_cast<std::size_t>(n);
    size_ += static_cast<std::uint64_t>(n);
  }
  return true;
}

bool OutputFile::write_at(std::uint64_t offset, Bytes data) {
  if (!error_.empty()) return false;
  if (fd_ < 0) return fail("write", EBADF);
  std::size_t done = 0;
  while (done < data.size()) {
    // pwrite leaves the file position alone, so the next write() carries on where the last one
    // ended.
    const ssize_t n = ::pwrite(fd_, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("write", errno);
    }
    if (n == 0) return fail("write", ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool OutputFile::commit() {
  if (!error_.empty()) return false;
  if (fd_ < 0) return fail("write", EBADF);
  if (fd_ == 1) {
    committed_ = true;
    return true;
  }
  // A regular file's data reaches the disk before it takes the final name; devices refuse fsync.
  if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) return fail("write", errno);
  // fd_ is given up before the close, so the destructor cannot close the same number again if a
  // later step fails.
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) return fail("write", errno);
  if (!temporary_.empty() && ::rename(temporary_.c_str(), path_.c_str()) != 0) return fail("write", errno);
  // Set only once the rename has worked; after an earlier failure it stays false, and the
  // temporary is removed on destruction.
  committed_ = true;
  temporary_.clear();
  return true;
}

}  // namespace orv::base
