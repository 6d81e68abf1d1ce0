// Decoders for the chunk types of a FLIC frame, one function each.
//
// Malformed data is cut off: a decoder stops at the first value that would reach past the
// palette's last entry or below the picture's last line, and bytes of a run that fall outside
// a line are dropped while the run's data is still consumed. What was decoded up to that point
// stays. Running short of chunk data ends the chunk the same way.
#pragma once

#include "flic/chunk_reader.h"
#include "flic/frame_canvas.h"

namespace orv::animlib {

// Chunk type numbers as the published format names them.
enum class ChunkType : std::uint16_t {
  kColor256 = 4,
  kDeltaFlc = 7,
  kColor64 = 11,
  kDeltaFli = 12,
  kBlack = 13,
  kByteRun = 15,
  kFliCopy = 16,
  kPostageStamp = 18,
};

// COLOR_256 (component_shift 0) and COLOR_64 (component_shift 2: 0..63 becomes 0..252).
void decode_palette(ChunkReader& in, Palette& palette, int component_shift);
void decode_delta_flc(ChunkReader& in, const FrameCanvas& frame, Rect& touched);
void decode_delta_fli(ChunkReader& in, const FrameCanvas& frame, Rect& touched);
void decode_byte_run(ChunkReader& in, const FrameCanvas& frame);
void decode_fli_copy(ChunkReader& in, const FrameCanvas& frame);

}  // namespace orv::animlib
