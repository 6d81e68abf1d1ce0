/*
 * Lends one buffer to a MIDI input device and rebuilds whole messages from the pieces that come
 * back. A buffer goes from start through repeated add_again calls to retire, which parks it until
 * release_stopped frees it. The parked copy has its own mutex because that last step runs without
 * the engine's lock. The joiner keeps its unfinished message between calls, so pieces must be
 * added in order of arrival.
 */
#include "record/sysex_input.h"

#include <platform/global_memory.h>

#include <utility>

namespace orv::seqlib::record {

namespace {
constexpr std::uint8_t kSysExStart = 0xF0;
constexpr std::uint8_t kSysExEnd = 0xF7;
}  // namespace

bool SysExInput::start(HMIDIIN in, WORD size) {
  if (in == nullptr || size == 0 || header_ != nullptr) return false;
  Buffer buffer{in, GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, sizeof(MIDIHDR)),
                GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, size)};
  auto* header = buffer.header_memory != nullptr ? static_cast<MIDIHDR*>(GlobalLock(buffer.header_memory)) : nullptr;
  auto* data = buffer.data_memory != nullptr ? static_cast<char*>(GlobalLock(buffer.data_memory)) : nullptr;
  // Both locks are kept on success, since header_ and lpData point into the blocks. A failure
  // falls through to release, which copes with a half-made pair.
  if (header != nullptr && data != nullptr) {
    *header = MIDIHDR{};
    header->lpData = data;
    header->dwBufferLength = size;
    if (midiInPrepareHeader(in, header, sizeof *header) == MMSYSERR_NOERROR) {
      if (midiInAddBuffer(in, header, sizeof *header) == MMSYSERR_NOERROR) {
        buffer_ = buffer;
        header_ = header;
        return true;
      }
      midiInUnprepareHeader(in, header, sizeof *header);
    }
  }
  release(buffer);
  return false;
}

void SysExInput::add_again() {
  if (header_ == nullptr) return;
  // Writing the flags drops the done mark of the last fill but keeps the prepared one, so the
  // header needs no second prepare.
  header_->dwFlags = MHDR_PREPARED;
  header_->dwBytesRecorded = 0;
  midiInAddBuffer(buffer_.in, header_, sizeof *header_);
}

void SysExInput::retire() {
  if (header_ == nullptr) return;
  {
    std::lock_guard guard(retired_mutex_);
    // Two stops without a release between them (threads racing MIDI_RESET and MIDI_RECORD): the
    // device may still hold the older buffer, so it is left to it rather than freed under it.
    retired_ = buffer_;
  }
  buffer_ = Buffer{};
  header_ = nullptr;
}

void SysExInput::release_stopped() {
  Buffer buffer;
  {
    std::lock_guard guard(retired_mutex_);
    buffer = std::exchange(retired_, Buffer{});
  }
  release(buffer);
}

void SysExInput::release(const Buffer& buffer) {
  if (buffer.header_memory == nullptr && buffer.data_memory == nullptr) return;
  auto* header = buffer.header_memory != nullptr ? static_cast<MIDIHDR*>(GlobalLock(buffer.header_memory)) : nullptr;
  if (buffer.in != nullptr && header != nullptr) midiInUnprepareHeader(buffer.in, header, sizeof *header);
  for (HGLOBAL memory : {buffer.header_memory, buffer.data_memory}) {
    if (memory == nullptr) continue;
    // The header can be locked twice by now, once in start and once above; GlobalUnlock returns
    // nonzero while locks remain.
    while (GlobalUnlock(memory)) {
    }
    GlobalFree(memory);
  }
}

void SysExJoiner::clear() {
  message_.clear();
  too_long_ = false;
}

void SysExJoiner::add(std::span<const std::uint8_t> bytes, std::vector<std::vector<std::uint8_t>>& complete) {
  if (bytes.empty()) return;
  // F0 01 followed by F0 02 F7 gives two messages: the cut-off F0 01 here, then F0 02 F7 at the
  // end.
  if (bytes.front() == kSysExStart && (!message_.empty() || too_long_)) {
    if (!too_long_) complete.push_back(message_);
    clear();
  }
  if (!too_long_) {
    if (message_.size() + bytes.size() > kMaxMessage) {
      // The flag outlives this buffer: later pieces are skipped until one starts with F0 or ends
      // with F7.
      too_long_ = true;
      message_.clear();
    } else {
      message_.insert(message_.end(), bytes.begin(), bytes.end());
    }
  }
  if (bytes.back() != kSysExEnd) return;
  if (!too_long_ && !message_.empty()) complete.push_back(message_);
  clear();
}

}  // namespace orv::seqlib::record
