// FLM films that run one transition or palette effect after another on every tick, played by
// ANIMLIB's main play window to the headless screen as fast as the manual clock allows (each
// timer tick run at once: the step drawn, painted and composed). Each line gives the ticks per
// second beside the 100 ticks a second the film asks for (speed 1, 10 ms); the headroom factor
// is their ratio, the goal at least 50 x on one core.
#include "support/rate_reporter.h"

#include <animlib/animlib.h>
#include <benchmark/benchmark.h>
#include <platform/clock.h>
#include <platform/gdi_surface.h>
#include <platform/input.h>
#include <platform/user.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr double kAskedTicksPerSecond = 100;
constexpr double kGoal = 50;
constexpr int kTicksPerIteration = 200;

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void command(Bytes& out, std::uint8_t code, unsigned w, const Bytes& body) {
  out.push_back(code);
  put16(out, w);
  out.insert(out.end(), body.begin(), body.end());
}

// A whole-frame raw picture of diagonal stripes, `seed` shifting them.
Bytes picture(int seed) {
  Bytes data;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) data.push_back(static_cast<std::uint8_t>((x + y + seed) % 251 + 1));
  }
  return data;
}

// What one effect command of the loop holds: its code and the bytes before its picture.
struct Effect {
  const char* name;
  std::uint8_t code;
  Bytes head;        // direction or mode, or the whole body of an effect without a picture
  bool has_picture;
};

Bytes effect_film(const Effect& effect) {
  Bytes film = {'Z', '&', 'Q', 'F', 'L', 'M'};
  put16(film, kWidth);
  put16(film, kHeight);
  film.resize(43, 0);
  Bytes palette;
  for (int i = 0; i < 768; ++i) palette.push_back(static_cast<std::uint8_t>((i * 7) % 64));
  command(film, 1, 0, palette);
  command(film, 13, 2, {1, 0});  // 10 ms a tick
  command(film, 17, 1, {0});
  for (int seed : {0, 100}) {
    Bytes body = effect.head;
    if (effect.has_picture) {
      const Bytes data = picture(seed);
      body.push_back(9);
      put16(body, static_cast<unsigned>(data.size()));
      body.insert(body.end(), data.begin(), data.end());
    }
    command(film, effect.code, 0, body);
    if (!effect.has_picture) command(film, 3, 1, {static_cast<std::uint8_t>(seed + 1)});  // a tick of its own
  }
  command(film, 18, 3, {0, 0xFF, 0xFF});  // for ever
  return film;
}

const Effect kEffects[] = {
    {"push_from_right", 4, {1}, true},
    {"cover_from_above", 24, {4}, true},
    {"wipe_rows", 8, {0}, true},
    {"wipe_columns", 8, {4}, true},
    {"box_opening", 8, {8}, true},
    {"zoom", 8, {10}, true},
    {"random_blocks", 8, {15}, true},
    {"dissolve", 8, {16}, true},
    {"rotation", 7, {20, 0, 1, 254}, false},
    {"shake", 16, {20, 0}, false},
    {"fade_in", 5, Bytes(768, 40), false},
};

void play_effect(benchmark::State& state, const Effect& effect) {
  const Bytes film = effect_film(effect);
  HWND window = FLM_INITWINDOW(nullptr, nullptr, nullptr, 0, 0, kWidth, kHeight, WS_OVERLAPPEDWINDOW,
                               static_cast<LONG>(FO_FITWINDOW | FO_NOCAPTION));
  TFilmSource source{film.data(), 0, static_cast<DWORD>(film.size())};
  if (window == nullptr || SendMessage(window, FM_OPEN, 1, reinterpret_cast<LPARAM>(&source)) == 0) {
    state.SkipWithError("the film does not open");
    return;
  }
  SendMessage(window, FM_PLAY, 0, 0);
  orv::input::run_until_idle();
  for (auto _ : state) {
    for (int i = 0; i < kTicksPerIteration; ++i) {
      orv::clock::run_next_event();
      orv::input::run_until_idle();
    }
  }
  if (SendMessage(window, FM_ISPLAYING, 0, 0) == 0) state.SkipWithError("the film stopped");
  state.SetItemsProcessed(state.iterations() * kTicksPerIteration);
  DestroyWindow(window);
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("ORVANE_DISPLAY", "headless", 1);
  orv::clock::use_manual(orv::clock::AutoAdvance::never);
  orv::gdi::set_screen_size(kWidth, kHeight);
  for (const Effect& effect : kEffects) {
    benchmark::RegisterBenchmark((std::string("flm_effect/") + effect.name).c_str(),
                                 [&effect](benchmark::State& s) { play_effect(s, effect); })
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  orv::bench::RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double slowest = 0;
  std::printf("320x200 FLM film, one effect after another, asking for %.0f ticks/s:\n", kAskedTicksPerSecond);
  for (const auto& [name, rate] : reporter.rates) {
    std::printf("  %s: %.0f ticks/s, headroom %.0f x\n", name.c_str(), rate, rate / kAskedTicksPerSecond);
    if (slowest == 0 || rate < slowest) slowest = rate;
  }
  std::printf("  slowest: headroom %.0f x; goal: at least %.0f x\n", slowest / kAskedTicksPerSecond, kGoal);
  return 0;
}
