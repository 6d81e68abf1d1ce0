// MIDI_EXPANDFILE throughput on a large Standard MIDI File, beside midicsv reading the same file.
//
// The song: orv::bench::big_song, about 8 MB. Both sides read the file from disk (the page cache); midicsv also writes its text to
// /dev/null, which is the cheapest it can do. The ratio is SEQLIB's MB/s over midicsv's, by the
// clock and by processor time (the latter is steadier on a shared machine).
#include <benchmark/benchmark.h>
#include <seqlib/seqlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/big_song.h"
#include "support/peer_process.h"

namespace {

using orv::bench::median;

using Bytes = std::vector<std::uint8_t>;

struct Fixture {
  std::filesystem::path path;
  Bytes image;
  Fixture() {
    image = orv::bench::big_song(16, 60000);
    path = std::filesystem::temp_directory_path() / ("seqlib_bench_" + std::to_string(::getpid()) + ".mid");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                                static_cast<std::streamsize>(image.size()));
  }
  ~Fixture() { std::filesystem::remove(path); }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// Wall-clock and processor seconds of each side; the machine may be shared, so both ratios are
// printed, each from the median run.
struct Side {
  std::vector<double> wall;
  std::vector<double> cpu;
};
Side g_seqlib;
Side g_midicsv;

double thread_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void BM_ExpandFile(benchmark::State& state) {
  Fixture& f = fixture();
  TMidiSong song;
  std::memset(&song, 0, sizeof song);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = thread_cpu_seconds();
    const BOOL ok = MIDI_EXPANDFILE(f.path.c_str(), 0, &song, nullptr, FALSE);
    g_seqlib.cpu.push_back(thread_cpu_seconds() - cpu_start);
    g_seqlib.wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!ok) state.SkipWithError("MIDI_EXPANDFILE failed");
    state.PauseTiming();
    MIDI_DELETEFILE(&song);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(f.image.size()));
}
BENCHMARK(BM_ExpandFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_ExpandImage(benchmark::State& state) {
  Fixture& f = fixture();
  TMidiSong song;
  std::memset(&song, 0, sizeof song);
  for (auto _ : state) {
    if (!MIDI_EXPANDFILE(f.image.data(), static_cast<DWORD>(f.image.size()), &song, nullptr, FALSE)) {
      state.SkipWithError("MIDI_EXPANDFILE failed");
    }
    state.PauseTiming();
    MIDI_DELETEFILE(&song);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(f.image.size()));
}
BENCHMARK(BM_ExpandImage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The peer: `midicsv big.mid /dev/null`, spawned directly, several runs.
void BM_Midicsv(benchmark::State& state) {
  Fixture& f = fixture();
  const std::vector<std::string> argv{"midicsv", f.path.string(), "/dev/null"};
  for (auto _ : state) {
    const orv::bench::PeerRun run = orv::bench::run_peer(argv);
    if (!run.started) {
      state.SkipWithError("midicsv is not installed (Debian package midicsv)");
      return;
    }
    g_midicsv.wall.push_back(run.wall_seconds);
    g_midicsv.cpu.push_back(run.cpu_seconds);
    if (!run.ok()) state.SkipWithError("midicsv failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(f.image.size()));
}
BENCHMARK(BM_Midicsv)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!g_seqlib.wall.empty() && !g_midicsv.wall.empty()) {
    const double mb = static_cast<double>(fixture().image.size()) / 1e6;
    std::printf("\nsong file %.1f MB\n", mb);
    std::printf("MIDI_EXPANDFILE  %7.1f MB/s wall, %7.1f MB/s cpu (median of %zu)\n", mb / median(g_seqlib.wall),
                mb / median(g_seqlib.cpu), g_seqlib.wall.size());
    std::printf("midicsv          %7.1f MB/s wall, %7.1f MB/s cpu (median of %zu)\n", mb / median(g_midicsv.wall),
                mb / median(g_midicsv.cpu), g_midicsv.wall.size());
    std::printf("ratio            %7.1f wall, %7.1f cpu (goal: 20)\n", median(g_midicsv.wall) / median(g_seqlib.wall),
                median(g_midicsv.cpu) / median(g_seqlib.cpu));
  }
  return 0;
}
