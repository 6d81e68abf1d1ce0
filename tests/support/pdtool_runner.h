// Runs the built pdtool (or any shell command) as a user runs it and keeps what it printed and how
// it ended.
// Header-only: ORVANE_BIN_DIR is defined for each test target, not for the support library.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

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

// Whether `program` is on the PATH: tests that need a tool the machine lacks skip.
inline bool have_program(const std::string& program) {
  return run_command("command -v '" + program + "' >/dev/null 2>&1").status == 0;
}

// `arguments` is shell text, so callers quote paths that may hold spaces.
inline ToolRun run_pdtool(const std::string& arguments) {
  return run_command(std::string(ORVANE_BIN_DIR) + "/pdtool " + arguments + " 2>&1");
}

// A pdtool running in the background with its stdout and stderr on a pipe or on a terminal of its
// own, for tests that interrupt it: wait_for() blocks on its output (no sleeping), interrupt()
// sends SIGINT, finish() reads the rest and reaps it.
class RunningPdtool {
 public:
  enum class Output { pipe, terminal };

  // `environment` holds extra "NAME=VALUE" entries.
  RunningPdtool(const std::vector<std::string>& arguments, Output output = Output::pipe,
                const std::vector<std::string>& environment = {}) {
    const std::string binary = std::string(ORVANE_BIN_DIR) + "/pdtool";
    int child_side = -1;
    if (output == Output::terminal) {
      reader_ = ::posix_openpt(O_RDWR | O_NOCTTY);
      if (reader_ < 0 || ::grantpt(reader_) != 0 || ::unlockpt(reader_) != 0) return;
      child_side = ::open(::ptsname(reader_), O_RDWR | O_NOCTTY);
    } else {
      int ends[2];
      if (::pipe(ends) != 0) return;
      reader_ = ends[0];
      child_side = ends[1];
    }
    if (child_side < 0) return;
    std::vector<std::string> args{binary};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> env(environment);
    for (char** entry = environ; *entry != nullptr; ++entry) env.emplace_back(*entry);
    std::vector<char*> envp;
    for (auto& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, child_side, 1);
    posix_spawn_file_actions_adddup2(&actions, child_side, 2);
    posix_spawn_file_actions_addclose(&actions, reader_);
    if (::posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(child_side);
  }
  ~RunningPdtool() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (reader_ >= 0) ::close(reader_);
  }
  RunningPdtool(const RunningPdtool&) = delete;
  RunningPdtool& operator=(const RunningPdtool&) = delete;

  bool started() const { return pid_ > 0; }
  const std::string& output() const { return output_; }

  // Reads until `text` is in the output (true) or the output ends (false).
  bool wait_for(std::string_view text) {
    while (output_.find(text) == std::string::npos) {
      if (!read_some()) return false;
    }
    return true;
  }
  void interrupt() {
    interrupted_at_ = output_.size();
    ::kill(pid_, SIGINT);
  }
  // What it printed after interrupt().
  std::string output_after_interrupt() const { return output_.substr(interrupted_at_); }

  // Reads the rest of the output and reaps pdtool: its exit status, -1 when a signal ended it.
  int finish() {
    while (read_some()) {
    }
    int raw = 0;
    const pid_t reaped = ::waitpid(pid_, &raw, 0);
    pid_ = -1;
    return reaped > 0 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

 private:
  bool read_some() {
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(reader_, buffer, sizeof buffer);
      if (n > 0) {
        output_.append(buffer, static_cast<std::size_t>(n));
        return true;
      }
      if (n < 0 && errno == EINTR) continue;
      return false;  // the end of a pipe, or EIO once a terminal's last writer has gone
    }
  }

  pid_t pid_ = -1;
  int reader_ = -1;
  std::string output_;
  std::size_t interrupted_at_ = 0;
};

}  // namespace orv::testing
