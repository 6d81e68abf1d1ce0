// The recorder's buffer for system-exclusive input, and the joining of a message that arrives in
// several buffers.
#pragma once

#include <platform/mmsystem_devices.h>

#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace orv::seqlib::record {

// One MIDIHDR and its data, both in shared movable memory, prepared for and added to the input
// device. Called with the engine's lock held, except release_stopped, which comes once the device
// has been reset (see Recording::after_stop).
class SysExInput {
 public:
  SysExInput() = default;
  SysExInput(const SysExInput&) = delete;
  SysExInput& operator=(const SysExInput&) = delete;

  // A buffer of `size` bytes handed to `in`. False (no system-exclusive input) when it cannot be had.
  bool start(HMIDIIN in, WORD size);
  bool owns(const MIDIHDR* header) const { return header != nullptr && header == header_; }
  // Hands the buffer back to the device for the next bytes.
  void add_again();
  // Recording stopped: the buffer waits for release_stopped.
  void retire();
  void release_stopped();

 private:
  struct Buffer {
    HMIDIIN in = nullptr;
    HGLOBAL header_memory = nullptr;
    HGLOBAL data_memory = nullptr;
  };
  static void release(const Buffer& buffer);

  Buffer buffer_;
  MIDIHDR* header_ = nullptr;  // locked while the buffer is in use
  std::mutex retired_mutex_;
  Buffer retired_;
};

// The bytes of a message as the buffers deliver them, joined into the whole message.
class SysExJoiner {
 public:
  // The largest message a data block holds (its length is 16 bits).
  static constexpr std::size_t kMaxMessage = 0xFFFF;

  void reserve(std::size_t bytes) { message_.reserve(bytes); }
  void clear();
  // Adds a buffer's bytes. A complete message (F0 .. F7) is appended to `complete`, and so is one
  // cut off by the start of the next (nothing received is dropped); a message too long for a data
  // block is dropped whole.
  void add(std::span<const std::uint8_t> bytes, std::vector<std::vector<std::uint8_t>>& complete);

 private:
  std::vector<std::uint8_t> message_;
  bool too_long_ = false;
};

}  // namespace orv::seqlib::record
