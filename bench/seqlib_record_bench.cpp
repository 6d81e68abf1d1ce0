// Input-to-thru latency of SEQLIB's recorder: `pdtool song record --thru` takes a 10 s script of
// MIDI input in real time and sends each message thru to the MIDI log, side by side with the same
// take under the manual clock, whose log holds the exact time each message was due. Reported: how
// late each thru message lands in real time (p50, p99, max), from the moment the platform was
// due to deliver it, its own delivery included.
// Goal: p99 under 1 ms, as playback achieves.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "support/midi_log.h"

namespace {

// Notes on four channels at uneven intervals (3 to 17 ms), so that arrivals fall on every part
// of the sequencer's 10 ms grid; 10 s in all.
std::size_t write_script(const std::string& path) {
  std::ofstream out(path);
  std::size_t messages = 0;
  double ms = 5;
  for (int i = 0; ms < 10000; ++i) {
    char line[64];
    const int channel = i % 4;
    const int key = 48 + i % 24;
    std::snprintf(line, sizeof line, "%.3f %02x%02x%02x\n", ms, (i % 2 == 0 ? 0x90 : 0x80) | channel, key,
                  i % 2 == 0 ? 90 : 0);
    out << line;
    ++messages;
    ms += 3 + (i * 7) % 15 + 0.25 * (i % 4);
  }
  return messages;
}



bool record(const std::string& arguments) {
  const std::string command = std::string(ORVANE_BIN_DIR) + "/pdtool " + arguments + " > /dev/null";
  return std::system(command.c_str()) == 0;
}

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

void BM_ThruLatencyAgainstManualClock(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / ("orvane_record_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string script = (dir / "input.txt").string();
  const std::size_t messages = write_script(script);
  const std::string exact = (dir / "manual.log").string();
  const std::string real = (dir / "real.log").string();
  const std::string options = " --midi-in script:" + script + " --thru";
  if (!record("--manual-clock song record " + (dir / "manual.mid").string() + options + " --midi-out log:" + exact)) {
    state.SkipWithError("pdtool under the manual clock failed");
    return;
  }
  for (auto _ : state) {
    if (!record("song record " + (dir / "real.mid").string() + options + " --midi-out log:" + real)) {
      state.SkipWithError("pdtool in real time failed");
      break;
    }
  }
  // The thru messages come first; the reset at the end of the take follows them.
  const auto expected = orv::bench::read_midi_log(exact);
  const auto sent = orv::bench::read_midi_log(real);
  if (expected.size() < messages || sent.size() < messages) {
    state.SkipWithError("a log holds fewer thru messages than the script");
    return;
  }
  std::vector<double> late;
  late.reserve(messages);
  for (std::size_t i = 0; i < messages; ++i) {
    if (sent[i].hex != expected[i].hex) {
      state.SkipWithError("the real-time log sent other messages than the manual-clock log");
      return;
    }
    late.push_back(sent[i].ms - expected[i].ms);
  }
  const double p50 = percentile(late, 0.50);
  const double p99 = percentile(late, 0.99);
  const double worst = *std::max_element(late.begin(), late.end());
  state.counters["messages"] = static_cast<double>(messages);
  state.counters["late_p50_ms"] = p50;
  state.counters["late_p99_ms"] = p99;
  state.counters["late_max_ms"] = worst;
  state.counters["early_max_ms"] = std::max(0.0, -*std::min_element(late.begin(), late.end()));
  std::printf(
      "thru in real time vs manual clock over %zu messages: late p50 %.3f ms, p99 %.3f ms, max %.3f ms "
      "(goal: p99 < 1 ms)\n",
      messages, p50, p99, worst);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ThruLatencyAgainstManualClock)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
