// Helpers shared by the FLIC tests: decoding a whole file with the decoder core, and running
// ffmpeg's FLIC decoder over the same bytes.
#pragma once

#include "animlib/flic_writer.h"

#include "flic/flic_header.h"
#include "flic/frame_canvas.h"
#include "flic/frame_decoder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orv::testing::flic {

// A decoded frame as a person sees it: width * height RGB triples, top line first.
struct RgbFrame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

// The decoder's state after some frames: the bottom-up pixel block and the palette.
struct DecodedFlic {
  animlib::FlicHeader header;
  std::vector<std::uint8_t> pixels;  // stride * height
  animlib::Palette palette{};
  std::vector<RgbFrame> frames;      // each frame seen through the palette of its time
  std::vector<std::vector<std::uint8_t>> indices;  // each frame's colour indices, top line first
  std::vector<animlib::FrameChanges> changes;
  bool failed = false;
  animlib::FrameError error = animlib::FrameError::kReadFault;

  animlib::FrameCanvas canvas() { return animlib::FrameCanvas(pixels, header.width, header.height); }
};

enum class ChunkMode { kWhole, kStreamed };

// Decodes `count` frames (all the header counts when negative) from the first frame on.
DecodedFlic decode_all(const std::vector<std::uint8_t>& file, ChunkMode mode = ChunkMode::kWhole,
                       int count = -1);

// Writes `file` to a temporary path and returns every frame ffmpeg decodes from it. Fails the
// test (and returns nothing) when ffmpeg is missing or reports an error.
std::vector<RgbFrame> ffmpeg_frames(const std::vector<std::uint8_t>& file, const std::string& name);

// Reads a binary PPM (P6, maxval 255); false when it is missing or malformed.
bool read_ppm(const std::string& path, RgbFrame& frame);

// A path in the test's temporary folder.
std::string temp_path(const std::string& name);
void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace orv::testing::flic
