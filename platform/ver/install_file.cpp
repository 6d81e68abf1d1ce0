// VerFindFile and VerInstallFile over the platform's file calls.
#include <fcntl.h>
#include <unistd.h>

#include <platform/kernel.h>
#include <platform/ver.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

using orv::dos::FileError;

constexpr UINT kChunk = 32768;

// `dir` and `name` joined with the separator the directory's form uses.
std::string join(std::string_view dir, std::string_view name) {
  std::string path(dir);
  // The separator is a slash only when the directory starts with one: C:\APP gives C:\APP\X.DLL
  // and /opt/app gives /opt/app/X.DLL. A trailing colon gets none, so C: gives C:X.DLL, and an
  // empty directory leaves the bare name.
  const char separator = !path.empty() && path.front() == '/' ? '/' : '\\';
  if (!path.empty() && path.back() != '\\' && path.back() != '/' && path.back() != ':') path += separator;
  path += name;
  return path;
}

// A directory in one comparable form: the host folder it names, without a trailing separator.
std::string comparable_dir(std::string_view dir) {
  std::string host = orv::dos::to_host_path(dir);
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  return host;
}

// A program some process is running cannot be opened for writing; that is the old "in use".
bool is_running_program(const std::string& path) {
  const std::string host = orv::dos::to_host_path(path);
  // Opened without O_TRUNC, so the probe leaves the contents alone, and with O_NONBLOCK, so it
  // does not hang on a FIFO.
  const int fd = ::open(host.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd >= 0) ::close(fd);
  // errno is read only when the open failed; in that case close has not run and cannot have
  // changed it.
  return fd < 0 && errno == ETXTBSY;
}

// Another handle of this process keeps writers out (the file is known not to be read-only).
bool denies_writing(const std::string& path) {
  // Opens for writing without denying anything itself and closes at once. Only access_denied
  // counts as a refusal; a missing file, for example, does not.
  const HFILE probe = _lopen(path.c_str(), OF_WRITE | OF_SHARE_DENY_NONE);
  if (probe != HFILE_ERROR) {
    _lclose(probe);
    return false;
  }
  return orv::dos::last_error() == FileError::access_denied;
}

// The whole file is held in memory with its time stamp, so expanded data can replace `bytes` while
// the original date is kept for the installed copy.
struct Source {
  std::vector<std::uint8_t> bytes;
  orv::dos::DosDateTime stamp;
};

std::optional<Source> read_source(const std::string& path) {
  const HFILE file = _lopen(path.c_str(), OF_READ);
  if (file == HFILE_ERROR) return std::nullopt;
  Source source;
  bool ok = true;
  // A time that cannot be read is no failure; the stamp keeps its default.
  if (auto stamp = orv::dos::get_file_time(file)) source.stamp = *stamp;
  std::vector<std::uint8_t> chunk(kChunk);
  for (;;) {
    const UINT got = _lread(file, chunk.data(), kChunk);
    if (got == static_cast<UINT>(HFILE_ERROR)) {
      ok = false;
      break;
    }
    if (got == 0) break;
    source.bytes.insert(source.bytes.end(), chunk.begin(), chunk.begin() + got);
  }
  _lclose(file);
  // A read error part way discards what was read, so a truncated source is never installed.
  if (!ok) return std::nullopt;
  return source;
}

DWORD create_failure(FileError error) {
  switch (error) {
    case FileError::access_denied: return VIF_CANNOTCREATE | VIF_ACCESSVIOLATION;
    case FileError::disk_full: return VIF_OUTOFSPACE;
    default: return VIF_CANNOTCREATE;
  }
}

// A temporary name in `dir` that nothing uses yet.
std::string temporary_in(const std::string& dir) {
  // The process id separates processes and the atomic counter separates threads and calls: process
  // 0x1A2B starts with ~VER1A2B-1.TMP. A name already present moves on to the next number.
  static std::atomic<unsigned> counter{0};
  for (;;) {
    char name[32];
    std::snprintf(name, sizeof name, "~VER%X-%u.TMP", static_cast<unsigned>(::getpid()), ++counter);
    std::string path = join(dir, name);
    if (!orv::dos::get_attributes(path)) return path;
  }
}

// Writes `bytes` to a new temporary file in `dir`; 0 and its name, or the VIF_* bits.
DWORD write_temporary(const std::string& dir, const Source& source, std::string& path) {
  // The file goes into the destination directory itself, so the later rename need not cross file
  // systems, where it would fail.
  path = temporary_in(dir);
  const HFILE file = _lcreat(path.c_str(), 0);
  if (file == HFILE_ERROR) return create_failure(orv::dos::last_error());
  DWORD result = 0;
  // Stops at the first failure. A source of 70000 bytes goes out as 32768, 32768 and 4464; an
  // empty one leaves an empty file.
  for (std::size_t done = 0; done < source.bytes.size() && result == 0;) {
    const UINT count = static_cast<UINT>(std::min<std::size_t>(kChunk, source.bytes.size() - done));
    const UINT wrote = _lwrite(file, source.bytes.data() + done, count);
    if (wrote == static_cast<UINT>(HFILE_ERROR)) {
      result = orv::dos::last_error() == FileError::disk_full ? VIF_OUTOFSPACE : VIF_CANNOTCREATE;
    } else if (wrote < count) {
      result = VIF_OUTOFSPACE;  // a short write: the disk is full
    }
    done += count;
  }
  // Set after the last write, since writing would change the time again.
  if (result == 0) orv::dos::set_file_time(file, source.stamp);
  // The handle is closed on every path, before the delete below. A failed close counts as a failed
  // write, but does not replace an earlier error.
  if (_lclose(file) == HFILE_ERROR && result == 0) result = VIF_CANNOTCREATE;
  if (result != 0) orv::dos::delete_file(path);
  return result;
}

// The source is read and expanded first, then the target is checked, and the data is written
// beside it under a temporary name. The target stays as it was until the rename, so a failure
// before that leaves the old version in place.
DWORD install(UINT flags, const std::string& source_path, const std::string& target, const std::string& dest_dir,
              LPCSTR cur_dir, LPCSTR dest_name) {
  auto source = read_source(source_path);
  if (!source) return VIF_CANNOTREADSRC;
  // Compression is recognised from the contents, not from the file name. Running out of memory
  // while expanding is reported apart from damaged data.
  if (orv::ver::is_szdd(source->bytes)) {
    auto expanded = orv::ver::expand_szdd(source->bytes);
    if (!expanded) return expanded.error() == orv::ver::SzddError::out_of_memory ? VIF_OUTOFMEMORY : VIF_CANNOTREADSRC;
    source->bytes = std::move(*expanded);
  }

  if (const auto attributes = orv::dos::get_attributes(target)) {
    if (*attributes & FA_DIREC) return VIF_ACCESSVIOLATION;
    // Tested before the write probe, because a read-only file would also answer access_denied and
    // be reported as a sharing violation. A target that does not exist skips all these checks.
    if (*attributes & FA_RDONLY) return VIF_WRITEPROT;
    if (is_running_program(target)) return VIF_FILEINUSE;
    if (denies_writing(target)) return VIF_SHARINGVIOLATION;
  }

  std::string temporary;
  if (const DWORD failed = write_temporary(dest_dir, *source, temporary)) return failed;
  // The host's rename replaces the target in one step: it is the old file or the new one.
  const std::string temporary_host = orv::dos::to_host_path(temporary);
  const std::string target_host = orv::dos::to_host_path(target);
  if (std::rename(temporary_host.c_str(), target_host.c_str()) != 0) {
    // Saved first, because std::remove may overwrite errno.
    const int error = errno;
    std::remove(temporary_host.c_str());
    return error == EACCES || error == EPERM ? VIF_CANNOTRENAME | VIF_ACCESSVIOLATION : VIF_CANNOTRENAME;
  }

  // The old copy goes only after the new one is in place, and only from a different directory;
  // with equal directories this would delete the file just installed.
  if ((flags & VIFF_DONTDELETEOLD) == 0 && cur_dir != nullptr && *cur_dir != '\0' &&
      comparable_dir(cur_dir) != comparable_dir(dest_dir)) {
    const std::string old = join(cur_dir, dest_name);
    // An old copy that is already gone is no error. If deleting it fails, the new file stays
    // installed despite the error returned.
    if (orv::dos::get_attributes(old) && !orv::dos::delete_file(old)) return VIF_CANNOTDELETECUR;
  }
  return 0;
}

// Copies `text` with its NUL into a buffer of *length bytes; false (and the size needed) when
// it does not fit.
bool give(const std::string& text, LPSTR buffer, UINT* length) {
  // The count includes the NUL, so ABC needs 4. The caller's size is compared before it is
  // overwritten with this one, which happens on success too.
  const UINT needed = static_cast<UINT>(text.size() + 1);
  const bool fits = buffer != nullptr && length != nullptr && *length >= needed;
  if (fits) std::memcpy(buffer, text.c_str(), needed);
  if (length != nullptr) *length = needed;
  return fits;
}

std::string directory_text(UINT (*get)(LPSTR, UINT)) {
  char buffer[1024] = {};
  const UINT length = get(buffer, sizeof buffer);
  // A length of 0 means failure, and one that reaches the buffer size means the path did not fit.
  // Both give an empty string, which the search in VerFindFile skips.
  return length > 0 && length < sizeof buffer ? std::string(buffer, length) : std::string();
}

}  // namespace

DWORD VerFindFile(UINT flags, LPCSTR file_name, LPCSTR win_dir, LPCSTR app_dir, LPSTR cur_dir, UINT* cur_dir_len,
                  LPSTR dest_dir, UINT* dest_dir_len) {
  const std::string name = file_name != nullptr ? file_name : "";
  const std::string windows = win_dir != nullptr && *win_dir != '\0' ? win_dir : directory_text(GetWindowsDirectory);
  const std::string system = directory_text(GetSystemDirectory);
  const std::string app = app_dir != nullptr ? app_dir : "";
  const bool shared = (flags & VFFF_ISSHAREDFILE) != 0;

  const std::string destination = shared ? system : app;
  // The first directory that holds the file wins. A shared file is looked for in the system
  // directory, then the Windows one; a private one in the application's, then Windows, then
  // system.
  std::vector<std::string> candidates = shared ? std::vector{system, windows} : std::vector{app, windows, system};
  std::string current;
  for (const auto& dir : candidates) {
    // An empty directory would leave the bare name, which would be looked up relative to the
    // current directory.
    if (dir.empty() || name.empty()) continue;
    const auto attributes = orv::dos::get_attributes(join(dir, name));
    if (attributes && (*attributes & FA_DIREC) == 0) {
      current = dir;
      break;
    }
  }

  DWORD result = 0;
  // A file found nowhere sets neither this flag nor the in-use one, and the current directory is
  // returned empty.
  if (!current.empty() && comparable_dir(current) != comparable_dir(destination)) result |= VFF_CURNEDEST;
  if (!current.empty()) {
    const std::string path = join(current, name);
    if (is_running_program(path) || denies_writing(path)) result |= VFF_FILEINUSE;
  }
  // Both copies are attempted even if the first does not fit, so the caller learns both sizes from
  // one call.
  if (!give(current, cur_dir, cur_dir_len)) result |= VFF_BUFFTOOSMALL;
  if (!give(destination, dest_dir, dest_dir_len)) result |= VFF_BUFFTOOSMALL;
  return result;
}

DWORD VerInstallFile(UINT flags, LPCSTR src_name, LPCSTR dest_name, LPCSTR src_dir, LPCSTR dest_dir, LPCSTR cur_dir,
                     LPSTR /*tmp_file*/, UINT* /*tmp_file_len*/) {
  if (src_name == nullptr || src_dir == nullptr) return VIF_CANNOTREADSRC;
  if (dest_name == nullptr || dest_dir == nullptr || *dest_name == '\0') return VIF_CANNOTCREATE;
  try {
    // A null `cur_dir` is allowed and means that no old copy is to be deleted.
    return install(flags, join(src_dir, src_name), join(dest_dir, dest_name), dest_dir, cur_dir, dest_name);
  } catch (const std::bad_alloc&) {
    return VIF_OUTOFMEMORY;
  }
}
