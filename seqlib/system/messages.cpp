#include "system/messages.h"

#include "system/pending_services.h"

#include <atomic>

namespace orv::seqlib {

namespace {
std::atomic<Reporter> g_reporter{nullptr};

void show_box(Message message) {
  if (MessageBox == nullptr || LoadString == nullptr) return;
  char text[256] = {};
  char caption[256] = {};
  LoadString(instance(), message.text, text, sizeof text);
  LoadString(instance(), message.caption, caption, sizeof caption);
  if (MessageBeep != nullptr) MessageBeep(MB_ICONHAND);
  MessageBox(GetFocus != nullptr ? GetFocus() : nullptr, text, caption, MB_OK | MB_ICONHAND);
}
}  // namespace

void report(Message message) {
  if (Reporter reporter = g_reporter.load()) {
    reporter(message);
    return;
  }
  show_box(message);
}

void set_reporter(Reporter reporter) { g_reporter.store(reporter); }

}  // namespace orv::seqlib
