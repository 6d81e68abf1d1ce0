// Decoding of one FLIC frame: the frame header, its chunks in order, and where reading resumes.
//
// Shared by the seek interface, which reads each chunk whole, and the film player, which streams
// chunk data through its fixed chunk buffer.
#pragma once

#include <base/expected.h>

#include <cstdint>
#include <span>
#include <vector>

#include "flic/byte_source.h"
#include "flic/frame_canvas.h"

namespace orv::animlib {

using base::Expected;
using base::unexpected;

enum class FrameError {
  kReadFault,     // the frame or a chunk header could not be read, or chunk data is missing
  kBadMagic,      // the frame header does not carry 0xF1FA
  kUnknownChunk,  // a chunk type this decoder does not handle
  kNoMemory,      // no block for a chunk's data
};

// What a frame changed, for repainting.
struct FrameChanges {
  bool palette = false;  // a palette chunk was decoded
  bool whole = false;    // BLACK, BYTE_RUN or FLI_COPY redrew the whole frame
  Rect touched;          // what the delta chunks wrote
};

// How chunk data reaches the decoders.
class ChunkMemory {
 public:
  // Each chunk read whole into a block of its own length.
  ChunkMemory() = default;
  // Chunks streamed through `buffer` (normally kChunkBufferSize bytes).
  explicit ChunkMemory(std::span<std::uint8_t> buffer) : stream_buffer_(buffer) {}

  bool streamed() const { return !stream_buffer_.empty(); }
  std::span<std::uint8_t> stream_buffer() const { return stream_buffer_; }
  std::vector<std::uint8_t>& block() { return block_; }

 private:
  std::span<std::uint8_t> stream_buffer_;
  std::vector<std::uint8_t> block_;
};

// Decodes the frame at the source's position into `frame` and `palette`. On success the source
// is at the next frame: the frame's end when it has more than one chunk (skipping padding),
// otherwise right after its chunk.
Expected<FrameChanges, FrameError> decode_frame(ByteSource& source, const FrameCanvas& frame,
                                                Palette& palette, ChunkMemory& memory);

}  // namespace orv::animlib
