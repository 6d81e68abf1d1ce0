/*
 * Spawns a command, waits for it and turns the usage the kernel reports for that child into
 * seconds and KiB. time_peer repeats this through run_peer and reduces the runs to medians,
 * returning early with ok still false when one fails. A command that never started leaves the
 * result at its defaults, which ok() rejects.
 */
#include "support/peer_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>

extern char** environ;

namespace orv::bench {
namespace {

double seconds_of(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

}  // namespace

PeerRun run_peer(const std::vector<std::string>& argv) {
  PeerRun run;
  if (argv.empty()) return run;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  // posix_spawnp reads the arguments up to a null pointer. The strings still belong to argv.
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this child, so figures of earlier peers do not mix in.
    if (wait4(pid, &status, 0, &usage) == pid) {
      run.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      run.started = true;
      run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      run.cpu_seconds = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
      run.max_rss_kib = usage.ru_maxrss;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // Of three values this is the second, of four the third.
  return values[values.size() / 2];
}

PeerTimes time_peer(const std::vector<std::string>& argv, int runs) {
  PeerTimes times;
  std::vector<double> wall;
  std::vector<double> cpu;
  for (int r = 0; r < runs; ++r) {
    const PeerRun run = run_peer(argv);
    if (!run.ok()) return times;  // a failing peer gives no figure; no use running it again
    wall.push_back(run.wall_seconds);
    cpu.push_back(run.cpu_seconds);
  }
  // With no runs the loop never fails, yet there is nothing to report.
  times.ok = runs > 0;
  times.median_wall_seconds = median(wall);
  times.median_cpu_seconds = median(cpu);
  return times;
}

}  // namespace orv::bench
