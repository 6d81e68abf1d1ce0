// Runs the built pdtool (or any shell command) as a user runs it and keeps what it printed and how
// it ended.
// Header-only: ORVANE_BIN_DIR is defined for each test target, not for the support library.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace orv::testing {

struct ToolRun {
  int status = -1;  // the exit status; -1 when it could not start or ended on a signal
  std::string out;  // what it printed (for pdtool: stdout and stderr, interleaved as written)
};

// Runs a shell command and keeps what it writes to stdout.
inline ToolRun run_command(const std::string& command) {
  ToolRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int raw = ::pclose(pipe);
  run.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

// `arguments` is shell text, so callers quote paths that may hold spaces.
inline ToolRun run_pdtool(const std::string& arguments) {
  return run_command(std::string(ORVANE_BIN_DIR) + "/pdtool " + arguments + " 2>&1");
}

}  // namespace orv::testing
