// How the file services open host files (_lopen, _lcreat, mmioOpen, profiles).
#pragma once

#include <sys/types.h>

#include <string>

namespace orv::kernel {

// ::open for the file services: it never blocks (on a FIFO without a writer, or a device), and it
// gives only what the old platform could open as a file: a regular file, or a character device
// opened for writing (/dev/null, /dev/full). Anything else (a folder, a FIFO, a socket, a device
// opened only for reading, such as /dev/zero, which would read without end) fails with EACCES:
// "access denied", the condition the old platform gave for names it would not open as files.
// Returns the descriptor (close-on-exec, blocking) or -1 with errno set.
int open_host_file(const std::string& path, int flags, mode_t mode = 0);

}  // namespace orv::kernel
