/*
 * Reads or writes a file in sequence through one buffer, which stands for the stretch of the file
 * beginning at buffer_start_, while position_ is the caller's place in the file. Both directions
 * turn position_ into an offset within that stretch and go to the disk when it falls outside;
 * large blocks bypass the buffer. The first failure sets failed_ for good, and later calls
 * transfer nothing. A writer that must know whether its last bytes arrived calls Flush itself,
 * since the destructor cannot report a failure.
 */
#include "app/ui/buffered_file.h"

#include <algorithm>
#include <cstring>

namespace orv::pdeck::ui {

BufferedFile::BufferedFile(const std::string& name, Mode mode, std::uint16_t buffer_size,
                           const std::string& shown_name)
    : buffer_(buffer_size), mode_(mode) {
  file_.name = name;
  file_.shown = shown_name;
  const bool opened = mode == read_mode ? OpenForRead(file_) : OpenForWrite(file_);
  if (!opened || file_.handle == HFILE_ERROR) {
    // An open answered with Ignore leaves no file to work on either.
    failed_ = true;
    return;
  }
  const std::optional<std::uint64_t> size = orv::dos::file_size(file_.handle);
  // A size that cannot be found counts as 0, and Read then delivers nothing.
  file_size_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(size.value_or(0), UINT32_MAX));
  // Before the first read the buffer lies before the file, so that the first read fills it.
  buffer_start_ = -static_cast<std::int64_t>(buffer_.size());
  // A new file starts with an empty buffer at offset 0, so the first small Write is collected
  // without a flush.
  if (mode == write_mode) buffer_start_ = 0;
}

BufferedFile::~BufferedFile() {
  if (!failed_ && mode_ == write_mode) Flush();
  // A failed block operation closed the file already; a write refused on a reading object did not.
  if (file_.handle != HFILE_ERROR) CloseFile(file_);
}

bool BufferedFile::Flush() {
  // A reading object has nothing to write out, so its result only tells whether it has failed.
  if (failed_ || mode_ != write_mode) return !failed_;
  if (filled_ == 0) return true;
  if (_llseek(file_.handle, static_cast<LONG>(buffer_start_), 0) == HFILE_ERROR) orv::dos::clear_last_error();
  const bool ok = WriteBlock(file_, buffer_.data(), filled_);
  filled_ = 0;
  if (!ok) failed_ = true;
  return ok;
}

void BufferedFile::Read(void* destination, std::uint32_t count, std::uint32_t& delivered) {
  const std::uint32_t left = position_ < file_size_ ? file_size_ - position_ : 0;
  count = std::min(count, left);
  // The count is promised before any byte is read and stays set after a failure, so callers check
  // Failed() as well, as ReadString does.
  delivered = count;
  if (failed_ || count == 0) return;
  auto* out = static_cast<std::uint8_t*>(destination);
  const auto size = static_cast<std::int64_t>(buffer_.size());
  while (count > 0) {
    const std::int64_t offset = static_cast<std::int64_t>(position_) - buffer_start_;
    if (offset < 0 || offset >= size) {
      // With a 4096-byte buffer and 10000 bytes wanted, 8192 go directly and the remaining 1808
      // come through the buffer on the next rounds.
      if (count >= buffer_.size()) {
        // Whole buffers' worth goes straight into the destination.
        const std::uint32_t direct = count - count % static_cast<std::uint32_t>(buffer_.size());
        _llseek(file_.handle, static_cast<LONG>(position_), 0);
        orv::dos::clear_last_error();
        UINT got = 0;
        if (!ReadBlock(file_, out, direct, got)) {
          failed_ = true;
          return;
        }
        out += direct;
        position_ += direct;
        count -= direct;
        continue;
      }
      buffer_start_ = position_;
      _llseek(file_.handle, static_cast<LONG>(buffer_start_), 0);
      orv::dos::clear_last_error();
      // The last fill asks only for what the file still has: at 4096 in a 5000-byte file that is
      // 904 bytes.
      const UINT want = static_cast<UINT>(std::min<std::int64_t>(size, file_size_ - buffer_start_));
      UINT got = 0;
      if (!ReadBlock(file_, buffer_.data(), want, got)) {
        failed_ = true;
        return;
      }
      continue;
    }
    const auto n = static_cast<std::uint32_t>(std::min<std::int64_t>(count, size - offset));
    std::memcpy(out, buffer_.data() + offset, n);
    out += n;
    position_ += n;
    count -= n;
  }
}

void BufferedFile::Write(const void* source, std::uint32_t count) {
  if (mode_ != write_mode) failed_ = true;
  if (failed_ || count == 0) return;
  const auto* in = static_cast<const std::uint8_t*>(source);
  const auto size = static_cast<std::uint32_t>(buffer_.size());
  const std::int64_t offset = static_cast<std::int64_t>(position_) - buffer_start_;
  // A block that does not fit behind the collected bytes forces them out first. With a 4096-byte
  // buffer holding 4000 bytes, 200 more cause a flush, and the buffer then starts at 4000 with the
  // new block at offset 0.
  if (offset < 0 || offset + count > size) {
    if (!Flush()) return;
    buffer_start_ = position_;
  }
  if (count >= size) {
    _llseek(file_.handle, static_cast<LONG>(position_), 0);
    orv::dos::clear_last_error();
    if (!WriteBlock(file_, in, count)) {
      failed_ = true;
      return;
    }
    // The buffer is empty at this point and moves behind the block, so the next Write begins at
    // offset 0 again.
    buffer_start_ = position_ + count;
  } else {
    std::memcpy(buffer_.data() + (position_ - buffer_start_), in, count);
    filled_ = static_cast<std::uint16_t>(std::max<std::int64_t>(filled_, position_ - buffer_start_ + count));
  }
  position_ += count;
  file_size_ = std::max(file_size_, position_);
}

void BufferedFile::WriteString(const std::string& text, Form form) {
  if (form == Form::short_text) {
    const auto length = static_cast<std::uint8_t>(text.size());
    Write(&length, 1);
  } else {
    // The low byte goes first: a length of 300 is written as 44, 1, and ReadString rebuilds it as
    // 44 + 256.
    const auto length = static_cast<std::uint16_t>(text.size());
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(length & 0xFF), static_cast<std::uint8_t>(length >> 8)};
    Write(bytes, 2);
  }
  if (!failed_ && !text.empty()) Write(text.data(), static_cast<std::uint32_t>(text.size()));
}

std::optional<std::string> BufferedFile::ReadString(Form form) {
  std::uint8_t bytes[2] = {};
  const std::uint32_t width = form == Form::short_text ? 1 : 2;
  std::uint32_t got = 0;
  Read(bytes, width, got);
  // A two-byte length of which only one byte is left also counts as the end of the file.
  if (failed_ || got < width) return std::nullopt;
  const std::uint32_t length = form == Form::short_text ? bytes[0] : static_cast<std::uint32_t>(bytes[0] | bytes[1] << 8);
  std::string text(length, '\0');
  Read(text.data(), length, got);
  if (failed_) return std::nullopt;
  // When the file ends inside the text, the part that was there is returned.
  text.resize(got);
  return text;
}

}  // namespace orv::pdeck::ui
