// FLIC decoding of arbitrary bytes: through FLM_OPENFLIC and FLM_SEEKFLIC (chunks read whole,
// forward and backward seeks), and frame by frame with chunks streamed as the film player
// reads them.
#include <animlib/animlib.h>
#include <animlib/flic_limits.h>

#include "flic/byte_source.h"
#include "flic/chunk_reader.h"
#include "flic/flic_header.h"
#include "flic/frame_decoder.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kMaxFrames = 40;

const std::string& input_path() {
  static const std::string path = "/dev/shm/orvane_flic_fuzz_" + std::to_string(::getpid()) + ".flc";
  return path;
}

void through_exports(const std::uint8_t* data, std::size_t size, int frames) {
  std::FILE* file = std::fopen(input_path().c_str(), "wb");
  if (file == nullptr) return;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  TFlicRecord record{};
  if (FLM_OPENFLIC(input_path().c_str(), &record) != 0) {
    const LONG last = frames - 1;
    const LONG targets[] = {last, last / 2, last + 1, last > 0 ? 1 : 0, -1};
    for (LONG target : targets) FLM_SEEKFLIC(&record, target);
  }
  FLM_CLOSEFLIC(&record);
  FLM_CLOSEFLIC(&record);
}

void streamed(const std::uint8_t* data, std::size_t size, const orv::animlib::FlicHeader& header, int frames) {
  namespace animlib = orv::animlib;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(animlib::stride_for_width(header.width)) * header.height);
  animlib::Palette palette{};
  std::vector<std::uint8_t> buffer(animlib::kChunkBufferSize);
  animlib::ChunkMemory memory(buffer);
  animlib::MemorySource source(std::span(data, size));
  if (!source.seek(header.first_frame)) return;
  const animlib::FrameCanvas canvas(pixels, header.width, header.height);
  for (int i = 0; i < frames; ++i) {
    if (!animlib::decode_frame(source, canvas, palette, memory)) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto header = orv::animlib::parse_flic_header(std::span(data, size));
  if (!header) return 0;
  const int frames = header->frames < kMaxFrames ? header->frames : kMaxFrames;
  // Every size reaches the exports, which refuse frames no animation has as memory they cannot have.
  through_exports(data, size, frames);
  // The player refuses those sizes the same way before it allocates its frame buffer.
  if (orv::animlib::frame_size_supported(header->width, header->height)) streamed(data, size, *header, frames);
  return 0;
}
