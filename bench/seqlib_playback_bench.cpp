// Real-time accuracy of SEQLIB's sequencer: a 60 s song played by `pdtool song play` to the MIDI
// log device in real time, side by side with the same song under the manual clock, whose log
// holds the exact time the tick clock gives every message. Reported: how late each message lands
// in real time (p50, p99, max) and the difference at the end of the song, with the timer thread's
// real-time request and without it (ORVANE_NO_REALTIME), on an idle machine and with every core
// busy (one spinning process per core); each case is played several times and reports the median
// and the worst run. Goal: p99 under 1 ms with every core busy where real time is granted.
// ORVANE_BENCH_SONG_SECONDS (60) and ORVANE_BENCH_RUNS (3) shorten a trial.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/midi_log.h"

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

int from_env(const char* name, int fallback) {
  const char* value = std::getenv(name);
  const int n = value != nullptr ? std::atoi(value) : 0;
  return n > 0 ? n : fallback;
}

// Division 96 at 120 beats a minute: 192 ticks/s, 11520 ticks in 60 s. Eight channels, each
// with notes of its own rhythm so that the messages fall on every part of the timer grid.
Bytes song_of(int seconds) {
  const auto kTicks = static_cast<std::uint32_t>(192 * seconds);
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



bool play(const std::string& arguments, bool realtime) {
  const std::string command = std::string(realtime ? "" : "ORVANE_NO_REALTIME=1 ") + ORVANE_BIN_DIR + "/pdtool " +
                              arguments + " > /dev/null";
  return std::system(command.c_str()) == 0;
}

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

// One spinning process per core while it lives.
class BusyCores {
 public:
  BusyCores() {
    const long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
    for (long i = 0; i < cores; ++i) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        std::atomic<unsigned long> n{0};
        for (;;) n.fetch_add(1, std::memory_order_relaxed);
      }
      if (pid > 0) children_.push_back(pid);
    }
  }
  ~BusyCores() {
    for (pid_t pid : children_) ::kill(pid, SIGKILL);
    for (pid_t pid : children_) ::waitpid(pid, nullptr, 0);
  }
  BusyCores(const BusyCores&) = delete;
  BusyCores& operator=(const BusyCores&) = delete;

 private:
  std::vector<pid_t> children_;
};

struct Run {
  double p50 = 0;
  double p99 = 0;
  double max = 0;
  double end = 0;
};

// args: whether the timer thread asks for real time, whether every core is busy.
void BM_RealTimeAgainstManualClock(benchmark::State& state) {
  const bool realtime = state.range(0) != 0;
  const bool busy = state.range(1) != 0;
  const int seconds = from_env("ORVANE_BENCH_SONG_SECONDS", 60);
  const int runs = from_env("ORVANE_BENCH_RUNS", 3);
  const auto dir = std::filesystem::temp_directory_path() / ("orvane_playback_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string song = (dir / "song.mid").string();
  {
    const Bytes bytes = song_of(seconds);
    std::ofstream(song, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }
  const std::string exact = (dir / "manual.log").string();
  const std::string real = (dir / "real.log").string();
  if (!play("--manual-clock song play " + song + " --midi-out log:" + exact, realtime)) {
    state.SkipWithError("pdtool under the manual clock failed");
    return;
  }
  const auto expected = orv::bench::read_midi_log(exact);
  std::vector<Run> done;
  for (auto _ : state) {
    for (int run = 0; run < runs; ++run) {
      std::filesystem::remove(real);
      bool played_ok = false;
      {
        std::optional<BusyCores> load;
        if (busy) load.emplace();
        played_ok = play("song play " + song + " --midi-out log:" + real, realtime);
      }
      if (!played_ok) {
        state.SkipWithError("pdtool in real time failed");
        return;
      }
      const auto played = orv::bench::read_midi_log(real);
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
      done.push_back({percentile(late, 0.50), percentile(late, 0.99), *std::max_element(late.begin(), late.end()),
                      played.back().ms - expected.back().ms});
    }
  }
  std::filesystem::remove_all(dir);
  auto median_of = [&](double Run::*field) {
    std::vector<double> v;
    for (const Run& r : done) v.push_back(r.*field);
    return percentile(v, 0.5);
  };
  const Run worst =
      *std::max_element(done.begin(), done.end(), [](const Run& a, const Run& b) { return a.p99 < b.p99; });
  state.counters["messages"] = static_cast<double>(expected.size());
  state.counters["late_p50_ms"] = median_of(&Run::p50);
  state.counters["late_p99_ms"] = median_of(&Run::p99);
  state.counters["late_max_ms"] = median_of(&Run::max);
  state.counters["worst_p99_ms"] = worst.p99;
  state.counters["worst_max_ms"] = worst.max;
  std::printf("%s, %s: %zu messages, %d runs of %d s; late p50 %.3f ms, p99 %.3f ms, max %.3f ms, end %.3f ms "
              "(medians); the run with the worst p99: p50 %.3f, p99 %.3f, max %.3f ms (goal: p99 < 1 ms)\n",
              realtime ? "real-time timer thread" : "ordinary timer thread", busy ? "every core busy" : "idle",
              expected.size(), runs, seconds, median_of(&Run::p50), median_of(&Run::p99), median_of(&Run::max),
              median_of(&Run::end), worst.p50, worst.p99, worst.max);
}
BENCHMARK(BM_RealTimeAgainstManualClock)
    ->ArgNames({"realtime", "busy"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
