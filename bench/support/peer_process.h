// Timing a peer program beside our own code: one spawned command, timed from spawn to exit, its
// processor time and peak resident set taken from wait4. The peer's output is discarded, so what
// it prints costs it only the writing.
#pragma once

#include <string>
#include <vector>

namespace orv::bench {

struct PeerRun {
  bool started = false;     // false: the program could not be spawned (not installed)
  int exit_status = -1;     // -1 when it did not start or ended on a signal
  double wall_seconds = 0;  // from spawn to exit
  double cpu_seconds = 0;   // user plus system time of the peer
  long max_rss_kib = 0;     // its peak resident set

  bool ok() const { return started && exit_status == 0; }
};

// Runs argv[0] (looked up on PATH) with its stdout and stderr sent to /dev/null and waits for it.
PeerRun run_peer(const std::vector<std::string>& argv);

// The middle value (the upper one of an even count); 0 for no values.
double median(std::vector<double> values);

// `runs` runs of one peer, stopping at the first that fails.
struct PeerTimes {
  bool ok = false;  // every run started and exited with 0
  double median_wall_seconds = 0;
  double median_cpu_seconds = 0;
};
PeerTimes time_peer(const std::vector<std::string>& argv, int runs);

}  // namespace orv::bench
