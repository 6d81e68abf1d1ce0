// File handles: _lopen, _lcreat, _lread, _lwrite, _llseek, _lclose.
//
// A handle is an index into this process's table with a generation count in its upper bits, so
// a handle that was closed (or never opened) is recognised as invalid even after its slot is
// reused.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <platform/dos_files.h>
#include <platform/dos_path.h>

#include "kernel/host_open.h"
#include "kernel/kernel_internal.h"

namespace orv::kernel {

namespace {

using testing_hooks::FileOperation;
using dos::FileError;
using dos::set_last_error;

// Serves file I/O through integer handles backed by one table that the threads share. An open
// translates the name, checks sharing, opens the host file and puts an OpenFile into a slot;
// reads, writes and seeks look the handle up and work on a shared_ptr copy, so the table lock is
// not held during a transfer. A close empties the slot first, and the descriptor goes when the
// last holder lets go. Outcomes are reported twice, as the return value and as the thread's last
// error, which success resets to none.
constexpr unsigned kSlotBits = 16;
constexpr unsigned kSlotMask = (1u << kSlotBits) - 1;
constexpr unsigned kGenerationMask = 0x7FFF;

struct OpenFile {
  int fd = -1;
  int access = OF_READ;
  int share = OF_SHARE_COMPAT;
  dev_t device = 0;
  ino_t inode = 0;
  OpenFile() = default;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  // Because the object owns the descriptor, an early return in open_host or a refusal by insert
  // closes it without further code. _lclose sets fd to -1 after closing, so that a number the host
  // may have reused is not closed again here.
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
  bool can_read() const { return access == OF_READ || access == OF_READWRITE; }
  bool can_write() const { return access == OF_WRITE || access == OF_READWRITE; }
};

struct Slot {
  std::shared_ptr<OpenFile> file;
  // Starts at 1 and advances on each close. It stays with the slot while file comes and goes, so
  // old handles stop matching.
  unsigned generation = 1;
};

std::mutex table_mutex;
// Slots are emptied but never removed. Hold table_mutex while using a reference into the vector,
// since a growing table moves its elements.
std::vector<Slot>& table() {
  static std::vector<Slot> slots;
  return slots;
}

HFILE make_handle(std::size_t slot, unsigned generation) {
  // The slot number is stored plus one, so no handle is 0, and 15 generation bits keep the sign
  // bit clear, so none is negative like HFILE_ERROR. Slot 0 in generation 1 gives 0x10001; after a
  // close and reuse it gives 0x20001.
  return static_cast<HFILE>(((generation & kGenerationMask) << kSlotBits) | static_cast<unsigned>(slot + 1));
}

std::shared_ptr<OpenFile> lookup(HFILE handle) {
  if (handle <= 0) return nullptr;
  const unsigned value = static_cast<unsigned>(handle);
  const std::size_t slot_plus_one = value & kSlotMask;
  std::lock_guard lock(table_mutex);
  auto& slots = table();
  if (slot_plus_one == 0 || slot_plus_one > slots.size()) return nullptr;
  const Slot& slot = slots[slot_plus_one - 1];
  if ((slot.generation & kGenerationMask) != (value >> kSlotBits)) return nullptr;
  // The copied shared_ptr keeps the descriptor open even if another thread closes the handle while
  // the caller is still using it.
  return slot.file;
}

// Whether sharing mode `share` keeps out an opening for `access`.
bool denies(int share, int access) {
  const bool reads = access == OF_READ || access == OF_READWRITE;
  const bool writes = access == OF_WRITE || access == OF_READWRITE;
  switch (share) {
    case OF_SHARE_EXCLUSIVE: return true;
    case OF_SHARE_DENY_WRITE: return writes;
    case OF_SHARE_DENY_READ: return reads;
    default: return false;  // deny-none, and compatibility mode taken as deny-none
  }
}

// Adds the file to the table unless an open handle's sharing mode conflicts with it.
HFILE insert(std::unique_ptr<OpenFile> file) {
  std::lock_guard lock(table_mutex);
  auto& slots = table();
  for (const auto& slot : slots) {
    // Device and inode identify the file, so two names for it, such as hard links, still conflict.
    if (!slot.file || slot.file->device != file->device || slot.file->inode != file->inode) continue;
    // The check runs both ways: a reader that denies writes keeps out a new writer, and an open
    // writer keeps out a new reader that wants to deny writes.
    if (denies(slot.file->share, file->access) || denies(file->share, slot.file->access)) {
      set_last_error(FileError::access_denied);
      return HFILE_ERROR;
    }
  }
  std::size_t index = 0;
  while (index < slots.size() && slots[index].file) ++index;
  if (index == slots.size()) {
    if (slots.size() >= kSlotMask) {
      set_last_error(FileError::too_many_open_files);
      return HFILE_ERROR;
    }
    slots.emplace_back();
  }
  slots[index].file = std::move(file);
  set_last_error(FileError::none);
  return make_handle(index, slots[index].generation);
}

// The host path for a file name, or an error set when its drive is not mapped.
std::optional<std::string> host_for(LPCSTR path) {
  if (path == nullptr || *path == '\0') {
    set_last_error(FileError::file_not_found);
    return std::nullopt;
  }
  std::string host = dos::to_host_path(path);
  if (host.empty()) {
    set_last_error(FileError::invalid_drive);
    return std::nullopt;
  }
  return host;
}

bool injected(FileOperation operation) {
  if (const auto decision = consult_fault(operation, 0); decision.error_number != 0) {
    errno = decision.error_number;
    return true;
  }
  return false;
}

HFILE open_host(const std::string& host, int flags, mode_t mode, int access, int share) {
  if (injected(FileOperation::open)) {
    set_last_error(error_for_path(errno, host));
    return HFILE_ERROR;
  }
  struct stat before {};
  // A failed stat is not reported here: the file may be about to be created, and otherwise the
  // open below gives the error.
  if (stat(host.c_str(), &before) == 0) {
    // The old platform refused to open directories, and to write files marked read-only.
    if (S_ISDIR(before.st_mode) || (access != OF_READ && is_read_only(before))) {
      set_last_error(FileError::access_denied);
      return HFILE_ERROR;
    }
    // Check sharing before O_TRUNC can empty a file that another handle denies writing.
    std::lock_guard lock(table_mutex);
    for (const auto& slot : table()) {
      if (slot.file && slot.file->device == before.st_dev && slot.file->inode == before.st_ino &&
          (denies(slot.file->share, access) || denies(share, slot.file->access))) {
        set_last_error(FileError::access_denied);
        return HFILE_ERROR;
      }
    }
  }
  auto file = std::make_unique<OpenFile>();
  file->fd = open_host_file(host, flags, mode);
  if (file->fd < 0) {
    set_last_error(error_for_path(errno, host));
    return HFILE_ERROR;
  }
  struct stat info {};
  // Identity is taken from the open descriptor, not from the earlier stat, because the file may be
  // new or the name may have come to mean another file in between.
  if (fstat(file->fd, &info) != 0) {
    set_last_error(FileError::access_denied);
    return HFILE_ERROR;
  }
  file->access = access;
  file->share = share;
  file->device = info.st_dev;
  file->inode = info.st_ino;
  // Exclusive opens also keep out other processes that lock the file.
  if (share == OF_SHARE_EXCLUSIVE && flock(file->fd, LOCK_EX | LOCK_NB) != 0) {
    set_last_error(FileError::access_denied);
    return HFILE_ERROR;
  }
  // Sharing is checked again under insert's own lock, as another thread may have opened the file
  // since the first look. table_mutex is not recursive, so the earlier lock has to be out of scope
  // by now.
  return insert(std::move(file));
}

}  // namespace

bool is_open_in_process(dev_t device, ino_t inode) {
  std::lock_guard lock(table_mutex);
  for (const auto& slot : table()) {
    if (slot.file && slot.file->device == device && slot.file->inode == inode) return true;
  }
  return false;
}

bool with_descriptor(HFILE handle, const std::function<void(int fd)>& use) {
  const auto file = lookup(handle);
  if (!file) return false;
  // Runs without the table lock, while file keeps the descriptor open. The callback must not close
  // fd or keep it for later.
  use(file->fd);
  return true;
}

}  // namespace orv::kernel

using orv::dos::FileError;
using orv::dos::set_last_error;
using orv::testing_hooks::FileOperation;

HFILE _lopen(LPCSTR path, int mode) {
  const int access = mode & 0x03;
  const int share = mode & 0x70;
  // Access value 3 names no access mode and is refused, as are sharing values above deny-none.
  // Other bits of mode are ignored.
  if (access > OF_READWRITE || share > OF_SHARE_DENY_NONE) {
    set_last_error(FileError::access_denied);
    return HFILE_ERROR;
  }
  const auto host = orv::kernel::host_for(path);
  if (!host) return HFILE_ERROR;
  const int flags = access == OF_READ ? O_RDONLY : access == OF_WRITE ? O_WRONLY : O_RDWR;
  return orv::kernel::open_host(*host, flags, 0, access, share);
}

HFILE _lcreat(LPCSTR path, int attribute) {
  const auto host = orv::kernel::host_for(path);
  if (!host) return HFILE_ERROR;
  // The mode of a new file limits later opens, not this one, so the handle can write even with
  // 0444.
  const mode_t mode = (attribute & FA_RDONLY) ? 0444 : 0666;
  const HFILE file = orv::kernel::open_host(*host, O_RDWR | O_CREAT | O_TRUNC, mode, OF_READWRITE, OF_SHARE_COMPAT);
  if (file != HFILE_ERROR && (attribute & FA_RDONLY)) {
    // An existing file takes the attribute too; this handle can still write it.
    orv::kernel::with_descriptor(file, [](int fd) {
      struct stat info {};
      if (fstat(fd, &info) == 0) fchmod(fd, info.st_mode & 07555);
    });
  }
  return file;
}

UINT _lread(HFILE handle, LPVOID buffer, UINT count) {
  const auto file = orv::kernel::lookup(handle);
  if (!file) {
    set_last_error(FileError::invalid_handle);
    return static_cast<UINT>(HFILE_ERROR);
  }
  if (!file->can_read()) {
    set_last_error(FileError::access_denied);
    return static_cast<UINT>(HFILE_ERROR);
  }
  if (count > static_cast<UINT>(INT_MAX)) count = static_cast<UINT>(INT_MAX);  // keep the result apart from HFILE_ERROR
  const auto fault = orv::kernel::consult_fault(FileOperation::read, count);
  // An injected fault first lets its allowed bytes through, so the data moves before the error
  // appears.
  const UINT wanted = fault.error_number != 0 ? static_cast<UINT>(fault.allowed) : count;
  auto* bytes = static_cast<char*>(buffer);
  UINT done = 0;
  while (done < wanted) {
    const ssize_t got = ::read(file->fd, bytes + done, wanted - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const FileError error = orv::dos::error_from_errno(errno);
      set_last_error(error == FileError::disk_full ? FileError::read_fault : error);
      return static_cast<UINT>(HFILE_ERROR);
    }
    // End of file is no error: the bytes gathered so far are returned, or 0 if there were none.
    if (got == 0) break;
    done += static_cast<UINT>(got);
  }
  if (fault.error_number != 0 && done == wanted) {
    const FileError error = orv::dos::error_from_errno(fault.error_number);
    set_last_error(error == FileError::disk_full ? FileError::read_fault : error);
    return static_cast<UINT>(HFILE_ERROR);
  }
  set_last_error(FileError::none);
  return done;
}

UINT _lwrite(HFILE handle, LPCVOID buffer, UINT count) {
  const auto file = orv::kernel::lookup(handle);
  if (!file) {
    set_last_error(FileError::invalid_handle);
    return static_cast<UINT>(HFILE_ERROR);
  }
  if (!file->can_write()) {
    set_last_error(FileError::access_denied);
    return static_cast<UINT>(HFILE_ERROR);
  }
  if (count > static_cast<UINT>(INT_MAX)) count = static_cast<UINT>(INT_MAX);
  const auto fault = orv::kernel::consult_fault(FileOperation::write, count);
  // A write of no bytes sets the file's end at the current position.
  if (count == 0 && fault.error_number == 0) {
    // The host keeps the position, so it is asked for it. After a seek to 100, a write of 0 bytes
    // makes the file 100 bytes long, whether that cuts or extends it.
    const off_t here = ::lseek(file->fd, 0, SEEK_CUR);
    if (here < 0 || ::ftruncate(file->fd, here) != 0) {
      const FileError error = orv::dos::error_from_errno(errno);
      // EIO maps to read_fault whatever the direction, so writing turns it into write_fault.
      set_last_error(error == FileError::read_fault ? FileError::write_fault : error);
      return static_cast<UINT>(HFILE_ERROR);
    }
    set_last_error(FileError::none);
    return 0;
  }
  const UINT wanted = fault.error_number != 0 ? static_cast<UINT>(fault.allowed) : count;
  const auto* bytes = static_cast<const char*>(buffer);
  UINT done = 0;
  // Starts with the injected error, which thus takes effect after the allowed bytes; a real
  // failure in the loop replaces it.
  int error_number = fault.error_number;
  while (done < wanted) {
    const ssize_t put = ::write(file->fd, bytes + done, wanted - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      error_number = errno;
      break;
    }
    done += static_cast<UINT>(put);
  }
  if (error_number == 0) {
    set_last_error(FileError::none);
    return done;
  }
  const FileError error = orv::dos::error_from_errno(error_number);
  if (error == FileError::disk_full) {
    // A full disk is a short write with no error: the caller compares the counts.
    set_last_error(FileError::none);
    return done;
  }
  set_last_error(error == FileError::read_fault ? FileError::write_fault : error);
  return static_cast<UINT>(HFILE_ERROR);
}

LONG _llseek(HFILE handle, LONG offset, int origin) {
  const auto file = orv::kernel::lookup(handle);
  if (!file) {
    set_last_error(FileError::invalid_handle);
    return HFILE_ERROR;
  }
  if (origin < 0 || origin > 2) {
    set_last_error(FileError::general_failure);
    return HFILE_ERROR;
  }
  if (const auto fault = orv::kernel::consult_fault(FileOperation::seek, 0); fault.error_number != 0) {
    set_last_error(orv::dos::error_from_errno(fault.error_number));
    return HFILE_ERROR;
  }
  const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
  const off_t before = ::lseek(file->fd, 0, SEEK_CUR);
  const off_t position = ::lseek(file->fd, offset, whence);
  if (position < 0) {
    set_last_error(orv::dos::error_from_errno(errno));
    return HFILE_ERROR;
  }
  if (position > static_cast<off_t>(INT32_MAX)) {
    // The old positions are 32-bit: a position past that cannot be reported, so do not go there.
    ::lseek(file->fd, before, SEEK_SET);
    set_last_error(FileError::general_failure);
    return HFILE_ERROR;
  }
  set_last_error(FileError::none);
  return static_cast<LONG>(position);
}

HFILE _lclose(HFILE handle) {
  std::shared_ptr<orv::kernel::OpenFile> file;
  {
    std::lock_guard lock(orv::kernel::table_mutex);
    auto& slots = orv::kernel::table();
    const unsigned value = static_cast<unsigned>(handle);
    const std::size_t slot_plus_one = handle > 0 ? (value & orv::kernel::kSlotMask) : 0;
    if (slot_plus_one != 0 && slot_plus_one <= slots.size()) {
      auto& slot = slots[slot_plus_one - 1];
      if (slot.file && (slot.generation & orv::kernel::kGenerationMask) == (value >> orv::kernel::kSlotBits)) {
        file = std::move(slot.file);
        ++slot.generation;
        // Generation 0 is skipped when the 15 bits wrap: after 0x7FFF comes 1. With generation 0,
        // the handle of the first slot would be a plain 1.
        if ((slot.generation & orv::kernel::kGenerationMask) == 0) slot.generation = 1;
      }
    }
  }
  if (!file) {
    set_last_error(FileError::invalid_handle);
    return HFILE_ERROR;
  }
  const bool fail_close = orv::kernel::injected(FileOperation::close);
  // The real close below still runs after an injected failure, so no descriptor is left open, and
  // the injected error is the one reported.
  int error_number = fail_close ? errno : 0;
  // The slot no longer holds the file, so the count covers only this call and operations still
  // running on other threads. If there are any, the destructor closes the descriptor when the last
  // of them ends.
  if (file.use_count() == 1) {
    // Last user: close now so that a failed close is reported.
    if (::close(file->fd) != 0 && error_number == 0) error_number = errno;
    file->fd = -1;
  }
  if (error_number != 0) {
    const FileError error = orv::dos::error_from_errno(error_number);
    set_last_error(error == FileError::read_fault ? FileError::write_fault : error);
    return HFILE_ERROR;
  }
  set_last_error(FileError::none);
  return 0;
}
