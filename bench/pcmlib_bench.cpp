// Playing a 1 GiB wave file to the null device: time and peak memory, side by side with sox
// reading the same file to its null output (the same channel mix for the 4-channel file).
//
// Ours runs the VOICE_* exports on the manual clock, so the null device takes each buffer as soon
// as the clock is moved on: the figure is the library's own work (reading, mixing, servicing).
// Memory is the growth of the resident set while playing, sampled as it plays; it must stay at two
// buffers plus the mixing block, whatever the file's length. The peer is one spawned command,
// timed from spawn to exit, its peak resident set from wait4. Medians of several runs.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <pcmlib/pcmlib.h>
#include <platform/clock.h>
#include <platform/user.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/peer_process.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kDataBytes = 1u << 30;
constexpr DWORD kBufferSize = 64 * 1024;

struct Case {
  std::string name;
  std::uint16_t channels;
  std::vector<std::string> peer_effects;  // sox effects doing the same mix
  std::uint64_t bound_bytes;              // two buffers plus the mixing block
};

fs::path g_dir;
std::map<std::string, double> g_seconds;
std::map<std::string, double> g_memory_kib;

using orv::bench::median;

// A 16-bit 44100 Hz file whose sound data is 1 GiB of silence, sparse on disk.
std::string make_file(const Case& c) {
  const std::string path = (g_dir / (c.name + ".wav")).string();
  const std::uint16_t align = static_cast<std::uint16_t>(c.channels * 2);
  const std::uint32_t rate = 44100;
  auto le = [](std::vector<char>& out, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
  };
  std::vector<char> h{'R', 'I', 'F', 'F'};
  le(h, kDataBytes + 36, 4);
  for (char ch : std::string("WAVEfmt ")) h.push_back(ch);
  le(h, 16, 4);
  le(h, 1, 2);
  le(h, c.channels, 2);
  le(h, rate, 4);
  le(h, rate * align, 4);
  le(h, align, 2);
  le(h, 16, 2);
  for (char ch : std::string("data")) h.push_back(ch);
  le(h, kDataBytes, 4);
  std::ofstream(path, std::ios::binary).write(h.data(), static_cast<std::streamsize>(h.size()));
  fs::resize_file(path, h.size() + kDataBytes);
  return path;
}

std::uint64_t resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

// Bytes the process holds from the allocator (heap and mapped blocks).
std::uint64_t heap_in_use() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

struct Peaks {
  std::uint64_t resident = 0;
  std::uint64_t heap = 0;
  void sample() {
    resident = std::max(resident, resident_bytes());
    heap = std::max(heap, heap_in_use());
  }
};

LRESULT CALLBACK host_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == MM_WOM_DONE) {
    VOICE_CALLBACK(static_cast<WORD>(message));
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// Services the stream and moves the clock on until the sound is over, sampling the resident set.
void play_to_end(Peaks* peak) {
  std::uint64_t rounds = 0;
  MSG msg;
  while (VOICE_GETMODE() != VOICE_IDLE) {
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    if (VOICE_GETMODE() == VOICE_IDLE || !orv::clock::run_next_event()) break;
    if (peak && ++rounds % 512 == 0) peak->sample();
  }
  if (peak) peak->sample();
}

void bench_ours(benchmark::State& state, const Case& c, const std::string& file) {
  static const ATOM atom = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = &host_proc;
    wc.lpszClassName = "Orv_BenchVoiceHost";
    return RegisterClass(&wc);
  }();
  (void)atom;
  HWND window = CreateWindow("Orv_BenchVoiceHost", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // A first short play sets up what every play shares (device driver, queues), so that the
  // measured growth is the stream's own.
  if (VOICE_DOUTPUT(window, kBufferSize, VOICE_DEVICE_MAPPER, 0, 1u << 20, nullptr, file.c_str(), 0, FALSE)) {
    play_to_end(nullptr);
  }
  std::vector<double> times;
  double peak_growth = 0;
  double peak_heap = 0;
  for (auto _ : state) {
    const std::uint64_t before = resident_bytes();
    const std::uint64_t heap_before = heap_in_use();
    Peaks peak{before, heap_before};
    const auto start = Clock::now();
    if (!VOICE_DOUTPUT(window, kBufferSize, VOICE_DEVICE_MAPPER, 0, VOICE_TO_END, nullptr, file.c_str(), 0, FALSE)) {
      state.SkipWithError("VOICE_DOUTPUT failed");
      return;
    }
    play_to_end(&peak);
    times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    peak_growth = std::max(peak_growth, static_cast<double>(peak.resident - before));
    peak_heap = std::max(peak_heap, static_cast<double>(peak.heap - heap_before));
  }
  DestroyWindow(window);
  g_seconds["ours/" + c.name] = median(times);
  g_memory_kib["ours/" + c.name] = peak_heap / 1024;
  g_memory_kib["ours-rss/" + c.name] = peak_growth / 1024;
  state.counters["GiB/s"] = benchmark::Counter(static_cast<double>(kDataBytes) * static_cast<double>(state.iterations()) / (1u << 30),
                                               benchmark::Counter::kIsRate);
  state.counters["heap_KiB"] = peak_heap / 1024;
  state.counters["rss_growth_KiB"] = peak_growth / 1024;
  state.counters["bound_KiB"] = static_cast<double>(c.bound_bytes) / 1024;
}

void bench_sox(benchmark::State& state, const Case& c, const std::string& file) {
  std::vector<std::string> argv{"sox", "-D", file, "-n"};
  argv.insert(argv.end(), c.peer_effects.begin(), c.peer_effects.end());
  std::vector<double> times;
  long rss = 0;
  for (auto _ : state) {
    const orv::bench::PeerRun run = orv::bench::run_peer(argv);
    rss = run.max_rss_kib;
    state.SetIterationTime(run.wall_seconds);
    times.push_back(run.wall_seconds);
    if (!run.ok()) {
      state.SkipWithError("sox failed");
      return;
    }
  }
  g_seconds["sox/" + c.name] = median(times);
  g_memory_kib["sox/" + c.name] = static_cast<double>(rss);
  state.counters["GiB/s"] = benchmark::Counter(static_cast<double>(kDataBytes) * static_cast<double>(state.iterations()) / (1u << 30),
                                               benchmark::Counter::kIsRate);
  state.counters["peak_rss_KiB"] = static_cast<double>(rss);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (std::system("command -v sox >/dev/null 2>&1") != 0) {
    std::fprintf(stderr, "pcmlib_bench: sox is needed as the peer (scripts/install-deps.sh installs it)\n");
    return 1;
  }
  char pattern[] = "/tmp/pcmlib-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  g_dir = pattern;
  setenv("ORVANE_WAVE_OUT", "null", 1);
  setenv("ORVANE_WINDOWS_DIR", (g_dir / "windows").c_str(), 1);
  orv::clock::use_manual();

  const std::vector<Case> cases = {
      {"stereo-unchanged", 2, {}, 2ull * kBufferSize},
      {"4ch-mixed", 4, {"remix", "1v0.5,3v0.5", "2v0.5,3v0.5"}, 2ull * kBufferSize + 2ull * kBufferSize + 4},
  };
  std::vector<std::string> files;
  for (const Case& c : cases) files.push_back(make_file(c));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case c = cases[i];
    const std::string file = files[i];
    benchmark::RegisterBenchmark(("ours/" + c.name).c_str(), [c, file](benchmark::State& s) { bench_ours(s, c, file); })
        ->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("sox/" + c.name).c_str(), [c, file](benchmark::State& s) { bench_sox(s, c, file); })
        ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  bool within = true;
  std::printf("\n%-18s %10s %10s %8s %14s %12s %12s %12s\n", "1 GiB file", "ours s", "sox s", "ratio", "ours heap KiB",
              "bound KiB", "ours RSS+", "sox RSS KiB");
  for (const Case& c : cases) {
    const double ours = g_seconds["ours/" + c.name];
    const double sox = g_seconds["sox/" + c.name];
    const double growth = g_memory_kib["ours/" + c.name];
    const double bound = static_cast<double>(c.bound_bytes) / 1024;
    // The headers and the devices' bookkeeping for two queued buffers: 16 KiB of slack.
    if (growth > bound + 16) within = false;
    std::printf("%-18s %10.3f %10.3f %8.2f %14.1f %12.1f %12.0f %12.0f\n", c.name.c_str(), ours, sox, sox > 0 ? ours / sox : 0.0,
                growth, bound, g_memory_kib["ours-rss/" + c.name], g_memory_kib["sox/" + c.name]);
  }
  std::printf("memory %s two buffers plus the mixing block\n", within ? "stays within" : "EXCEEDS");
  std::error_code ignored;
  fs::remove_all(g_dir, ignored);
  return within ? 0 : 1;
}
