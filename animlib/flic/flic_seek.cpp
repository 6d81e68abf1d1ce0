/*
 * Frames build on one another, so a target is reached by decoding the frames before it in order.
 * To go onward, the source must stand just behind the current frame, and the canvas must still
 * show it.
 */
#include "flic/flic_seek.h"

namespace orv::animlib {

bool seek_has_work(std::int32_t current, std::int32_t target, const FlicHeader& header) {
  if (target == current) return false;
  return target >= 0 && target < static_cast<std::int32_t>(header.frames);
}

Expected<SeekOutcome, FrameError> decode_to_frame(ByteSource& source, const FlicHeader& header,
                                                  const FrameCanvas& frame, Palette& palette,
                                                  ChunkMemory& memory, std::int32_t current,
                                                  std::int32_t target) {
  // Going from frame 7 back to 3 sets current to -1 and decodes four frames, 0 to 3.
  if (target == 0 || target < current || current < 0) {
    if (!source.seek(header.first_frame)) return unexpected(FrameError::kReadFault);
    frame.clear();
    current = -1;
  }
  SeekOutcome outcome;
  while (current < target) {
    auto changes = decode_frame(source, frame, palette, memory);
    if (!changes) return unexpected(changes.error());
    outcome.palette = outcome.palette || changes->palette;
    ++current;
  }
  return outcome;
}

}  // namespace orv::animlib
