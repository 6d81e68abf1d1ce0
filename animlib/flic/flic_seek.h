// The rules by which the seek interface brings any frame of an open FLIC into its bitmap.
#pragma once

#include "flic/byte_source.h"
#include "flic/flic_header.h"
#include "flic/frame_canvas.h"
#include "flic/frame_decoder.h"

#include <cstdint>

namespace orv::animlib {

// True when a seek from `current` (-1 = nothing decoded) to `target` has work to do: the same
// frame, a negative one and one past the last are all answered at once without change.
bool seek_has_work(std::int32_t current, std::int32_t target, const FlicHeader& header);

struct SeekOutcome {
  bool palette = false;  // some frame decoded on the way carried a palette chunk
};

// Decodes up to `target`: onward from `current`, or again from the first frame when the target
// is frame 0 or lies behind. Going back clears the pixels first, as the player's rewind does, so
// a frame looks the same however it was reached. Call only when seek_has_work().
Expected<SeekOutcome, FrameError> decode_to_frame(ByteSource& source, const FlicHeader& header,
                                                  const FrameCanvas& frame, Palette& palette,
                                                  ChunkMemory& memory, std::int32_t current,
                                                  std::int32_t target);

}  // namespace orv::animlib
