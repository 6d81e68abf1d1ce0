// FLIC decoding and frame output beside ffmpeg's FLIC decoder, on FLCs of delta frames (a moving
// sprite and some changing lines over a still background) at 320 x 200 and 640 x 480.
//
// In memory: ours decodes the frames one after another as the film player does (chunks streamed
// through the 65535-byte buffer) and as the seek interface does (each chunk read whole).
//
// As a program: `pdtool flic frames FILE /dev/null` (read from the file through FLM_SEEKFLIC, each
// frame converted to RGB and written out) against `ffmpeg -i FILE -f rawvideo -pix_fmt rgb24
// /dev/null`, the same output work. Each is timed on the film and on its first frame alone, and
// the difference of their processor times gives the frames per CPU second without the start-up.
// Several runs; the median and the worst rate of each, and their ratios, are printed at the end.
#include "animlib/flic_writer.h"

#include "flic/byte_source.h"
#include "flic/chunk_reader.h"
#include "flic/flic_header.h"
#include "flic/frame_decoder.h"
#include "support/delta_film.h"
#include "support/peer_process.h"
#include "support/rate_reporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

namespace flic = orv::testing::flic;
namespace animlib = orv::animlib;

constexpr int kFrames = 1000;
constexpr int kProgramRuns = 7;

std::vector<std::uint8_t> make_film(int width, int height, int frames) {
  return orv::bench::delta_film(width, height, frames, 40);
}

struct Film {
  std::string label;
  std::vector<std::uint8_t> bytes;
  std::string path;
  std::string first_frame_path;  // the same film cut to its first frame: the programs' start-up
};

void save(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

std::vector<Film>& films() {
  static std::vector<Film> all = [] {
    std::vector<Film> made;
    const std::string folder = std::filesystem::temp_directory_path() / ("orvane_flic_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (auto [w, h] : {std::pair{320, 200}, std::pair{640, 480}}) {
      Film f{std::to_string(w) + "x" + std::to_string(h), make_film(w, h, kFrames), "", ""};
      f.path = folder + "/" + f.label + ".flc";
      f.first_frame_path = folder + "/" + f.label + "_first.flc";
      save(f.path, f.bytes);
      save(f.first_frame_path, make_film(w, h, 1));
      made.push_back(std::move(f));
    }
    return made;
  }();
  return all;
}

void decode_film(benchmark::State& state, const Film& film, bool streamed) {
  const auto header = *animlib::parse_flic_header(film.bytes);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(animlib::stride_for_width(header.width)) * header.height);
  animlib::Palette palette{};
  std::vector<std::uint8_t> buffer(animlib::kChunkBufferSize);
  animlib::ChunkMemory memory = streamed ? animlib::ChunkMemory(buffer) : animlib::ChunkMemory();
  const animlib::FrameCanvas canvas(pixels, header.width, header.height);
  for (auto _ : state) {
    animlib::MemorySource source(film.bytes);
    source.seek(header.first_frame);
    for (int i = 0; i < header.frames; ++i) {
      auto changes = animlib::decode_frame(source, canvas, palette, memory);
      if (!changes) {
        state.SkipWithError("decoding failed");
        return;
      }
      benchmark::DoNotOptimize(changes->touched);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * header.frames);
}

// Frames per CPU second of a program over `runs` runs: each run times the whole film and its
// first frame alone and counts the frames after the first over the difference. Empty on a failure.
using Program = std::function<std::vector<std::string>(const std::string& file)>;

std::vector<double> program_rates(const Program& program, const Film& film, int runs) {
  std::vector<double> rates;
  for (int i = 0; i < runs; ++i) {
    const orv::bench::PeerRun whole = orv::bench::run_peer(program(film.path));
    const orv::bench::PeerRun start_up = orv::bench::run_peer(program(film.first_frame_path));
    if (!whole.ok() || !start_up.ok()) return {};
    const double seconds = whole.cpu_seconds - start_up.cpu_seconds;
    rates.push_back(seconds > 0 ? (kFrames - 1) / seconds : 0);
  }
  return rates;
}

const Program kPdtool = [](const std::string& file) {
  return std::vector<std::string>{std::string(ORVANE_BIN_DIR) + "/pdtool", "flic", "frames", file, "/dev/null"};
};
const Program kFfmpeg = [](const std::string& file) {
  return std::vector<std::string>{"ffmpeg", "-nostdin", "-v", "error", "-i", file, "-f", "rawvideo",
                                  "-pix_fmt", "rgb24", "-y", "/dev/null"};
};

}  // namespace

int main(int argc, char** argv) {
  for (const Film& film : films()) {
    benchmark::RegisterBenchmark(("flic_decode_streamed/" + film.label).c_str(),
                                 [&film](benchmark::State& s) { decode_film(s, film, true); });
    benchmark::RegisterBenchmark(("flic_decode_whole_chunks/" + film.label).c_str(),
                                 [&film](benchmark::State& s) { decode_film(s, film, false); });
  }
  benchmark::Initialize(&argc, argv);
  orv::bench::RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) {
    std::fprintf(stderr, "ffmpeg is not on PATH: no ratio\n");
    return 1;
  }
  for (const Film& film : films()) {
    const std::vector<double> ours = program_rates(kPdtool, film, kProgramRuns);
    const std::vector<double> theirs = program_rates(kFfmpeg, film, kProgramRuns);
    if (ours.empty() || theirs.empty()) {
      std::fprintf(stderr, "%s: a program failed\n", film.label.c_str());
      return 1;
    }
    const double our_median = orv::bench::median(ours);
    const double their_median = orv::bench::median(theirs);
    const double our_worst = *std::min_element(ours.begin(), ours.end());
    const double their_worst = *std::min_element(theirs.begin(), theirs.end());
    std::printf("%s, %d frames to raw RGB in /dev/null, frames per CPU second over %d runs (median / worst):\n",
                film.label.c_str(), kFrames, kProgramRuns);
    std::printf("  pdtool flic frames: %.0f / %.0f\n", our_median, our_worst);
    std::printf("  ffmpeg rawvideo rgb24: %.0f / %.0f\n", their_median, their_worst);
    std::printf("  ratio: %.2f x ffmpeg (median), %.2f x (worst against worst); goal: at least 1 x\n",
                our_median / their_median, our_worst / their_worst);
    for (const char* kind : {"flic_decode_streamed/", "flic_decode_whole_chunks/"}) {
      const auto it = reporter.rates.find(kind + film.label);
      if (it == reporter.rates.end()) continue;
      std::printf("  %s%s in memory: %.0f frames/s\n", kind, film.label.c_str(), it->second);
    }
  }
  std::filesystem::remove_all(std::filesystem::path(films().front().path).parent_path());
  return 0;
}
