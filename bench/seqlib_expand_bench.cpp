// MIDI_EXPANDFILE throughput on a large Standard MIDI File, beside midicsv reading the same file.
//
// The song: 16 tracks of notes, controllers, pitch bends and lyrics, with running status, about
// 8 MB. Both sides read the file from disk (the page cache); midicsv also writes its text to
// /dev/null, which is the cheapest it can do. The ratio is SEQLIB's MB/s over midicsv's.
#include <benchmark/benchmark.h>
#include <seqlib/seqlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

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

double g_seqlib_mb_per_s = 0;
double g_midicsv_mb_per_s = 0;

void BM_ExpandFile(benchmark::State& state) {
  Fixture& f = fixture();
  TMidiSong song;
  std::memset(&song, 0, sizeof song);
  double seconds = 0;
  std::int64_t runs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const BOOL ok = MIDI_EXPANDFILE(f.path.c_str(), 0, &song, nullptr, FALSE);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
    if (!ok) state.SkipWithError("MIDI_EXPANDFILE failed");
    MIDI_DELETEFILE(&song);
  }
  state.SetBytesProcessed(runs * static_cast<std::int64_t>(f.image.size()));
  g_seqlib_mb_per_s = static_cast<double>(f.image.size()) * static_cast<double>(runs) / seconds / 1e6;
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
    MIDI_DELETEFILE(&song);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(f.image.size()));
}
BENCHMARK(BM_ExpandImage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The peer: the median of several runs of `midicsv big.mid /dev/null`.
void BM_Midicsv(benchmark::State& state) {
  Fixture& f = fixture();
  if (std::system("command -v midicsv >/dev/null") != 0) {
    state.SkipWithError("midicsv is not installed (Debian package midicsv)");
    return;
  }
  const std::string command = "midicsv '" + f.path.string() + "' /dev/null";
  std::vector<double> times;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (status != 0) state.SkipWithError("midicsv failed");
  }
  std::sort(times.begin(), times.end());
  const double median = times[times.size() / 2];
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(f.image.size()));
  g_midicsv_mb_per_s = static_cast<double>(f.image.size()) / median / 1e6;
}
BENCHMARK(BM_Midicsv)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_seqlib_mb_per_s > 0 && g_midicsv_mb_per_s > 0) {
    std::printf("\nMIDI_EXPANDFILE %.1f MB/s, midicsv %.1f MB/s (median of 5): ratio %.1f (goal: 20)\n",
                g_seqlib_mb_per_s, g_midicsv_mb_per_s, g_seqlib_mb_per_s / g_midicsv_mb_per_s);
  }
  return 0;
}
