// A 640 x 480 FLC played by ANIMLIB's main play window to the headless screen, as fast as the
// manual clock allows (each timer tick run at once, the frame decoded, painted and composed),
// beside ffmpeg decoding the same film: `ffmpeg -v error -stream_loop 99 -i FILE -f null -`.
// Ours is timed in process (frames per second of the whole player path); ffmpeg as a program,
// its processor time over 100 plays of the film less that of one play of its first frame (its
// start-up). The ratio line compares the two. Stretched, the 640 x 480 film fits its window
// exactly and is copied at its size; a 320 x 240 film enlarged into the same window takes the
// real stretch (its ratio is against the same ffmpeg figure).
#include "support/delta_film.h"
#include "support/peer_process.h"
#include "support/rate_reporter.h"

#include <animlib/animlib.h>
#include <benchmark/benchmark.h>
#include <platform/clock.h>
#include <platform/gdi_surface.h>
#include <platform/input.h>
#include <platform/user.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFrames = 300;
constexpr int kFfmpegLoops = 100;
constexpr int kPeerRuns = 5;

void save(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

const std::string& folder() {
  static const std::string path = [] {
    const std::string made =
        std::filesystem::temp_directory_path() / ("orvane_film_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(made);
    return made;
  }();
  return path;
}

const std::string& film_path() {
  static const std::string path = [] {
    const std::string file = folder() + "/film.flc";
    save(file, orv::bench::delta_film(kWidth, kHeight, kFrames, 40));
    save(folder() + "/first.flc", orv::bench::delta_film(kWidth, kHeight, 1, 40));
    return file;
  }();
  return path;
}

// A quarter-size film, for a window that has to enlarge every frame.
const std::string& small_film_path() {
  static const std::string path = [] {
    const std::string file = folder() + "/small.flc";
    save(file, orv::bench::delta_film(kWidth / 2, kHeight / 2, kFrames, 40));
    return file;
  }();
  return path;
}

void play_film(benchmark::State& state, const std::string& film, DWORD options) {
  HWND window = FLM_INITWINDOW(nullptr, nullptr, nullptr, 0, 0, kWidth, kHeight, WS_OVERLAPPEDWINDOW,
                               static_cast<LONG>(options | FO_NOCAPTION));
  TFilmSource source{film.c_str(), 0, 0};
  if (window == nullptr || SendMessage(window, FM_OPEN, 0, reinterpret_cast<LPARAM>(&source)) == 0) {
    state.SkipWithError("the film does not open");
    return;
  }
  orv::input::run_until_idle();
  for (auto _ : state) {
    SendMessage(window, FM_STOP, 0, 0);
    SendMessage(window, FM_SEEK, 0, 0);
    SendMessage(window, FM_PLAY, 0, 0);
    orv::input::run_until_idle();
    while (SendMessage(window, FM_ISPLAYING, 0, 0) != 0) {
      orv::clock::run_next_event();
      orv::input::run_until_idle();
    }
    if (SendMessage(window, FM_GETFRAME, 0, 0) != kFrames) {
      state.SkipWithError("the film did not play to its end");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
  DestroyWindow(window);
}

std::vector<std::string> ffmpeg(const std::string& file, int loops) {
  return {"ffmpeg", "-nostdin", "-v",   "error", "-stream_loop", std::to_string(loops - 1), "-i",
          file,     "-f",       "null", "-"};
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("ORVANE_DISPLAY", "headless", 1);
  orv::clock::use_manual(orv::clock::AutoAdvance::never);
  orv::gdi::set_screen_size(kWidth, kHeight);
  benchmark::RegisterBenchmark("film_player/640x480_unscaled", [](benchmark::State& s) {
    play_film(s, film_path(), FO_FITWINDOW);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("film_player/640x480_stretched", [](benchmark::State& s) {
    play_film(s, film_path(), FO_STRETCH | FO_ASPECT);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("film_player/320x240_stretched_to_640x480", [](benchmark::State& s) {
    play_film(s, small_film_path(), FO_STRETCH | FO_ASPECT);
  })->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  orv::bench::RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) {
    std::fprintf(stderr, "ffmpeg is not on PATH: no ratio\n");
    return 1;
  }
  std::vector<double> rates;
  for (int i = 0; i < kPeerRuns; ++i) {
    const orv::bench::PeerRun whole = orv::bench::run_peer(ffmpeg(film_path(), kFfmpegLoops));
    const orv::bench::PeerRun start_up = orv::bench::run_peer(ffmpeg(folder() + "/first.flc", 1));
    if (!whole.ok() || !start_up.ok()) {
      std::fprintf(stderr, "ffmpeg failed\n");
      return 1;
    }
    const double seconds = whole.cpu_seconds - start_up.cpu_seconds;
    rates.push_back(seconds > 0 ? kFfmpegLoops * kFrames / seconds : 0);
  }
  const double theirs = orv::bench::median(rates);
  std::printf("%dx%d FLC, %d frames:\n  ffmpeg -stream_loop %d -f null: %.0f frames per CPU second (median of %d)\n",
              kWidth, kHeight, kFrames, kFfmpegLoops - 1, theirs, kPeerRuns);
  for (const auto& [name, rate] : reporter.rates) {
    std::printf("  %s: %.0f frames/s, %.2f x ffmpeg; goal: at least 1 x\n", name.c_str(), rate, rate / theirs);
  }
  std::filesystem::remove_all(folder());
  return 0;
}
