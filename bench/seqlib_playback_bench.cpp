// Real-time accuracy of SEQLIB's sequencer: a 60 s song played by `pdtool song play` to the MIDI
// log device in real time, side by side with the same song under the manual clock, whose log
// holds the exact time the tick clock gives every message. Reported: how late each message lands
// in real time (p50, p99, max) and the difference at the end of the song.
// Goal: p99 under 1 ms, end difference under 1 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

void vlq(Bytes& out, std::uint32_t value) {
  std::uint8_t groups[5];
  int n = 0;
  do {
    groups[n++] = static_cast<std::uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  while (n-- > 0) out.push_back(static_cast<std::uint8_t>(groups[n] | (n > 0 ? 0x80 : 0)));
}

void be32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

Bytes track(const Bytes& events) {
  Bytes out{'M', 'T', 'r', 'k'};
  be32(out, static_cast<std::uint32_t>(events.size() + 4));
  out.insert(out.end(), events.begin(), events.end());
  out.insert(out.end(), {0x00, 0xFF, 0x2F, 0x00});
  return out;
}

// Division 96 at 120 beats a minute: 192 ticks/s, 11520 ticks in 60 s. Eight channels, each
// with notes of its own rhythm so that the messages fall on every part of the timer grid.
Bytes sixty_second_song() {
  constexpr std::uint32_t kTicks = 11520;
  Bytes file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 9, 0, 96};
  Bytes conductor;
  vlq(conductor, 0);
  conductor.insert(conductor.end(), {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
  const Bytes t0 = track(conductor);
  file.insert(file.end(), t0.begin(), t0.end());
  for (std::uint8_t channel = 0; channel < 8; ++channel) {
    Bytes events;
    const std::uint32_t step = 5 + channel * 3;  // 5, 8, 11 ... ticks between notes
    std::uint32_t last = 0;
    for (std::uint32_t t = channel; t + step < kTicks; t += step) {
      const auto key = static_cast<std::uint8_t>(48 + (t / step) % 24);
      vlq(events, t - last);
      events.insert(events.end(), {static_cast<std::uint8_t>(0x90 | channel), key, 90});
      vlq(events, step - 1);
      events.insert(events.end(), {static_cast<std::uint8_t>(0x80 | channel), key, 0});
      last = t + step - 1;
    }
    vlq(events, kTicks - last);
    events.insert(events.end(), {static_cast<std::uint8_t>(0xB0 | channel), 7, 100});
    const Bytes t = track(events);
    file.insert(file.end(), t.begin(), t.end());
  }
  return file;
}

struct Line {
  double ms;
  std::string hex;
};

std::vector<Line> read_log(const std::string& path) {
  std::vector<Line> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const auto space = line.find(' ');
    out.push_back({std::strtod(line.substr(0, space).c_str(), nullptr), line.substr(space + 1)});
  }
  return out;
}

bool play(const std::string& arguments) {
  const std::string command = std::string(ORVANE_BIN_DIR) + "/pdtool " + arguments + " > /dev/null";
  return std::system(command.c_str()) == 0;
}

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

void BM_RealTimeAgainstManualClock(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / ("orvane_playback_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string song = (dir / "sixty.mid").string();
  {
    const Bytes bytes = sixty_second_song();
    std::ofstream(song, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }
  const std::string exact = (dir / "manual.log").string();
  const std::string real = (dir / "real.log").string();
  if (!play("--manual-clock song play " + song + " --midi-out log:" + exact)) {
    state.SkipWithError("pdtool under the manual clock failed");
    return;
  }
  const auto expected = read_log(exact);
  for (auto _ : state) {
    if (!play("song play " + song + " --midi-out log:" + real)) {
      state.SkipWithError("pdtool in real time failed");
      break;
    }
  }
  const auto played = read_log(real);
  if (played.size() != expected.size() || expected.empty()) {
    state.SkipWithError("the real-time log differs in length from the manual-clock log");
    return;
  }
  std::vector<double> late;
  late.reserve(played.size());
  for (std::size_t i = 0; i < played.size(); ++i) {
    if (played[i].hex != expected[i].hex) {
      state.SkipWithError("the real-time log sent other messages than the manual-clock log");
      return;
    }
    late.push_back(played[i].ms - expected[i].ms);
  }
  state.counters["messages"] = static_cast<double>(late.size());
  state.counters["song_s"] = expected.back().ms / 1000.0;
  state.counters["late_p50_ms"] = percentile(late, 0.50);
  state.counters["late_p99_ms"] = percentile(late, 0.99);
  state.counters["late_max_ms"] = *std::max_element(late.begin(), late.end());
  state.counters["early_max_ms"] = std::max(0.0, -*std::min_element(late.begin(), late.end()));
  state.counters["end_diff_ms"] = played.back().ms - expected.back().ms;
  std::printf("real time vs manual clock over %zu messages: late p50 %.3f ms, p99 %.3f ms, max %.3f ms; end %.3f ms "
              "(goal: p99 < 1 ms, end < 1 ms)\n",
              late.size(), percentile(late, 0.50), percentile(late, 0.99), *std::max_element(late.begin(), late.end()),
              played.back().ms - expected.back().ms);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RealTimeAgainstManualClock)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
