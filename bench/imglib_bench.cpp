// Picture decoding speed in megapixels per second, per format, side by side with the peers:
// ImageMagick (convert-im6.q16 FILE rgb:/dev/null) and netpbm's reader for the format. Ours reads
// the file and decodes it in-process; a peer is one spawned command, timed from spawn to exit
// (median of several runs). The table at the end gives ours / fastest peer.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <imglib/picture.h>

#include "support/peer_process.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Format {
  std::string name;
  std::string file;     // in the work folder
  std::string make;     // shell command writing it from SRC (the 1600 x 1200 source)
  std::string netpbm;   // netpbm reader, or empty
  double megapixels = 1.92;
};

fs::path g_dir;
std::map<std::string, double> g_median_seconds;  // "ours/GIF", "convert/GIF", "giftopnm/GIF"

using orv::bench::median;

void bench_ours(benchmark::State& state, const Format& format) {
  const fs::path path = g_dir / format.file;
  std::vector<double> times;
  for (auto _ : state) {
    const auto start = Clock::now();
    orv::imglib::Picture picture;
    const auto outcome = orv::imglib::read_picture_file(path.string(), picture);
    benchmark::DoNotOptimize(picture.pixels.data());
    times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    if (outcome.result != orv::imglib::ReadResult::ok) {
      state.SkipWithError("our reader failed");
      return;
    }
  }
  g_median_seconds["ours/" + format.name] = median(times);
  state.counters["MP/s"] = benchmark::Counter(format.megapixels * 1e6 * static_cast<double>(state.iterations()),
                                              benchmark::Counter::kIsRate, benchmark::Counter::kIs1000);
}

void bench_peer(benchmark::State& state, const Format& format, const std::vector<std::string>& argv) {
  std::vector<double> times;
  for (auto _ : state) {
    const orv::bench::PeerRun run = orv::bench::run_peer(argv);
    state.SetIterationTime(run.wall_seconds);
    times.push_back(run.wall_seconds);
    if (!run.ok()) {
      state.SkipWithError("the peer failed");
      return;
    }
  }
  g_median_seconds[argv[0] + "/" + format.name] = median(times);
  state.counters["MP/s"] = benchmark::Counter(format.megapixels * 1e6 * static_cast<double>(state.iterations()),
                                              benchmark::Counter::kIsRate, benchmark::Counter::kIs1000);
}

// A CEL picture: 32-byte header, 6-bit palette, rows of bytes from the top.
void write_cel(const fs::path& path, unsigned width, unsigned height) {
  std::vector<std::uint8_t> bytes(32 + 768 + static_cast<std::size_t>(width) * height);
  const std::uint32_t count = width * height;
  const std::uint8_t head[16] = {0x19, 0x91, static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(width >> 8),
                                 static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(height >> 8), 0, 0, 0, 0, 0, 0,
                                 static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8),
                                 static_cast<std::uint8_t>(count >> 16), static_cast<std::uint8_t>(count >> 24)};
  std::copy(std::begin(head), std::end(head), bytes.begin());
  for (std::size_t i = 0; i < 768; ++i) bytes[32 + i] = static_cast<std::uint8_t>(i % 64);
  for (std::size_t i = 0; i < count; ++i) bytes[800 + i] = static_cast<std::uint8_t>((i * 31) ^ (i >> 9));
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  char pattern[] = "/tmp/imglib-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  g_dir = pattern;
  const std::string convert = "convert-im6.q16";
  const std::string src = (g_dir / "src.ppm").string();
  if (std::system((convert + " -size 1600x1200 -seed 11 plasma:fractal -depth 8 " + src).c_str()) != 0) {
    std::fprintf(stderr, "imglib_bench: %s is needed to make the pictures\n", convert.c_str());
    return 1;
  }
  std::vector<Format> formats = {
      {"GIF", "p.gif", convert + " SRC -colors 256 GIF87:OUT", "giftopnm"},
      {"BMP8", "p8.bmp", convert + " SRC -colors 256 -type Palette -compress None BMP3:OUT", "bmptopnm"},
      {"BMP24", "p24.bmp", convert + " SRC -type TrueColor BMP3:OUT", "bmptopnm"},
      {"PCX", "p.pcx", convert + " SRC -colors 256 -type Palette PCX:OUT", "pcxtoppm"},
      {"TGA", "p.tga", convert + " SRC -flip TGA:OUT", "tgatoppm"},
      {"TGA-RLE", "pr.tga", convert + " SRC -flip -compress RLE TGA:OUT", "tgatoppm"},
      {"PCD", "p.pcd", convert + " SRC -resize 768x512! PCD:OUT", "", 768.0 * 512.0 / 1e6},
      {"CEL", "p.cel", "", ""},  // no peer reads CEL: ours alone
  };
  for (const Format& f : formats) {
    if (f.make.empty()) {
      write_cel(g_dir / f.file, 1600, 1200);
      benchmark::RegisterBenchmark(("ours/" + f.name).c_str(), [f](benchmark::State& s) { bench_ours(s, f); })
          ->Unit(benchmark::kMillisecond)->MinTime(0.5);
      continue;
    }
    std::string make = f.make;
    make.replace(make.find("SRC"), 3, src);
    make.replace(make.find("OUT"), 3, (g_dir / f.file).string());
    if (std::system(make.c_str()) != 0) return 1;
    const std::string file = (g_dir / f.file).string();
    benchmark::RegisterBenchmark(("ours/" + f.name).c_str(), [f](benchmark::State& s) { bench_ours(s, f); })
        ->Unit(benchmark::kMillisecond)->MinTime(0.5);
    std::vector<std::vector<std::string>> peers = {{convert, file, "rgb:/dev/null"}};
    if (!f.netpbm.empty()) peers.push_back({f.netpbm, file});
    for (const auto& peer : peers) {
      benchmark::RegisterBenchmark((peer[0] + "/" + f.name).c_str(), [f, peer](benchmark::State& s) { bench_peer(s, f, peer); })
          ->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::RunSpecifiedBenchmarks();

  std::printf("\n%-8s %12s %14s %10s %10s\n", "format", "ours MP/s", "fastest peer", "peer MP/s", "ratio");
  for (const Format& f : formats) {
    const double ours = g_median_seconds["ours/" + f.name];
    std::string best_name;
    double best = 0;
    for (const auto& [key, seconds] : g_median_seconds) {
      if (key.starts_with("ours/") || !key.ends_with("/" + f.name)) continue;
      if (best == 0 || seconds < best) {
        best = seconds;
        best_name = key.substr(0, key.find('/'));
      }
    }
    if (ours <= 0) continue;
    if (best <= 0) {
      std::printf("%-8s %12.1f %14s\n", f.name.c_str(), f.megapixels / ours, "(none)");
      continue;
    }
    std::printf("%-8s %12.1f %14s %10.1f %9.1fx\n", f.name.c_str(), f.megapixels / ours, best_name.c_str(),
                f.megapixels / best, best / ours);
  }
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(g_dir, ignored);
  return 0;
}
