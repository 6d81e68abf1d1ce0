/*
 * Decodes a FLIC file in memory in two ways, so tests can hold one result against the other.
 * decode_all runs the decoder core and snapshots the canvas after each frame, both as colour
 * indices and as RGB; ffmpeg_frames writes the same bytes to a file, has ffmpeg turn it into
 * numbered PPMs and reads those back through read_ppm. Both give RgbFrame values with the top line
 * first. Scratch files live in a folder per process and test, which temp_path creates and records
 * for removal at exit.
 */
#include "animlib/flic_test_support.h"

#include "flic/byte_source.h"
#include "flic/chunk_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include <unistd.h>

namespace orv::testing::flic {

namespace {

// Looks the colours up at once, so a palette change in a later frame can't alter a frame already
// taken.
RgbFrame to_rgb(const animlib::FrameCanvas& canvas, const animlib::Palette& palette) {
  RgbFrame frame{canvas.width(), canvas.height(), {}};
  frame.rgb.reserve(static_cast<std::size_t>(canvas.width()) * canvas.height() * 3);
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const animlib::Rgb& c = palette[canvas.at(x, y)];
      frame.rgb.push_back(c.red);
      frame.rgb.push_back(c.green);
      frame.rgb.push_back(c.blue);
    }
  }
  return frame;
}

// Copies line by line through line(y), since the pixel block is stored bottom-up and its stride
// may be wider than the picture.
std::vector<std::uint8_t> top_down(const animlib::FrameCanvas& canvas) {
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(canvas.width()) * canvas.height());
  for (int y = 0; y < canvas.height(); ++y) {
    out.insert(out.end(), canvas.line(y), canvas.line(y) + canvas.width());
  }
  return out;
}

}  // namespace

bool read_ppm(const std::string& path, RgbFrame& frame) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string magic;
  int maxval = 0;
  in >> magic >> frame.width >> frame.height >> maxval;
  // Exactly one whitespace byte separates maxval from the pixels. Skipping whitespace with >>
  // instead could swallow pixel bytes that happen to equal a space or newline.
  in.get();
  if (magic != "P6" || maxval != 255) return false;
  frame.rgb.resize(static_cast<std::size_t>(frame.width) * frame.height * 3);
  in.read(reinterpret_cast<char*>(frame.rgb.data()), static_cast<std::streamsize>(frame.rgb.size()));
  // A short read sets the stream's fail bit, so a truncated file gives false even though frame has
  // already been resized.
  return static_cast<bool>(in);
}

namespace {

// The folders temp_path made, removed as the test program ends.
struct TestFolders {
  // A set, because each temp_path call within one test names the same folder again.
  std::set<std::string> made;
  ~TestFolders() {
    std::error_code ignored;
    for (const std::string& folder : made) std::filesystem::remove_all(folder, ignored);
  }
};

TestFolders& test_folders() {
  static TestFolders folders;
  return folders;
}

}  // namespace

// Creates the folder as a side effect, so callers can write to the path directly. The process id
// keeps parallel runs apart; outside a running test the leaf ends at that id.
std::string temp_path(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string leaf = "orvane_flic_" + std::to_string(::getpid());
  if (info != nullptr) leaf += std::string("_") + info->test_suite_name() + "_" + info->name();
  for (char& c : leaf) {
    if (c == '/') c = '_';  // parameterised test names carry slashes
  }
  const std::string folder = ::testing::TempDir() + leaf;
  std::filesystem::create_directories(folder);
  test_folders().made.insert(folder);
  return folder + "/" + name;
}

void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

DecodedFlic decode_all(const std::vector<std::uint8_t>& file, ChunkMode mode, int count) {
  DecodedFlic result;
  auto header = animlib::parse_flic_header(file);
  if (!header) {
    ADD_FAILURE() << "not a FLIC header";
    result.failed = true;
    return result;
  }
  result.header = *header;
  // The canvas works on this block, so it must have its full size before the first canvas() call.
  // Zero is also the picture the first frame's delta builds on.
  result.pixels.assign(static_cast<std::size_t>(animlib::stride_for_width(header->width)) * header->height, 0);
  animlib::MemorySource source(file);
  std::vector<std::uint8_t> stream(animlib::kChunkBufferSize);
  animlib::ChunkMemory memory = mode == ChunkMode::kStreamed ? animlib::ChunkMemory(stream) : animlib::ChunkMemory();
  if (!source.seek(header->first_frame)) {
    result.failed = true;
    return result;
  }
  if (count < 0) count = header->frames;
  for (int i = 0; i < count; ++i) {
    auto changes = animlib::decode_frame(source, result.canvas(), result.palette, memory);
    if (!changes) {
      // Frames decoded before the fault stay in the result, so a test can still look at them.
      result.failed = true;
      result.error = changes.error();
      break;
    }
    result.changes.push_back(*changes);
    result.frames.push_back(to_rgb(result.canvas(), result.palette));
    result.indices.push_back(top_down(result.canvas()));
  }
  return result;
}

std::vector<RgbFrame> ffmpeg_frames(const std::vector<std::uint8_t>& file, const std::string& name) {
  if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) {
    ADD_FAILURE() << "ffmpeg is not on PATH (scripts/install-deps.sh installs it)";
    return {};
  }
  const std::string input = temp_path(name);
  write_file(input, file);
  const std::string pattern = input + ".%03d.ppm";
  const std::string command = "ffmpeg -nostdin -v error -y -i '" + input +
                              "' -fps_mode passthrough -start_number 0 -f image2 '" + pattern + "'";
  if (std::system(command.c_str()) != 0) {
    ADD_FAILURE() << "ffmpeg failed: " << command;
    return {};
  }
  std::vector<RgbFrame> frames;
  // The number of frames isn't known here, so the first missing number ends the list. Counting
  // from 0 matches -start_number 0 in the command.
  for (int i = 0;; ++i) {
    char path[4096];
    std::snprintf(path, sizeof path, pattern.c_str(), i);
    RgbFrame frame;
    if (!std::filesystem::exists(path)) break;
    if (!read_ppm(path, frame)) {
      ADD_FAILURE() << "unreadable ffmpeg output " << path;
      break;
    }
    frames.push_back(std::move(frame));
  }
  return frames;
}

}  // namespace orv::testing::flic
