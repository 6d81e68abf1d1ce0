/*
 * Reads a file through the platform's mmio calls and tracks size and position itself, so skip()
 * and seek() can refuse a target past the end before moving the file. The constructor reports no
 * error: if opening or measuring fails, file_ stays null and read(), skip() and seek() return
 * false. The destructor closes the handle that the constructor stored.
 */
#include "wavetable/source.h"

#include <platform/mmio.h>

#include <cstdio>
#include <cstring>

namespace orv::seqlib::wavetable {

FileSource::FileSource(const std::string& name) {
  std::string copy = name;  // mmioOpen takes a non-const name
  HMMIO file = mmioOpen(copy.data(), nullptr, MMIO_READ | MMIO_DENYWRITE | MMIO_ALLOCBUF);
  if (file == nullptr) return;
  const LONG size = mmioSeek(file, 0, SEEK_END);
  // file_ is not set yet, so the destructor would not close this handle.
  if (size < 0 || mmioSeek(file, 0, SEEK_SET) != 0) {
    mmioClose(file, 0);
    return;
  }
  file_ = file;
  size_ = size;
}

FileSource::~FileSource() {
  if (file_ != nullptr) mmioClose(static_cast<HMMIO>(file_), 0);
}

bool FileSource::read(std::uint8_t* into, std::size_t count) {
  if (file_ == nullptr) return false;
  std::size_t done = 0;
  while (done < count) {
    const LONG got = mmioRead(static_cast<HMMIO>(file_), reinterpret_cast<char*>(into + done),
                              static_cast<LONG>(count - done));
    // mmioRead may deliver less than asked, hence the loop; 0 means end of file and -1 an error.
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  pos_ += static_cast<std::int64_t>(count);
  return true;
}

bool FileSource::skip(std::size_t count) {
  // A skip past the end is a short file, the same fault as a short read.
  if (file_ == nullptr || static_cast<std::int64_t>(count) > size_ - pos_) return false;
  if (mmioSeek(static_cast<HMMIO>(file_), static_cast<LONG>(count), SEEK_CUR) < 0) return false;
  pos_ += static_cast<std::int64_t>(count);
  return true;
}

bool FileSource::seek(std::uint32_t offset) {
  if (file_ == nullptr || offset > size_) return false;
  if (mmioSeek(static_cast<HMMIO>(file_), static_cast<LONG>(offset), SEEK_SET) != static_cast<LONG>(offset)) return false;
  pos_ = offset;
  return true;
}

}  // namespace orv::seqlib::wavetable
