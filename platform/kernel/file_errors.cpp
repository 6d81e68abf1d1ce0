// The last file error of each thread, the mapping of host errors onto the old conditions, and
// the test hook that makes file operations fail.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <vector>

#include "kernel/kernel_internal.h"

namespace orv::dos {

namespace {
// Keeps one file error per thread, translates errno values into the small FileError set, and
// judges from a file's mode whether the caller may write it. error_for_path refines that
// translation with a look at the parent directory, and attributes_of builds on is_read_only. The
// test settings, unlike the thread's error, belong to the whole process: the setters at the end
// and the two query functions share them under fault_mutex, so a fault set on one thread can
// strike an operation on another.
thread_local FileError last = FileError::none;
}

FileError last_error() { return last; }
FileError take_last_error() {
  const FileError error = last;
  last = FileError::none;
  return error;
}
void clear_last_error() { last = FileError::none; }
void set_last_error(FileError error) { last = error; }

FileError error_from_errno(int error_number) {
  switch (error_number) {
    case 0: return FileError::none;
    case ENOENT: return FileError::file_not_found;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return FileError::path_not_found;
    case EMFILE:
    case ENFILE: return FileError::too_many_open_files;
    // The old platform had one condition for a file in use, a read-only file or disk, and a
    // name that is taken.
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EBUSY:
    case EEXIST:
    case ENOTEMPTY:
    case EISDIR: return FileError::access_denied;
    case EBADF: return FileError::invalid_handle;
    case EXDEV: return FileError::not_same_device;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return FileError::drive_not_ready;
    case EIO: return FileError::read_fault;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return FileError::disk_full;
    default: return FileError::general_failure;
  }
}

}  // namespace orv::dos

namespace orv::kernel {

namespace {

std::mutex fault_mutex;
std::optional<testing_hooks::FileFault> fault;
std::optional<std::uint64_t> free_override;

bool parent_exists(const std::string& host_path) {
  const auto slash = host_path.find_last_of('/');
  if (slash == std::string::npos) return true;
  const std::string parent = slash == 0 ? "/" : host_path.substr(0, slash);
  struct stat info {};
  return stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

dos::FileError error_for_path(int error_number, const std::string& host_path) {
  // ENOENT covers both a missing file and a missing directory on the way to it, so the parent
  // decides: if /a exists, a missing /a/b.txt gives file_not_found, otherwise path_not_found.
  if (error_number == ENOENT && !parent_exists(host_path)) return dos::FileError::path_not_found;
  return dos::error_from_errno(error_number);
}

bool is_read_only(const struct stat& info) {
  // Root may write anything; for it the attribute means that nobody has a write bit.
  const uid_t user = geteuid();
  if (user == 0) return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  // The first matching class decides, as on the host: the owner of a file with mode 0464 finds it
  // read-only even though the group could write.
  if (info.st_uid == user) return (info.st_mode & S_IWUSR) == 0;
  bool in_group = info.st_gid == getegid();
  if (!in_group) {
    const int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? static_cast<std::size_t>(count) : 0);
    // The count can change between the two calls; on a mismatch the list is not used and the bits
    // for others decide.
    if (count > 0 && getgroups(count, groups.data()) == count) {
      for (const gid_t group : groups) in_group = in_group || group == info.st_gid;
    }
  }
  return (info.st_mode & (in_group ? S_IWGRP : S_IWOTH)) == 0;
}

UINT attributes_of(const struct stat& info, std::string_view name) {
  UINT attributes = 0;
  if (S_ISDIR(info.st_mode)) {
    attributes |= FA_DIREC;
  } else if (S_ISREG(info.st_mode)) {
    attributes |= FA_ARCH;
  } else {
    attributes |= FA_SYSTEM;  // devices, pipes and sockets are no files for the suite
  }
  if (is_read_only(info)) attributes |= FA_RDONLY;
  if (!name.empty() && name.front() == '.' && name != "." && name != "..") attributes |= FA_HIDDEN;
  return attributes;
}

FaultDecision consult_fault(testing_hooks::FileOperation operation, std::uint64_t requested) {
  std::lock_guard lock(fault_mutex);
  // times counts the failures left: 0 switches the fault off, and a negative value is never
  // counted down, so it lasts until replaced or cleared.
  if (!fault || fault->times == 0) return {};
  if (fault->operation != testing_hooks::FileOperation::any && fault->operation != operation) return {};
  const bool transfers = operation == testing_hooks::FileOperation::read || operation == testing_hooks::FileOperation::write;
  if (transfers && fault->after_bytes >= requested && requested > 0) {
    // The transfer fits the remaining allowance and passes. With after_bytes at 100, a request for
    // 60 leaves 40; the next one for 60 fails with 40 allowed.
    fault->after_bytes -= requested;
    return {};
  }
  FaultDecision decision{fault->error_number, transfers ? fault->after_bytes : 0};
  // The allowance is spent once, so a repeating fault stops later transfers at their first byte.
  fault->after_bytes = 0;
  if (fault->times > 0) --fault->times;
  return decision;
}

std::optional<std::uint64_t> disk_free_override() {
  std::lock_guard lock(fault_mutex);
  return free_override;
}

}  // namespace orv::kernel

namespace orv::testing_hooks {

void set_file_fault(FileFault new_fault) {
  std::lock_guard lock(orv::kernel::fault_mutex);
  orv::kernel::fault = new_fault;
}

void clear_file_fault() {
  std::lock_guard lock(orv::kernel::fault_mutex);
  orv::kernel::fault.reset();
}

void set_disk_free(std::optional<std::uint64_t> bytes) {
  std::lock_guard lock(orv::kernel::fault_mutex);
  orv::kernel::free_override = bytes;
}

}  // namespace orv::testing_hooks
