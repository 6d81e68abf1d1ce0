#include "exports/recording_file.h"

#include <platform/dos_files.h>
#include <platform/dos_path.h>
#include <platform/kernel.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "exports/platform_glue.h"

namespace orv::pcmlib {

namespace {

// The most sound a RIFF file can describe: its size field holds the data bytes + 36.
constexpr std::uint32_t kMaxDataBytes = 0xFFFFFFFFu - 36;

// Why a write failed, in the host's words. A short count with no error is a full disk.
std::string reason_of(UINT result, int host_errno) {
  using orv::dos::FileError;
  if (result != static_cast<UINT>(HFILE_ERROR)) return std::strerror(ENOSPC);
  switch (orv::dos::last_error()) {
    case FileError::disk_full: return std::strerror(ENOSPC);
    case FileError::access_denied: return std::strerror(EACCES);
    case FileError::invalid_handle: return std::strerror(EBADF);
    case FileError::write_fault:
    case FileError::read_fault: return std::strerror(EIO);
    default: return host_errno != 0 ? std::strerror(host_errno) : "write fault";
  }
}

}  // namespace

bool RecordingFile::create(LPCSTR file_name, const base::WavFormat& format) {
  close();
  error_.clear();
  data_bytes_ = 0;
  unsized_bytes_ = 0;
  format_ = format;
  name_ = file_name ? file_name : "";
  if (!file_name) return false;
  file_ = _lcreat(file_name, 0);
  if (file_ == HFILE_ERROR) {
    error_ = "cannot create " + name_ + ": " + reason_of(static_cast<UINT>(HFILE_ERROR), errno);
    return false;
  }
  const auto header = base::wav_header(format_, 0);
  UINT written = 0;
  if (write_bytes(header.data(), static_cast<UINT>(header.size()), written)) return true;
  discard();
  return false;
}

std::uint32_t RecordingFile::append(base::Bytes sound) {
  if (!is_open() || !error_.empty() || sound.empty()) return 0;
  const auto fits = static_cast<UINT>(std::min<std::uint64_t>(sound.size(), kMaxDataBytes - data_bytes_));
  UINT written = 0;
  if (fits > 0) write_bytes(sound.data(), fits, written);
  data_bytes_ += written;
  unsized_bytes_ += written;
  if (written < sound.size() && error_.empty()) {
    error_ = "cannot write " + name_ + ": a wave file holds at most 4 GiB of sound";
  }
  if (error_.empty() && unsized_bytes_ >= std::max<std::uint32_t>(format_.bytes_per_second(), 1)) write_sizes();
  return written;
}

bool RecordingFile::finish() {
  if (!is_open()) return false;
  bool ok = error_.empty();
  if ((data_bytes_ & 1u) != 0 && ok) {
    const std::uint8_t pad = 0;  // RIFF keeps chunks at even lengths
    UINT written = 0;
    ok = write_bytes(&pad, 1, written);
  }
  // The sizes are written even after a failure: they describe the sound that did reach the file.
  return write_sizes() && ok;
}

void RecordingFile::discard() {
  close();
  if (name_.empty()) return;
  // Only a file goes: a device such as /dev/full or a pipe stays where it is.
  const std::string host = orv::dos::to_host_path(name_);
  std::error_code ec;
  if (!host.empty() && std::filesystem::is_regular_file(host, ec)) orv::dos::delete_file(name_);
}

void RecordingFile::close() {
  if (file_ != HFILE_ERROR) _lclose(file_);
  file_ = HFILE_ERROR;
}

bool RecordingFile::write_sizes() {
  unsized_bytes_ = 0;
  const auto header = base::wav_header(format_, data_bytes_);
  const LONG end = _llseek(file_, 0, 1);
  bool ok = end >= 0 && glue::seek_to(file_, 0);
  UINT written = 0;
  ok = ok && write_bytes(header.data(), static_cast<UINT>(header.size()), written);
  ok = end >= 0 && glue::seek_to(file_, static_cast<std::uint64_t>(end)) && ok;
  if (!ok && error_.empty()) error_ = "cannot write " + name_ + ": " + std::strerror(EIO);
  return ok;
}

bool RecordingFile::write_bytes(const void* bytes, UINT count, UINT& written) {
  errno = 0;
  const UINT result = _lwrite(file_, bytes, count);
  const int host_errno = errno;
  written = result == static_cast<UINT>(HFILE_ERROR) ? 0 : result;
  if (written == count) return true;
  if (error_.empty()) error_ = "cannot write " + name_ + ": " + reason_of(result, host_errno);
  return false;
}

}  // namespace orv::pcmlib
