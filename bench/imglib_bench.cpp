// Picture decoding speed in megapixels per second, per format, side by side with the peers:
// ImageMagick (convert-im6.q16 FILE rgb:/dev/null) and netpbm's reader for the format. Ours reads
// the file and decodes it in-process; a peer is one spawned command, timed from spawn to exit
// (median of several runs). The table at the end gives ours / fastest peer.
//
// Then the peak memory of one read, per format and for a 96 MiB 24-bit bitmap: the growth of the
// peak resident set (VmHWM) of a fresh process that reads the file, over one that reads nothing.
// The bound beside each figure: the pixel block plus 1 MiB of working memory, since the readers
// pull the file through small buffers (or straight into the block) instead of holding it whole.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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

// The bench itself, run as a fresh process that reads one file ("-": reads nothing) and writes
// its VmHWM (the peak resident set of its own memory, which starts anew at exec) into a file.
// The peak in KiB; -1 when it failed.
constexpr const char* kPeakOption = "--peak-of";
long peak_of_read_kib(const std::string& file) {
  const fs::path report = g_dir / "peak.txt";
  const orv::bench::PeerRun run =
      orv::bench::run_peer({fs::read_symlink("/proc/self/exe").string(), kPeakOption, file, report.string()});
  long kib = -1;
  std::ifstream in(report);
  if (!run.ok() || !(in >> kib)) return -1;
  return kib;
}

int read_for_peak(const std::string& file, const std::string& report) {
  if (file != "-") {
    orv::imglib::Picture picture;
    if (orv::imglib::read_picture_file(file, picture).result != orv::imglib::ReadResult::ok) return 1;
  }
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) {
      std::ofstream(report) << std::stol(line.substr(6)) << "\n";
      return 0;
    }
  }
  return 1;
}

// A 24-bit bitmap of width x height with a pattern in its pixels, written in pieces.
void write_bmp24(const fs::path& path, std::uint32_t width, std::uint32_t height) {
  const std::uint32_t stride = (width * 3 + 3) / 4 * 4;
  const std::uint32_t pixel_bytes = stride * height;
  std::array<std::uint8_t, 54> head{};
  auto put32 = [&head](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) head[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  head[0] = 'B';
  head[1] = 'M';
  put32(2, 54 + pixel_bytes);
  put32(10, 54);
  put32(14, 40);
  put32(18, width);
  put32(22, height);
  head[26] = 1;
  head[28] = 24;
  put32(34, pixel_bytes);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(head.data()), head.size());
  std::vector<char> row(stride);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<char>((i * 7 + y) & 0xFF);
    out.write(row.data(), static_cast<std::streamsize>(row.size()));
  }
}

// Prints the peak memory table: growth of the peak over a process that reads nothing, against the
// bound.
void report_peaks(const std::vector<std::pair<std::string, fs::path>>& files) {
  const long idle = peak_of_read_kib("-");
  std::printf("\npeak memory of one read (growth of the peak resident set over a process that reads nothing)\n");
  std::printf("%-10s %12s %12s %14s %8s\n", "file", "pixels MiB", "peak MiB", "bound MiB", "");
  for (const auto& [name, path] : files) {
    std::size_t block = 0;
    const long peak = peak_of_read_kib(path.string());
    {
      orv::imglib::Picture picture;
      if (orv::imglib::read_picture_file(path.string(), picture).result == orv::imglib::ReadResult::ok) {
        block = picture.pixels.size();
      }
    }
    if (peak < 0 || idle < 0 || block == 0) {
      std::printf("%-10s %12s\n", name.c_str(), "(read failed)");
      continue;
    }
    const double block_mib = static_cast<double>(block) / (1 << 20);
    const double growth_mib = static_cast<double>(peak - idle) / 1024.0;
    const double bound_mib = block_mib + 1.0;  // the pixel block plus 1 MiB of working memory
    std::printf("%-10s %12.1f %12.1f %14.1f %8s\n", name.c_str(), block_mib, growth_mib, bound_mib,
                growth_mib <= bound_mib ? "within" : "EXCEEDS");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == kPeakOption) return read_for_peak(argv[2], argv[3]);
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

  std::vector<std::pair<std::string, fs::path>> peak_files;
  for (const Format& f : formats) peak_files.emplace_back(f.name, g_dir / f.file);
  write_bmp24(g_dir / "big.bmp", 4096, 8192);  // 96 MiB of pixels
  peak_files.emplace_back("BMP24-96M", g_dir / "big.bmp");
  report_peaks(peak_files);

  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(g_dir, ignored);
  return 0;
}
