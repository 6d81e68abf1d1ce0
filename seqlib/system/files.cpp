/*
 * Moves file bytes between disk and memory through mmio handles, in loops that carry on after a
 * short transfer. load finds the size by seeking to the end, then fills one locked global block,
 * which the Image frees when it is destroyed. read_part returns a vector with whatever could be
 * read. Writer holds its handle from construction until close, and write fails without one.
 */
#include "system/files.h"

#include <platform/global_memory.h>
#include <platform/mmio.h>

#include <algorithm>
#include <cstdio>
#include <new>

namespace orv::seqlib::files {

namespace {

HMMIO open(const std::string& name, DWORD flags) {
  std::string copy = name;  // mmioOpen takes a non-const name
  return mmioOpen(copy.data(), nullptr, flags);
}

// The cap keeps each request within a LONG: 1.5 GiB goes as 1 GiB, then 0.5 GiB. A count of 0
// succeeds without reading, so an empty file loads.
bool read_exact(HMMIO file, std::uint8_t* into, std::size_t count) {
  while (count > 0) {
    const LONG chunk = static_cast<LONG>(std::min<std::size_t>(count, 1u << 30));
    const LONG got = mmioRead(file, reinterpret_cast<char*>(into), chunk);
    if (got <= 0) return false;
    into += got;
    count -= static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace

Image::~Image() {
  if (block != nullptr) {
    GlobalUnlock(block);
    GlobalFree(block);
  }
}

LoadError load(const char* name, Image& image) {
  HMMIO file = open(name, MMIO_READ | MMIO_DENYWRITE);
  if (file == nullptr) return LoadError::cannot_open;
  const LONG size = mmioSeek(file, 0, SEEK_END);
  if (size < 0 || mmioSeek(file, 0, SEEK_SET) != 0) {
    mmioClose(file, 0);
    return LoadError::cannot_read;
  }
  // An empty file still gets a block, as the old loader had it.
  const DWORD block_size = size == 0 ? 1000 : static_cast<DWORD>(size);
  image.block = GlobalAlloc(GMEM_MOVEABLE, block_size);
  image.bytes = image.block != nullptr ? static_cast<std::uint8_t*>(GlobalLock(image.block)) : nullptr;
  // If only the lock failed, the block stays in image, whose destructor frees it.
  if (image.bytes == nullptr) {
    mmioClose(file, 0);
    return LoadError::no_memory;
  }
  // The file's true size, so view() is empty for an empty file although its block has 1000 bytes.
  image.size = static_cast<std::size_t>(size);
  const bool ok = read_exact(file, image.bytes, image.size);
  mmioClose(file, 0);
  return ok ? LoadError::none : LoadError::cannot_read;
}

std::optional<std::vector<std::uint8_t>> read_part(const std::string& name, std::uint32_t offset,
                                                   std::uint32_t length) {
  HMMIO file = open(name, MMIO_READ | MMIO_DENYWRITE);
  if (file == nullptr) return std::nullopt;
  std::vector<std::uint8_t> bytes(length);
  std::size_t got = 0;
  // A failed seek leaves got at 0, so the caller receives an empty vector, not nullopt.
  if (mmioSeek(file, static_cast<LONG>(offset), SEEK_SET) == static_cast<LONG>(offset)) {
    while (got < bytes.size()) {
      const LONG n = mmioRead(file, reinterpret_cast<char*>(bytes.data() + got), static_cast<LONG>(bytes.size() - got));
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
  }
  mmioClose(file, 0);
  // Cut to what arrived: 100 bytes asked for at offset 950 of a 1000-byte file give 50.
  bytes.resize(got);
  return bytes;
}

Writer::Writer(const char* name) {
  if (name != nullptr) file_ = open(name, MMIO_CREATE | MMIO_WRITE | MMIO_DENYWRITE | MMIO_ALLOCBUF);
}

// The result of close is lost here; a caller that must know whether buffered data was written
// calls close itself first.
Writer::~Writer() { close(); }

bool Writer::write(std::span<const std::uint8_t> bytes) {
  if (file_ == nullptr) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const LONG chunk = static_cast<LONG>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    const LONG n = mmioWrite(static_cast<HMMIO>(file_), reinterpret_cast<const char*>(bytes.data() + done), chunk);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool Writer::close() {
  if (file_ == nullptr) return true;
  const UINT result = mmioClose(static_cast<HMMIO>(file_), 0);
  // Cleared even when closing failed, so a second close, such as the destructor's, does nothing
  // and returns true.
  file_ = nullptr;
  return result == 0;
}

}  // namespace orv::seqlib::files
