// Repeated runs of our code beside a peer, and the table of what they measured.
//
// A benchmark describes each side as a name and a function doing one run, which returns the
// figures that run measured (seconds, KiB, nanoseconds per pixel...). compare() runs both sides
// the same number of times, alternating them so that a change in the machine's load falls on both
// alike, and print() gives per figure the best, the median and the worst run of each side, and
// the ratio of the medians. Every figure is a cost, lower is better; the ratio is peer / ours, so
// above 1 ours is faster or smaller. A worst run far from its median is flagged, not hidden.
//
//   orv::bench::Side ours{"ours", [&] { return orv::bench::time_figures(orv::bench::time_call([&] {
//                                             decode(file); }), 1, "s"); }};
//   orv::bench::Side peer{"sox", [&] { return orv::bench::peer_figures({"sox", file, "-n"}); }};
//   const orv::bench::Comparison c = orv::bench::compare("1 GiB wave", ours, &peer, {.repetitions = 5});
//   orv::bench::print(c);
//   if (c.ours.figure("wall s")->median > limit) ...
//
// A side's figures are matched with the other side's by name: only figures both report get a
// ratio ("wall s" and "cpu s" from time_figures() and peer_figures() do). A run that fails
// returns nullopt; that side stops there and the table says on which run it failed. With no peer
// (nullptr) the table has the spreads alone.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orv::bench {

// What one run measured: figures by name, in the order they are printed.
using Figures = std::vector<std::pair<std::string, double>>;

struct Side {
  std::string name;                             // the column's label: "ours", "sox", "stdio"
  std::function<std::optional<Figures>()> run;  // one run; nullopt when it failed
};

// The spread of one figure over the runs.
struct Spread {
  std::size_t runs = 0;
  double min = 0;
  double median = 0;  // the upper middle value of an even count
  double worst = 0;   // the largest: the slowest or biggest run
};
Spread spread_of(std::vector<double> values);

struct SideResult {
  std::string name;
  std::size_t failed_run = 0;  // 1-based; 0 when every run succeeded
  std::vector<std::pair<std::string, Spread>> figures;

  bool ok() const { return failed_run == 0 && !figures.empty(); }
  const Spread* figure(const std::string& figure_name) const;  // nullptr when not measured
};

struct Comparison {
  std::string title;
  SideResult ours;
  std::optional<SideResult> peer;

  // peer median / ours median of a figure both sides have; nullopt otherwise.
  std::optional<double> ratio(const std::string& figure_name) const;
};

struct Options {
  int repetitions = 7;  // timed runs of each side
  int warmups = 1;      // untimed runs of each side first (caches, lazy set-up, page cache)
};

// Warm-up runs of each side, then `repetitions` rounds of ours followed by the peer's.
Comparison compare(std::string title, const Side& ours, const Side* peer, Options options = {});

// The table: one line per figure and side (runs, best, median, worst), then the ratios. A worst
// run more than twice its median is marked with how many medians it took.
void print(const Comparison& comparison, std::FILE* out = stdout);

// The clock and this process's processor time (every thread) around one call.
struct Timing {
  double wall_seconds = 0;
  double cpu_seconds = 0;
};
Timing time_call(const std::function<void()>& body);

// "wall <unit>" and "cpu <unit>" of a timing, each seconds times `scale`: scale 1 with unit "s",
// or 1e9 / pixels with unit "ns/pixel".
Figures time_figures(const Timing& timing, double scale, const std::string& unit);

// One run of a peer program (see run_peer in peer_process.h): "wall s", "cpu s" and
// "peak RSS KiB"; nullopt when it could not start or exited with a failure.
std::optional<Figures> peer_figures(const std::vector<std::string>& argv);

}  // namespace orv::bench
