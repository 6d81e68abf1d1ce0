// File operations by name: delete, rename, directories, attributes, time stamps, disk space,
// copying.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <vector>

#include <platform/dos_files.h>
#include <platform/dos_path.h>

#include "kernel/kernel_internal.h"

namespace orv::dos {

namespace {

// The host path of a DOS path; sets the error and gives nothing when its drive is not mapped.
std::optional<std::string> host_of(std::string_view path) {
  // An empty name is a bad path here, whereas _lopen reports file_not_found for it. It is caught
  // first so that it is not reported as an unmapped drive.
  if (path.empty()) {
    set_last_error(FileError::path_not_found);
    return std::nullopt;
  }
  std::string host = to_host_path(path);
  if (host.empty()) {
    set_last_error(FileError::invalid_drive);
    return std::nullopt;
  }
  return host;
}

bool fail(int error_number, const std::string& host) {
  // The number arrives by value because error_for_path may call stat, which can change errno. The
  // false result lets callers report and return in one statement.
  set_last_error(kernel::error_for_path(error_number, host));
  return false;
}

bool succeed() {
  set_last_error(FileError::none);
  return true;
}

struct PathStatus {
  std::string host;
  struct stat info {};
};

// The host path of a DOS path and what stat says of it; sets the error and gives nothing when
// either cannot be had. The caller sets success.
std::optional<PathStatus> stat_path(std::string_view path) {
  auto host = host_of(path);
  if (!host) return std::nullopt;
  PathStatus entry{std::move(*host)};
  if (stat(entry.host.c_str(), &entry.info) != 0) {
    fail(errno, entry.host);
    return std::nullopt;
  }
  return entry;
}

// What fstat says of an open file; sets the error, success included.
std::optional<struct stat> stat_handle(HFILE file) {
  std::optional<struct stat> status;
  int error_number = 0;
  const bool open = kernel::with_descriptor(file, [&](int fd) {
    struct stat info {};
    if (fstat(fd, &info) == 0) {
      status = info;
    } else {
      error_number = errno;
    }
  });
  set_last_error(!open ? FileError::invalid_handle : error_from_errno(error_number));
  return status;
}

std::string_view last_name(const std::string& host) {
  const auto slash = host.find_last_of('/');
  return slash == std::string::npos ? std::string_view(host) : std::string_view(host).substr(slash + 1);
}

std::string parent_of(const std::string& host) {
  const auto slash = host.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : host.substr(0, slash);
}

std::optional<std::string> drive_base(char drive_letter) {
  const char letter = drive_letter == 0 ? current_drive() : drive_letter;
  auto folder = drive_folder(letter);
  if (!folder) set_last_error(FileError::invalid_drive);
  return folder;
}

}  // namespace

DosDateTime dos_date_time_from_unix(std::int64_t seconds) {
  const std::time_t value = static_cast<std::time_t>(seconds);
  std::tm local{};
  // DOS dates start in 1980, so earlier or unconvertible times become 1 January 1980, 00:00:00.
  if (localtime_r(&value, &local) == nullptr || local.tm_year < 80) return {static_cast<WORD>((1 << 5) | 1), 0};
  // Seven bits of year end at 2107; later times are held at 31 December 2107, 23:59:58.
  if (local.tm_year > 80 + 127) return {static_cast<WORD>((127 << 9) | (12 << 5) | 31), static_cast<WORD>((23 << 11) | (59 << 5) | 29)};
  DosDateTime stamp;
  // The year takes the top 7 bits, the month 4 and the day 5: 9 March 1995 gives 15 * 512 + 3 * 32
  // + 9 = 7785.
  stamp.date = static_cast<WORD>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  // Seconds are halved to fit 5 bits, so odd ones are lost: 13:45:31 is stored as 13:45:30.
  stamp.time = static_cast<WORD>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  return stamp;
}

std::int64_t unix_from_dos_date_time(DosDateTime stamp) {
  std::tm local{};
  local.tm_year = ((stamp.date >> 9) & 0x7F) + 80;
  // mktime normalises fields that are out of range: a date of 0 gives month -1 and day 0 of 1980,
  // which becomes 30 November 1979.
  local.tm_mon = ((stamp.date >> 5) & 0x0F) - 1;
  local.tm_mday = stamp.date & 0x1F;
  local.tm_hour = (stamp.time >> 11) & 0x1F;
  local.tm_min = (stamp.time >> 5) & 0x3F;
  local.tm_sec = (stamp.time & 0x1F) * 2;
  // Lets mktime decide whether daylight saving applies, since the stamp holds local time and does
  // not say.
  local.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&local));
}

bool delete_file(std::string_view path) {
  const auto host = host_of(path);
  if (!host) return false;
  struct stat info {};
  // lstat looks at a symbolic link itself, so deleting a link removes the link and leaves its
  // target alone.
  if (lstat(host->c_str(), &info) != 0) return fail(errno, *host);
  // The old platform deleted neither directories nor read-only files, nor files held open.
  if (S_ISDIR(info.st_mode) || (!S_ISLNK(info.st_mode) && kernel::is_read_only(info)) ||
      kernel::is_open_in_process(info.st_dev, info.st_ino)) {
    set_last_error(FileError::access_denied);
    return false;
  }
  if (unlink(host->c_str()) != 0) return fail(errno, *host);
  return succeed();
}

bool rename_file(std::string_view from, std::string_view to) {
  // Drive letters are devices: a file cannot move from one to another by renaming.
  const bool dos_names = !from.empty() && from.front() != '/' && !to.empty() && to.front() != '/';
  if (dos_names) {
    // Full paths are needed because a relative name need not carry a letter. Names starting with a
    // slash skip this test; for them the host's EXDEV leads to the same error.
    const std::string from_full = full_dos_path(from);
    const std::string to_full = full_dos_path(to);
    if (!from_full.empty() && !to_full.empty() && from_full[0] != to_full[0]) {
      set_last_error(FileError::not_same_device);
      return false;
    }
  }
  const auto source = host_of(from);
  if (!source) return false;
  auto target = host_of(to);
  if (!target) return false;
  struct stat source_info {};
  if (lstat(source->c_str(), &source_info) != 0) return fail(errno, *source);
  struct stat target_info {};
  if (lstat(target->c_str(), &target_info) == 0) {
    // A target with the same device and inode is the source file itself, not another file in the
    // way, so it does not block the rename.
    if (target_info.st_dev != source_info.st_dev || target_info.st_ino != source_info.st_ino) {
      set_last_error(FileError::access_denied);  // the old rename never replaced a file
      return false;
    }
    // Only the case of the name changes: rename to the name as the caller spelled it.
    std::string spelled(to);
    // The last part of the caller's name is used: C:\docs\Report.TXT gives Report.TXT, placed in
    // the directory already found.
    const auto cut = spelled.find_last_of("\\/:");
    *target = kernel::host_join(parent_of(*target), cut == std::string::npos ? spelled : spelled.substr(cut + 1));
    if (*target == *source) return succeed();
  }
  // RENAME_NOREPLACE makes the host refuse a target that appeared since the lstat above, where a
  // plain rename would replace it.
  if (renameat2(AT_FDCWD, source->c_str(), AT_FDCWD, target->c_str(), RENAME_NOREPLACE) != 0) {
    if (errno != EINVAL && errno != ENOSYS) return fail(errno, *target);
    // The file system cannot refuse to replace: the check above has to do.
    if (rename(source->c_str(), target->c_str()) != 0) return fail(errno, *target);
  }
  return succeed();
}

bool make_directory(std::string_view path) {
  const auto host = host_of(path);
  if (!host) return false;
  if (mkdir(host->c_str(), 0777) != 0) {
    // A missing parent is a bad path, not a missing file.
    if (errno == ENOENT) {
      set_last_error(FileError::path_not_found);
      return false;
    }
    return fail(errno, *host);
  }
  return succeed();
}

bool remove_directory(std::string_view path) {
  const auto host = host_of(path);
  if (!host) return false;
  struct stat info {};
  if (stat(host->c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    set_last_error(FileError::path_not_found);
    return false;
  }
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    // Drives without a folder are skipped. The comparison below is by device and inode, so a
    // current directory is recognised however its path is spelled.
    const auto current = drive_folder(letter) ? current_directory(letter) : std::nullopt;
    if (!current) continue;
    struct stat current_info {};
    const std::string current_host = to_host_path(*current);
    if (stat(current_host.c_str(), &current_info) == 0 && current_info.st_dev == info.st_dev &&
        current_info.st_ino == info.st_ino) {
      set_last_error(FileError::current_directory);
      return false;
    }
  }
  // ENOENT is passed on as ENOTDIR so that a directory that vanished since the stat is a bad path,
  // not a missing file.
  if (rmdir(host->c_str()) != 0) return fail(errno == ENOENT ? ENOTDIR : errno, *host);
  return succeed();
}

std::optional<UINT> get_attributes(std::string_view path) {
  const auto entry = stat_path(path);
  if (!entry) return std::nullopt;
  succeed();
  return kernel::attributes_of(entry->info, last_name(entry->host));
}

bool set_attributes(std::string_view path, UINT attributes) {
  const auto entry = stat_path(path);
  if (!entry) return false;
  const std::string& host = entry->host;
  const struct stat& info = entry->info;
  mode_t mode = info.st_mode & 07777;
  if (attributes & FA_RDONLY) {
    // Of the attributes only FA_RDONLY is stored; the others have no effect. A mode of 0664
    // becomes 0444.
    mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
  } else if (kernel::is_read_only(info)) {
    // The old group and other bits are not remembered: for the owner, 0664 set read-only and then
    // cleared ends as 0644. A caller who is neither owner nor root also gets a group or other bit,
    // since the owner's bit does not help them.
    mode |= S_IWUSR;
    if (info.st_uid != geteuid() && geteuid() != 0) mode |= (info.st_gid == getegid()) ? S_IWGRP : S_IWOTH;
  }
  // chmod is skipped when nothing changes, so the call then succeeds even for a caller who may not
  // change the mode.
  if (mode != (info.st_mode & 07777) && chmod(host.c_str(), mode) != 0) return fail(errno, host);
  return succeed();
}

std::optional<DosDateTime> get_file_time(std::string_view path) {
  const auto entry = stat_path(path);
  if (!entry) return std::nullopt;
  succeed();
  return dos_date_time_from_unix(entry->info.st_mtim.tv_sec);
}

std::optional<DosDateTime> get_file_time(HFILE file) {
  const auto info = stat_handle(file);
  if (!info) return std::nullopt;
  return dos_date_time_from_unix(info->st_mtim.tv_sec);
}

bool set_file_time(HFILE file, DosDateTime stamp) {
  int error_number = 0;
  const bool open = kernel::with_descriptor(file, [&](int fd) {
    const timespec times[2] = {{static_cast<time_t>(unix_from_dos_date_time(stamp)), 0},
                               {static_cast<time_t>(unix_from_dos_date_time(stamp)), 0}};
    if (futimens(fd, times) != 0) error_number = errno;
  });
  set_last_error(!open ? FileError::invalid_handle : error_from_errno(error_number));
  return open && error_number == 0;
}

std::optional<std::uint64_t> file_size(HFILE file) {
  const auto info = stat_handle(file);
  if (!info) return std::nullopt;
  return static_cast<std::uint64_t>(info->st_size);
}

std::optional<std::uint64_t> disk_free(char drive_letter) {
  const auto folder = drive_base(drive_letter);
  if (!folder) return std::nullopt;
  // The drive is checked first, so an unmapped letter fails even while a test forces the figure.
  if (const auto forced = kernel::disk_free_override()) {
    succeed();
    return forced;
  }
  struct statvfs info {};
  if (statvfs(folder->c_str(), &info) != 0) {
    set_last_error(FileError::drive_not_ready);
    return std::nullopt;
  }
  succeed();
  // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1000 blocks of 4096
  // give 4096000. The cast keeps the product 64-bit where the fields are narrower.
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

std::optional<std::uint64_t> disk_size(char drive_letter) {
  const auto folder = drive_base(drive_letter);
  if (!folder) return std::nullopt;
  struct statvfs info {};
  if (statvfs(folder->c_str(), &info) != 0) {
    set_last_error(FileError::drive_not_ready);
    return std::nullopt;
  }
  succeed();
  return static_cast<std::uint64_t>(info.f_blocks) * info.f_frsize;
}

bool copy_file(std::string_view from, std::string_view to) {
  const std::string source(from);
  const std::string target(to);
  // Denying writes also keeps a file from being copied onto itself: _lcreat then meets this
  // handle's sharing mode and is refused before it truncates.
  const HFILE in = _lopen(source.c_str(), OF_READ | OF_SHARE_DENY_WRITE);
  if (in == HFILE_ERROR) return false;
  const auto stamp = get_file_time(in);
  const HFILE out = _lcreat(target.c_str(), 0);
  if (out == HFILE_ERROR) {
    // _lclose sets the last error itself, so the one from _lcreat is saved and put back.
    const FileError error = last_error();
    _lclose(in);
    set_last_error(error);
    return false;
  }
  std::vector<char> buffer(1 << 16);
  FileError error = FileError::none;
  for (;;) {
    const UINT got = _lread(in, buffer.data(), static_cast<UINT>(buffer.size()));
    if (got == static_cast<UINT>(HFILE_ERROR)) {
      error = last_error();
      break;
    }
    if (got == 0) break;
    const UINT put = _lwrite(out, buffer.data(), got);
    if (put == static_cast<UINT>(HFILE_ERROR)) {
      error = last_error();
      break;
    }
    // _lwrite reports a full disk as a short count with no error, so it has to be recognised here.
    if (put < got) {
      error = FileError::disk_full;
      break;
    }
  }
  // Set after the last write, which would otherwise move the modification time, and before the
  // close, as it needs the handle.
  if (error == FileError::none && stamp) set_file_time(out, *stamp);
  const bool closed = _lclose(out) == 0;
  // A failed close fails the copy, since the host may report lost data only then; an earlier error
  // is kept.
  if (error == FileError::none && !closed) error = last_error();
  _lclose(in);
  // Leave no half-copied file behind.
  if (error != FileError::none) unlink(to_host_path(target).c_str());
  // The closes above have overwritten the last error, so the outcome is stored at the very end.
  set_last_error(error);
  return error == FileError::none;
}

}  // namespace orv::dos
