/*
 * Opens a path, checks the open descriptor with fstat, and either drops it (the check alone) or
 * reads it to the end. Both public functions go through the same helper, so they refuse the same
 * paths with the same text, and nothing is printed here.
 */
#include "input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pdtool {

namespace {

// An open descriptor of a regular file, or the reason there is none.
int open_regular(const std::string& path, std::string& problem, std::uint64_t& size) {
  // O_NONBLOCK lets the open of a FIFO without a writer return at once, so the type check below
  // can refuse it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    problem = path + ": " + (errno == ENOENT ? std::string("no such file") : std::strerror(errno));
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    problem = path + ": " + std::strerror(errno);
  } else if (S_ISDIR(info.st_mode)) {
    problem = path + ": is a folder, not a file";
  } else if (!S_ISREG(info.st_mode)) {
    // A device or a pipe may never end.
    problem = path + ": not a regular file";
  } else {
    // Set only on success; the caller then owns the descriptor and must close it.
    size = static_cast<std::uint64_t>(info.st_size);
    return fd;
  }
  ::close(fd);
  return -1;
}

}  // namespace

std::string input_problem(const std::string& path) {
  std::string problem;
  std::uint64_t size = 0;
  const int fd = open_regular(path, problem, size);
  if (fd >= 0) ::close(fd);
  return problem;
}

orv::base::Expected<std::vector<std::uint8_t>, std::string> read_input(const std::string& path) {
  std::string problem;
  std::uint64_t size = 0;
  const int fd = open_regular(path, problem, size);
  if (fd < 0) return orv::base::unexpected(problem);
  // Sized from fstat, so bytes appended to the file later are not read.
  std::vector<std::uint8_t> bytes(size);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    // A signal that arrives before any data is no failure: the same read is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      problem = path + ": " + std::strerror(errno);
      ::close(fd);
      return orv::base::unexpected(problem);
    }
    if (got == 0) break;  // shorter than it was a moment ago
    done += static_cast<std::size_t>(got);
  }
  ::close(fd);
  // If 100 bytes were expected and the file ended after 60, the 40 unused zero bytes are cut off
  // here.
  bytes.resize(done);
  return bytes;
}

}  // namespace pdtool
