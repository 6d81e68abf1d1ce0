/*
 * Runs one or two sides repeatedly, reduces each named figure to its best, median and worst value,
 * and prints them as a table. compare drives a Collector per side through warm-ups and then timed
 * runs; finish turns the gathered values into a SideResult. Figures of the two sides are paired by
 * name alone, so a ratio appears only where both use the same text. time_call and peer_figures
 * supply measurements for sides that run in this process or as a child.
 */
#include "support/compare.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "support/peer_process.h"

namespace orv::bench {
namespace {

// A worst run beyond this many medians is marked in the table.
constexpr double kNoisyWorst = 2.0;

// Collects each run's figures of one side, in the order the first run gave them.
class Collector {
 public:
  explicit Collector(std::string name) { result_.name = std::move(name); }

  // One run of the side; false once a run has failed (no later run is made).
  bool run(const Side& side, bool timed) {
    // The first failure ends this side for good, while the other side carries on.
    if (result_.failed_run != 0) return false;
    const std::optional<Figures> figures = side.run();
    if (!timed) {
      // A failed warm-up counts as run 1, since 0 means that no run failed.
      if (!figures) result_.failed_run = 1;
      return figures.has_value();
    }
    // Counted before the check, so the number is 1-based: if the third run fails, failed_run is 3
    // and the figures of two runs remain.
    ++runs_;
    if (!figures) {
      result_.failed_run = runs_;
      return false;
    }
    for (const auto& [name, value] : *figures) values_of(name).push_back(value);
    return true;
  }

  // To be called once, as a second call would append every figure again.
  SideResult finish() {
    for (auto& [name, values] : values_) result_.figures.emplace_back(name, spread_of(values));
    return result_;
  }

 private:
  // A linear search over a vector keeps the figures in first-seen order. The reference is good
  // only until a new name is added, which may move the storage.
  std::vector<double>& values_of(const std::string& name) {
    for (auto& [known, values] : values_) {
      if (known == name) return values;
    }
    return values_.emplace_back(name, std::vector<double>{}).second;
  }

  SideResult result_;
  std::size_t runs_ = 0;
  std::vector<std::pair<std::string, std::vector<double>>> values_;
};

// Processor time of all threads of this process; child processes are not included.
double process_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Four significant digits, without an exponent for the large figures (KiB, bytes).
std::string shown(double value) {
  char text[32];
  std::snprintf(text, sizeof text, value >= 1e4 || value <= -1e4 ? "%.0f" : "%.4g", value);
  return text;
}

void print_side(std::FILE* out, const std::string& figure, const SideResult& side, const Spread& s,
                std::optional<double> ratio) {
  // A median of zero or less gives 0 here, which avoids the division and leaves the row unmarked.
  const double spread = s.median > 0 ? s.worst / s.median : 0;
  std::fprintf(out, "  %-18s %-10s %5zu %12s %12s %12s %7.2f%s", figure.c_str(), side.name.c_str(), s.runs,
               shown(s.min).c_str(), shown(s.median).c_str(), shown(s.worst).c_str(), spread,
               spread > kNoisyWorst ? " !" : "  ");
  if (ratio) std::fprintf(out, " %10.3g", *ratio);
  std::fputc('\n', out);
}

void print_failure(std::FILE* out, const SideResult& side) {
  if (side.failed_run != 0)
    std::fprintf(out, "  %s: run %zu failed; its figures end there\n", side.name.c_str(), side.failed_run);
  else if (side.figures.empty()) std::fprintf(out, "  %s: no figures\n", side.name.c_str());
}

}  // namespace

// Takes its argument by value, so sorting leaves the caller's order alone. With an even count the
// median is the upper middle value: 1, 2, 3, 4 gives 3.
Spread spread_of(std::vector<double> values) {
  Spread s;
  s.runs = values.size();
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  s.min = values.front();
  s.median = values[values.size() / 2];
  s.worst = values.back();
  return s;
}

// The pointer refers into figures and lasts only as long as that vector is unchanged.
const Spread* SideResult::figure(const std::string& figure_name) const {
  for (const auto& [known, spread] : figures) {
    if (known == figure_name) return &spread;
  }
  return nullptr;
}

// Above 1 means our median is the smaller: 0.30 s for the peer over 0.10 s for ours gives 3. A
// zero or negative median of ours gives no ratio.
std::optional<double> Comparison::ratio(const std::string& figure_name) const {
  if (!peer) return std::nullopt;
  const Spread* mine = ours.figure(figure_name);
  const Spread* theirs = peer->figure(figure_name);
  if (!mine || !theirs || mine->median <= 0) return std::nullopt;
  return theirs->median / mine->median;
}

Comparison compare(std::string title, const Side& ours, const Side* peer, Options options) {
  Collector mine(ours.name);
  std::optional<Collector> theirs;
  if (peer) theirs.emplace(peer->name);
  for (int i = 0; i < options.warmups; ++i) {
    mine.run(ours, false);
    if (theirs) theirs->run(*peer, false);
  }
  // The sides take turns, so a slow drift in the machine's load falls on both alike.
  for (int i = 0; i < options.repetitions; ++i) {
    mine.run(ours, true);
    if (theirs) theirs->run(*peer, true);
  }
  Comparison result{std::move(title), mine.finish(), std::nullopt};
  if (theirs) result.peer = theirs->finish();
  return result;
}

void print(const Comparison& c, std::FILE* out) {
  std::fprintf(out, "\n%s\n", c.title.c_str());
  std::fprintf(out, "  %-18s %-10s %5s %12s %12s %12s %9s", "figure", "side", "runs", "best", "median", "worst",
               "worst/med");
  if (c.peer) std::fprintf(out, " %10s", (c.peer->name + "/" + c.ours.name).c_str());
  std::fputc('\n', out);
  for (const auto& [name, spread] : c.ours.figures) {
    print_side(out, name, c.ours, spread, std::nullopt);
    // The ratio is printed on the peer's row, directly below ours.
    if (const Spread* theirs = c.peer ? c.peer->figure(name) : nullptr)
      print_side(out, name, *c.peer, *theirs, c.ratio(name));
  }
  if (c.peer) {
    // Figures that only the peer reports, such as a peak RSS that ours lacks, follow without a
    // ratio.
    for (const auto& [name, spread] : c.peer->figures) {
      if (!c.ours.figure(name)) print_side(out, name, *c.peer, spread, std::nullopt);
    }
  }
  print_failure(out, c.ours);
  if (c.peer) print_failure(out, *c.peer);
}

Timing time_call(const std::function<void()>& body) {
  // The wall clock is read first and last, so the wall time also spans the two processor clock
  // readings.
  const auto start = std::chrono::steady_clock::now();
  const double cpu_start = process_cpu_seconds();
  body();
  Timing t;
  t.cpu_seconds = process_cpu_seconds() - cpu_start;
  t.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return t;
}

// The scale turns seconds for the whole batch into the unit: 0.5 s for 20000 calls at 1e6 / 20000
// gives 25 us/call.
Figures time_figures(const Timing& timing, double scale, const std::string& unit) {
  return {{"wall " + unit, timing.wall_seconds * scale}, {"cpu " + unit, timing.cpu_seconds * scale}};
}

std::optional<Figures> peer_figures(const std::vector<std::string>& argv) {
  const PeerRun run = run_peer(argv);
  if (!run.ok()) return std::nullopt;
  // The first two names match those time_figures makes for the unit "s", which lets compare pair
  // them.
  return Figures{{"wall s", run.wall_seconds},
                 {"cpu s", run.cpu_seconds},
                 {"peak RSS KiB", static_cast<double>(run.max_rss_kib)}};
}

}  // namespace orv::bench
