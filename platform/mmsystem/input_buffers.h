// The buffers a caller has added to an input device (MIDIHDR for MIDI, WAVEHDR for wave), filled
// in the order added. Not locked: the device calls it under its own mutex and sends the
// notifications for the buffers returned after letting go of it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <span>
#include <vector>

#include "mmsystem/device_table.h"

namespace orv::mm {

template <typename Header>
class InputBuffers {
 public:
  using Bits = HeaderBits<Header>;

  MMRESULT add(Header* header) {
    if (header->dwFlags & Bits::inqueue) return Bits::still_playing;
    if (!(header->dwFlags & Bits::prepared)) return Bits::unprepared;
    header->dwBytesRecorded = 0;
    header->dwFlags = (header->dwFlags & ~Bits::done) | Bits::inqueue;
    queue_.push_back(header);
    return MMSYSERR_NOERROR;
  }

  bool empty() const { return queue_.empty(); }

  // Copies `bytes` into the buffers in order; a buffer that is full, or whose last byte
  // `ends_message(last)` says closes a message, goes to `done`. What finds no buffer is dropped.
  template <typename EndsMessage>
  void fill(std::span<const std::uint8_t> bytes, std::vector<Header*>& done, EndsMessage ends_message) {
    while (!bytes.empty() && !queue_.empty()) bytes = bytes.subspan(fill_front(bytes, done, ends_message));
  }

  // The same for the front buffer alone: the bytes it took (0 when no buffer is queued).
  template <typename EndsMessage>
  std::size_t fill_front(std::span<const std::uint8_t> bytes, std::vector<Header*>& done, EndsMessage ends_message) {
    if (queue_.empty()) return 0;
    Header* h = queue_.front();
    const std::size_t room = h->dwBufferLength - h->dwBytesRecorded;
    const std::size_t n = std::min(room, bytes.size());
    std::memcpy(h->lpData + h->dwBytesRecorded, bytes.data(), n);
    h->dwBytesRecorded += static_cast<DWORD>(n);
    const bool ended = n > 0 && ends_message(static_cast<std::uint8_t>(h->lpData[h->dwBytesRecorded - 1]));
    if (h->dwBytesRecorded == h->dwBufferLength || ended) done.push_back(finish_front());
    return n;
  }

  // Every buffer to `done`, or (a stop) only the one being filled, if it holds anything.
  enum class Take { all, partly_filled };
  void take(Take which, std::vector<Header*>& done) {
    if (which == Take::all) {
      while (!queue_.empty()) done.push_back(finish_front());
    } else if (!queue_.empty() && queue_.front()->dwBytesRecorded > 0) {
      done.push_back(finish_front());
    }
  }

 private:
  Header* finish_front() {
    Header* h = queue_.front();
    queue_.pop_front();
    h->dwFlags = (h->dwFlags & ~Bits::inqueue) | Bits::done;
    return h;
  }

  std::deque<Header*> queue_;
};

}  // namespace orv::mm

namespace orv::mm {

// The calls both input kinds answer alike, for a Kind whose Device has add(), start() and
// stop(Take) (see device_table.h).
template <typename Kind>
MMRESULT add_input_buffer(typename Kind::Handle handle, typename Kind::Header* header, UINT size) {
  auto dev = device_table<Kind>().find(handle);
  if (!dev) return MMSYSERR_INVALHANDLE;
  if (!header_has_data(header, size) || header->dwBufferLength == 0) return MMSYSERR_INVALPARAM;
  return dev->add(header);  // not with the port held: a callback adds the next buffer
}

template <typename Kind>
MMRESULT start_input(typename Kind::Handle handle) {
  return device_table<Kind>().with_port(handle, [](auto& dev) { return dev.start(); });
}

template <typename Kind>
MMRESULT stop_input(typename Kind::Handle handle, typename InputBuffers<typename Kind::Header>::Take which) {
  return device_table<Kind>().with_port(handle, [which](auto& dev) {
    dev.stop(which);
    return MMSYSERR_NOERROR;
  });
}

}  // namespace orv::mm
