// Playing a 1 GiB wave file to the null device: time and peak memory, side by side with sox
// reading the same file to its null output (the same channel mix for the 4-channel file).
//
// Ours runs the VOICE_* exports on the manual clock, so the null device takes each buffer as soon
// as the clock is moved on: the figure is the library's own work (reading, mixing, servicing).
// Memory is the growth of the heap (and of the resident set) while playing, sampled as it plays;
// the heap's must stay at two buffers plus the mixing block, whatever the file's length. The peer
// is one spawned command, timed from spawn to exit, its peak resident set from wait4. Five runs of
// each side, alternating; the table has the best, the median and the worst of each.
#include <malloc.h>
#include <pcmlib/pcmlib.h>
#include <platform/clock.h>
#include <platform/user.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/compare.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kDataBytes = 1u << 30;
constexpr DWORD kBufferSize = 64 * 1024;

struct Case {
  std::string name;
  std::uint16_t channels;
  std::vector<std::string> peer_effects;  // sox effects doing the same mix
  std::uint64_t bound_bytes;              // two buffers plus the mixing block
};

fs::path g_dir;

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

// One play of the whole file: time, and the growth of the heap and of the resident set over the
// state before the play.
std::optional<orv::bench::Figures> play_once(HWND window, const std::string& file) {
  const std::uint64_t before = resident_bytes();
  const std::uint64_t heap_before = heap_in_use();
  Peaks peak{before, heap_before};
  bool started = false;
  const orv::bench::Timing timing = orv::bench::time_call([&] {
    started = VOICE_DOUTPUT(window, kBufferSize, VOICE_DEVICE_MAPPER, 0, VOICE_TO_END, nullptr, file.c_str(), 0, FALSE);
    if (started) play_to_end(&peak);
  });
  if (!started) return std::nullopt;
  orv::bench::Figures figures = orv::bench::time_figures(timing, 1, "s");
  figures.emplace_back("heap growth KiB", static_cast<double>(peak.heap - heap_before) / 1024);
  figures.emplace_back("RSS growth KiB", static_cast<double>(peak.resident - before) / 1024);
  return figures;
}

HWND make_host_window() {
  WNDCLASS wc{};
  wc.lpfnWndProc = &host_proc;
  wc.lpszClassName = "Orv_BenchVoiceHost";
  RegisterClass(&wc);
  return CreateWindow("Orv_BenchVoiceHost", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

int main() {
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
  const HWND window = make_host_window();
  bool within = true;
  for (const Case& c : cases) {
    const std::string file = make_file(c);
    // A first short play sets up what every play shares (device driver, queues), so that the
    // measured growth is the stream's own.
    if (VOICE_DOUTPUT(window, kBufferSize, VOICE_DEVICE_MAPPER, 0, 1u << 20, nullptr, file.c_str(), 0, FALSE)) {
      play_to_end(nullptr);
    }
    std::vector<std::string> argv{"sox", "-D", file, "-n"};
    argv.insert(argv.end(), c.peer_effects.begin(), c.peer_effects.end());
    const orv::bench::Side ours{"ours", [&] { return play_once(window, file); }};
    const orv::bench::Side sox{"sox", [&] { return orv::bench::peer_figures(argv); }};
    const orv::bench::Comparison result =
        orv::bench::compare("1 GiB file, " + c.name, ours, &sox, {.repetitions = 5, .warmups = 0});
    orv::bench::print(result);
    // The heap may grow by two buffers plus the mixing block, with 16 KiB of slack for the
    // headers and the devices' bookkeeping of two queued buffers, in its worst run.
    const double bound_kib = static_cast<double>(c.bound_bytes) / 1024;
    const orv::bench::Spread* growth = result.ours.figure("heap growth KiB");
    const bool ok = result.ours.ok() && growth && growth->worst <= bound_kib + 16;
    std::printf("  heap growth %s the bound of %.1f KiB (two buffers plus the mixing block)\n",
                ok ? "stays within" : "EXCEEDS", bound_kib);
    within = within && ok;
    std::error_code ignored;
    fs::remove(file, ignored);
  }
  DestroyWindow(window);
  std::error_code ignored;
  fs::remove_all(g_dir, ignored);
  return within ? 0 : 1;
}
