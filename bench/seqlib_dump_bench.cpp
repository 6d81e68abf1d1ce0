// `pdtool song dump` beside `midicsv` on a large Standard MIDI File: both read the file and write
// one line of text per event to /dev/null, so the whole process is timed, start to exit, for both
// (the median of several runs). The ratio is midicsv's time over pdtool's: 1 or more meets the goal.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/big_song.h"
#include "support/peer_process.h"

namespace {

using orv::bench::median;

// Writes the song when constructed and deletes it when destroyed. The process id in the name keeps
// two benchmark processes running at once from overwriting each other's file.
struct Fixture {
  std::filesystem::path path;
  std::size_t bytes = 0;
  Fixture() {
    const auto image = orv::bench::big_song(16, 68000);  // about 9 MB
    bytes = image.size();
    path = std::filesystem::temp_directory_path() / ("seqlib_dump_bench_" + std::to_string(::getpid()) + ".mid");
    // The stream is a temporary, so it is flushed and closed when this statement ends, before a
    // child process opens the file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                                static_cast<std::streamsize>(image.size()));
  }
  ~Fixture() { std::filesystem::remove(path); }
};

// Built on the first call, while a benchmark's arguments are put together and so outside the timed
// loop. Both sides share the one file, which is removed when static objects are destroyed at
// normal exit.
Fixture& fixture() {
  static Fixture f;
  return f;
}

struct Side {
  std::vector<double> wall;
  std::vector<double> cpu;
};
// Filled by the benchmarks and read by main after they have finished.
Side g_pdtool;
Side g_midicsv;

void time_side(benchmark::State& state, const std::vector<std::string>& argv, Side& side, const char* missing) {
  for (auto _ : state) {
    const orv::bench::PeerRun run = orv::bench::run_peer(argv);
    if (!run.started) {
      state.SkipWithError(missing);
      return;
    }
    if (!run.ok()) state.SkipWithError("the command failed");
    side.wall.push_back(run.wall_seconds);
    side.cpu.push_back(run.cpu_seconds);
    // UseManualTime makes the library report this figure, the child's wall time, instead of its
    // own timing of the loop body.
    state.SetIterationTime(run.wall_seconds);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(fixture().bytes));
}

void BM_PdtoolSongDump(benchmark::State& state) {
  time_side(state, {std::string(ORVANE_BIN_DIR) + "/pdtool", "song", "dump", fixture().path.string()}, g_pdtool,
            "pdtool is not built");
}
BENCHMARK(BM_PdtoolSongDump)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

void BM_Midicsv(benchmark::State& state) {
  time_side(state, {"midicsv", fixture().path.string(), "/dev/null"}, g_midicsv,
            "midicsv is not installed (Debian package midicsv)");
}
BENCHMARK(BM_Midicsv)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // A side left out by a filter or unable to start has no samples, and the comparison is then
  // skipped.
  if (!g_pdtool.wall.empty() && !g_midicsv.wall.empty()) {
    std::printf("\nsong file %.1f MB\n", static_cast<double>(fixture().bytes) / 1e6);
    std::printf("pdtool song dump %8.1f ms wall, %8.1f ms cpu (median of %zu)\n", 1e3 * median(g_pdtool.wall),
                1e3 * median(g_pdtool.cpu), g_pdtool.wall.size());
    std::printf("midicsv          %8.1f ms wall, %8.1f ms cpu (median of %zu)\n", 1e3 * median(g_midicsv.wall),
                1e3 * median(g_midicsv.cpu), g_midicsv.wall.size());
    // For example, 150 ms for midicsv over 100 ms for pdtool prints 1.50.
    std::printf("ratio            %8.2f wall, %8.2f cpu (midicsv / pdtool; goal: 1 or more)\n",
                median(g_midicsv.wall) / median(g_pdtool.wall), median(g_midicsv.cpu) / median(g_pdtool.cpu));
  }
  return 0;
}
