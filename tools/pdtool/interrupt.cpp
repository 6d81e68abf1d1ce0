#include "interrupt.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace pdtool {

namespace {

constexpr std::size_t kMaxTemporaries = 8;
constexpr std::size_t kMaxPath = 4096;

volatile std::sig_atomic_t g_interrupted = 0;
std::atomic<int> g_scopes{0};

// Written by the main thread, read by the handler: a slot is published by its flag only after its
// path is complete.
struct Temporary {
  std::atomic<bool> used{false};
  char path[kMaxPath] = {};
};
Temporary g_temporaries[kMaxTemporaries];

extern "C" void on_interrupt(int) {
  // A second Ctrl-C ends even a command that is winding down.
  if (g_scopes.load() > 0 && g_interrupted == 0) {
    g_interrupted = 1;
    return;
  }
  g_interrupted = 1;
  for (Temporary& temporary : g_temporaries) {
    if (temporary.used.load()) ::unlink(temporary.path);
  }
  ::_exit(130);
}

}  // namespace

void install_interrupt_handler() {
  // A shell starts background jobs with SIGINT ignored: Ctrl-C is not theirs to answer.
  struct sigaction current{};
  if (::sigaction(SIGINT, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
  struct sigaction action{};
  action.sa_handler = &on_interrupt;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a blocking wait returns so the loop can look at interrupted().
  ::sigaction(SIGINT, &action, nullptr);
}

InterruptScope::InterruptScope() { g_scopes.fetch_add(1); }
InterruptScope::~InterruptScope() { g_scopes.fetch_sub(1); }

bool interrupted() { return g_interrupted != 0; }

void track_temporary(const std::string& path) {
  if (path.size() >= kMaxPath) return;
  for (Temporary& temporary : g_temporaries) {
    if (temporary.used.load()) continue;
    std::memcpy(temporary.path, path.c_str(), path.size() + 1);
    temporary.used.store(true);
    return;
  }
}

void untrack_temporary(const std::string& path) {
  for (Temporary& temporary : g_temporaries) {
    if (temporary.used.load() && path == temporary.path) temporary.used.store(false);
  }
}

StatusLine::StatusLine(std::FILE* stream) : stream_(stream), terminal_(::isatty(::fileno(stream)) == 1) {}

StatusLine::~StatusLine() { end(); }

void StatusLine::show(std::string_view text) {
  if (!terminal_ || interrupted()) return;
  std::fprintf(stream_, "\r\033[K%.*s", static_cast<int>(text.size()), text.data());
  std::fflush(stream_);
  drawn_ = true;
}

void StatusLine::keep(std::string_view text) {
  if (terminal_) std::fputs("\r\033[K", stream_);
  std::fprintf(stream_, "%.*s\n", static_cast<int>(text.size()), text.data());
  std::fflush(stream_);
  drawn_ = false;
}

void StatusLine::end() {
  if (!drawn_) return;
  std::fputs("\r\033[K", stream_);
  std::fflush(stream_);
  drawn_ = false;
}

}  // namespace pdtool
