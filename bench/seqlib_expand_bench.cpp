// MIDI_EXPANDFILE throughput on a large Standard MIDI File, beside midicsv reading the same file.
//
// The song: 16 tracks of notes, controllers, pitch bends and lyrics, with running status, about
// 8 MB. Both sides read the file from disk (the page cache); midicsv also writes its text to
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

#include "support/peer_process.h"

namespace {

using orv::bench::median;

using Bytes = std::vector<std::uint8_t>;

void vlq(Bytes& out, std::uint32_t v) {
  std::uint8_t groups[5];
  int n = 0;
  do {
    groups[n++] = v & 0x7F;
    v >>= 7;
  } while (v != 0);
  while (n > 1) out.push_back(groups[--n] | 0x80);
  out.push_back(groups[0]);
}

Bytes big_song(int tracks, int notes_per_track) {
  Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, static_cast<std::uint8_t>(tracks), 0x01, 0xE0};
  std::uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245 + 12345, (seed >> 16) & 0x7FFF; };
  for (int t = 0; t < tracks; ++t) {
    Bytes events;
    const auto channel = static_cast<std::uint8_t>(t % 16);
    for (int i = 0; i < notes_per_track; ++i) {
      const auto key = static_cast<std::uint8_t>(36 + next() % 60);
      vlq(events, next() % 200);
      events.insert(events.end(), {static_cast<std::uint8_t>(0x90 | channel), key, 100});
      vlq(events, next() % 200);
      events.insert(events.end(), {key, 0});  // running status
      if (i % 8 == 0) {
        vlq(events, 0);
        events.insert(events.end(), {static_cast<std::uint8_t>(0xB0 | channel), 7, static_cast<std::uint8_t>(next() % 128)});
        vlq(events, 5);
        events.insert(events.end(), {static_cast<std::uint8_t>(0xE0 | channel), 0, 64});
      }
      if (i % 64 == 0) {
        vlq(events, 0);
        events.insert(events.end(), {0xFF, 0x05, 4, 'l', 'a', 'l', 'a'});
      }
    }
    events.insert(events.end(), {0, 0xFF, 0x2F, 0});
    const auto length = static_cast<std::uint32_t>(events.size());
    file.insert(file.end(), {'M', 'T', 'r', 'k', static_cast<std::uint8_t>(length >> 24),
                             static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 8),
                             static_cast<std::uint8_t>(length)});
    file.insert(file.end(), events.begin(), events.end());
  }
  return file;
}

struct Fixture {
  std::filesystem::path path;
  Bytes image;
  Fixture() {
    image = big_song(16, 60000);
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
