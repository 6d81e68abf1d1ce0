// FLIC decoding rate in frames per second, side by side with ffmpeg's FLIC decoder on the same
// files: FLCs of a few hundred delta frames (a moving sprite and some changing lines over a
// still background) at 320 x 200 and 640 x 480.
//
// Ours decodes the frames one after another as the film player does (chunks streamed through
// the 65535-byte buffer) and as the seek interface does (each chunk read whole), from the file's
// bytes in memory. ffmpeg runs `ffmpeg -v error -stream_loop 99 -i FILE -f null -`, looped so
// that its start-up does not dominate; its rate is the frames it decoded over the median time of
// a few runs. The ratios are printed at the end.
#include "animlib/flic_writer.h"

#include "flic/byte_source.h"
#include "flic/chunk_reader.h"
#include "flic/flic_header.h"
#include "flic/frame_decoder.h"
#include "support/peer_process.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace flic = orv::testing::flic;
namespace animlib = orv::animlib;

constexpr int kFrames = 300;
constexpr int kFfmpegLoops = 100;  // -stream_loop 99 plays the file 100 times

std::vector<std::uint8_t> make_film(int width, int height) {
  flic::File file;
  file.kind = flic::Kind::kFlc;
  file.width = width;
  file.height = height;
  file.speed = 40;
  std::vector<flic::Rgb> colors(256);
  for (int i = 0; i < 256; ++i) colors[i] = flic::Rgb{std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 3)};
  flic::Picture background = flic::blank(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) background.at(x, y) = static_cast<std::uint8_t>((x / 8 + y / 8) % 16 + 16 * ((x ^ y) & 3));
  }
  flic::Picture previous = background;
  file.frames.push_back(flic::Frame{{flic::color256(colors), flic::byte_run(background)}});
  const int sprite = height / 4;
  for (int k = 1; k < kFrames; ++k) {
    flic::Picture next = background;
    const int sx = (k * 3) % (width - sprite);
    const int sy = (k * 2) % (height - sprite);
    for (int y = 0; y < sprite; ++y) {
      for (int x = 0; x < sprite; ++x) {
        next.at(sx + x, sy + y) = static_cast<std::uint8_t>(200 + ((x + y + k) / 4) % 40);
      }
    }
    for (int x = 0; x < width; ++x) next.at(x, (k * 7) % height) = static_cast<std::uint8_t>(x + k);
    file.frames.push_back(flic::Frame{{flic::delta_flc(previous, next)}});
    previous = next;
  }
  return flic::write(file);
}

struct Film {
  std::string label;
  std::vector<std::uint8_t> bytes;
  std::string path;
};

std::vector<Film>& films() {
  static std::vector<Film> all = [] {
    std::vector<Film> made;
    const std::string folder = std::filesystem::temp_directory_path() / ("orvane_flic_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (auto [w, h] : {std::pair{320, 200}, std::pair{640, 480}}) {
      Film f{std::to_string(w) + "x" + std::to_string(h), make_film(w, h), ""};
      f.path = folder + "/" + f.label + ".flc";
      std::ofstream(f.path, std::ios::binary).write(reinterpret_cast<const char*>(f.bytes.data()),
                                                    static_cast<std::streamsize>(f.bytes.size()));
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

// ffmpeg's frames per second on the film, median of `runs` timed runs; 0 when it fails.
double ffmpeg_rate(const Film& film, int runs) {
  const orv::bench::PeerTimes times = orv::bench::time_peer(
      {"ffmpeg", "-nostdin", "-v", "error", "-stream_loop", std::to_string(kFfmpegLoops - 1), "-i", film.path, "-f", "null", "-"},
      runs);
  if (!times.ok) return 0;
  return kFrames * static_cast<double>(kFfmpegLoops) / times.median_wall_seconds;
}

// Keeps the frames per second of each of our benchmarks for the ratio lines.
class RateReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      auto it = run.counters.find("items_per_second");
      if (it != run.counters.end()) rates[run.benchmark_name()] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> rates;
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
  RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) {
    std::fprintf(stderr, "ffmpeg is not on PATH: no ratio\n");
    return 1;
  }
  for (const Film& film : films()) {
    const double theirs = ffmpeg_rate(film, 5);
    std::printf("ffmpeg %s: %.0f frames/s\n", film.label.c_str(), theirs);
    for (const char* kind : {"flic_decode_streamed/", "flic_decode_whole_chunks/"}) {
      const auto it = reporter.rates.find(kind + film.label);
      if (it == reporter.rates.end() || theirs <= 0) continue;
      std::printf("  %s%s: %.0f frames/s, %.1f x ffmpeg (goal: at least 2 x)\n", kind, film.label.c_str(), it->second,
                  it->second / theirs);
    }
  }
  std::filesystem::remove_all(std::filesystem::path(films().front().path).parent_path());
  return 0;
}
