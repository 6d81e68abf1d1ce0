/*
 * Reads one FLIC frame as a walk over chunks: the 16-byte header gives the chunk count, then each
 * 6-byte chunk header decides whether its data is decoded, passed over or refused. decode_chunk
 * feeds the data to run_decoder either through the stream buffer or from a whole block, and the
 * changes of successive chunks gather in one FrameChanges. After each chunk the source is moved to
 * that chunk's declared end. An error returns at once, and what earlier chunks drew stays in the
 * frame and palette.
 */
#include "flic/frame_decoder.h"

#include <base/byte_reader.h>

#include <array>
#include <new>
#include <optional>

#include "flic/chunk_decoders.h"

namespace orv::animlib {

namespace {

constexpr std::uint16_t kFrameMagic = 0xF1FA;
constexpr std::size_t kFrameHeaderSize = 16;
// Sizes stored in the file count their own header, so this and the frame header size are
// subtracted to get data lengths.
constexpr std::size_t kChunkHeaderSize = 6;

// Must name the same types as run_decoder: a type added only here would have its data read and
// then dropped by that switch's default.
bool is_decoded_type(std::uint16_t type) {
  switch (static_cast<ChunkType>(type)) {
    case ChunkType::kColor256:
    case ChunkType::kDeltaFlc:
    case ChunkType::kColor64:
    case ChunkType::kDeltaFli:
    case ChunkType::kByteRun:
    case ChunkType::kFliCopy:
      return true;
    default:
      return false;
  }
}

void run_decoder(ChunkType type, ChunkReader& in, const FrameCanvas& frame, Palette& palette,
                 FrameChanges& changes) {
  switch (type) {
    case ChunkType::kColor256:
      decode_palette(in, palette, 0);
      changes.palette = true;
      break;
    case ChunkType::kColor64:
      // COLOR_64 stores components of 0..63 and COLOR_256 components of 0..255, hence the
      // different last argument.
      decode_palette(in, palette, 2);
      changes.palette = true;
      break;
    case ChunkType::kDeltaFlc:
      decode_delta_flc(in, frame, changes.touched);
      break;
    case ChunkType::kDeltaFli:
      decode_delta_fli(in, frame, changes.touched);
      break;
    case ChunkType::kByteRun:
      decode_byte_run(in, frame);
      changes.whole = true;
      break;
    case ChunkType::kFliCopy:
      decode_fli_copy(in, frame);
      changes.whole = true;
      break;
    default:
      break;
  }
}

// Decodes one chunk's data of `length` bytes at the source's position.
std::optional<FrameError> decode_chunk(ByteSource& source, ChunkType type, std::uint32_t length,
                                       const FrameCanvas& frame, Palette& palette,
                                       ChunkMemory& memory, FrameChanges& changes) {
  if (memory.streamed()) {
    ChunkReader in(memory.stream_buffer(), source, length);
    if (!in.start()) return FrameError::kReadFault;
    run_decoder(type, in, frame, palette, changes);
    // The decoder pulls data from the source as it draws, so a fault shows only afterwards, when
    // part of the chunk may already be in the frame. The block path below reads everything before
    // drawing.
    if (in.fault()) return FrameError::kReadFault;
    return std::nullopt;
  }
  // A declared length beyond the data present is a read fault, found before allocating for it.
  const std::int64_t left = source.remaining();
  // A negative remaining() skips this test; a short source is then caught by the read below.
  if (left >= 0 && static_cast<std::int64_t>(length) > left) return FrameError::kReadFault;
  auto& block = memory.block();
  try {
    // The block is reused from chunk to chunk, and its size must equal the length exactly because
    // the read fills all of it.
    block.resize(length);
  } catch (const std::bad_alloc&) {
    return FrameError::kNoMemory;
  }
  if (!source.read(block)) return FrameError::kReadFault;
  ChunkReader in(block);
  run_decoder(type, in, frame, palette, changes);
  return std::nullopt;
}

}  // namespace

Expected<FrameChanges, FrameError> decode_frame(ByteSource& source, const FrameCanvas& frame,
                                                Palette& palette, ChunkMemory& memory) {
  std::array<std::uint8_t, kFrameHeaderSize> raw{};
  if (!source.read(raw)) return unexpected(FrameError::kReadFault);
  base::ByteReader header(raw);
  const auto frame_size = header.u32le();
  const auto magic = header.u16le();
  const auto chunk_count = header.u16le();
  if (!frame_size || !magic || !chunk_count) return unexpected(FrameError::kReadFault);
  if (*magic != kFrameMagic) return unexpected(FrameError::kBadMagic);
  const std::uint16_t chunks = *chunk_count;
  // A size below the header's own would move backwards; such a frame ends at its header.
  const std::int64_t frame_end =
      source.tell() + (*frame_size > kFrameHeaderSize ? *frame_size - kFrameHeaderSize : 0);

  FrameChanges changes;
  for (unsigned c = 0; c < chunks; ++c) {
    std::array<std::uint8_t, kChunkHeaderSize> chunk_raw{};
    if (!source.read(chunk_raw)) return unexpected(FrameError::kReadFault);
    base::ByteReader chunk(chunk_raw);
    const auto size_field = chunk.u32le();
    const auto type_field = chunk.u16le();
    if (!size_field || !type_field) return unexpected(FrameError::kReadFault);
    const std::uint32_t chunk_size = *size_field;
    const std::uint16_t type = *type_field;
    // The test keeps the unsigned subtraction from wrapping: a size of 20 gives 14 data bytes, a
    // size of 4 gives 0.
    const std::uint32_t length = chunk_size > kChunkHeaderSize ? chunk_size - kChunkHeaderSize : 0;
    const std::int64_t chunk_end = source.tell() + length;

    // Tested before the zero-length case, which would otherwise pass over a BLACK chunk without
    // clearing.
    if (static_cast<ChunkType>(type) == ChunkType::kBlack) {
      // Written with no data as a rule, so it clears whatever its length says.
      frame.clear();
      changes.whole = true;
    } else if (length == 0 || static_cast<ChunkType>(type) == ChunkType::kPostageStamp) {
      // Passed over.
    } else if (is_decoded_type(type)) {
      if (auto error = decode_chunk(source, static_cast<ChunkType>(type), length, frame, palette,
                                    memory, changes)) {
        return unexpected(*error);
      }
    } else {
      // Reached only by chunks that carry data; an unknown type with length 0 has already been
      // passed over.
      return unexpected(FrameError::kUnknownChunk);
    }
    // The next chunk follows this one's declared end, whatever its decoder consumed.
    if (source.tell() != chunk_end && !source.seek(chunk_end)) return unexpected(FrameError::kReadFault);
  }
  // A frame of size 100 starting at offset 0 resumes at 100, even if its chunks ended at 90. With
  // no chunks the source stays right after the header.
  if (chunks > 1 && !source.seek(frame_end)) return unexpected(FrameError::kReadFault);
  return changes;
}

}  // namespace orv::animlib
