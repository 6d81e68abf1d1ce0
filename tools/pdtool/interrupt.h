// Ctrl-C in pdtool, and the progress line that has to give way to it.
//
// main() installs the handler once. Outside an InterruptScope, SIGINT removes the temporaries of
// unfinished outputs and ends pdtool at once with kExitInterrupted. A command whose loop can stop
// cleanly (playing, recording) holds an InterruptScope while it runs: SIGINT then only sets
// interrupted(), the loop winds down (notes off, files finished) and pdtool exits with
// kExitInterrupted whatever the command returned. A second SIGINT ends it at once.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace pdtool {

void install_interrupt_handler();

class InterruptScope {
 public:
  InterruptScope();
  ~InterruptScope();
  InterruptScope(const InterruptScope&) = delete;
  InterruptScope& operator=(const InterruptScope&) = delete;
};

// True once SIGINT has arrived.
bool interrupted();

// Files removed if SIGINT ends pdtool: the temporaries of outputs not yet complete. At most a few
// at a time; a path longer than the system's limit is not tracked.
void track_temporary(const std::string& path);
void untrack_temporary(const std::string& path);

// A progress line redrawn in place on a terminal, nothing when the stream is not one. Once
// SIGINT has arrived it is not redrawn (the work winding down would show its reset position);
// end() and the destructor clear it, so what follows starts on a clean line.
class StatusLine {
 public:
  explicit StatusLine(std::FILE* stream = stdout);
  ~StatusLine();
  StatusLine(const StatusLine&) = delete;
  StatusLine& operator=(const StatusLine&) = delete;

  bool visible() const { return terminal_; }
  void show(std::string_view text);
  // Turns the current text into an ordinary line of output and starts a new status line.
  void keep(std::string_view text);
  void end();

 private:
  std::FILE* stream_;
  bool terminal_;
  bool drawn_ = false;
};

}  // namespace pdtool
