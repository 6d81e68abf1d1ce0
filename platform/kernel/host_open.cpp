/*
 * Opens a host file in non-blocking mode, judges what was opened, and then restores blocking mode
 * for the caller. The check uses fstat on the descriptor, so it applies to the very object opened
 * even if the path changes meanwhile. A failure after the open closes the descriptor.
 */
#include "kernel/host_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace orv::kernel {

namespace {

bool openable(const struct stat& info, int flags) {
  if (S_ISREG(info.st_mode)) return true;
  return S_ISCHR(info.st_mode) && (flags & O_ACCMODE) != O_RDONLY;
}

}  // namespace

int open_host_file(const std::string& path, int flags, mode_t mode) {
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) {
    // Writing to a FIFO nobody reads fails at once in non-blocking mode, as ENXIO.
    struct stat info {};
    if (errno == ENXIO && ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode)) errno = EACCES;
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !openable(info, flags)) {
    ::close(fd);
    errno = EACCES;
    return -1;
  }
  const int status = ::fcntl(fd, F_GETFL);
  if (status == -1 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1) {
    // close may overwrite errno, so the fcntl error is kept across it.
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace orv::kernel
