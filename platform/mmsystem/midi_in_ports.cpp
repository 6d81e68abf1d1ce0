// The MIDI input ports of the platform itself: the null port (nothing arrives) and the script,
// which replays a file of timed messages on the clock, through the same path as a real port.
#include <platform/clock.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>
#include <mutex>

#include "mmsystem/drivers.h"
#include "mmsystem/midi_messages.h"
#include "mmsystem/midi_script.h"
#include "mmsystem/sink_gate.h"

namespace orv::mm {
namespace {

class NullInPort final : public MidiInPort {
 public:
  // Reports success without keeping the sink, so a client starts normally and simply receives
  // nothing.
  MMRESULT start(MidiInSink&) override { return MMSYSERR_NOERROR; }
  void stop() override {}
};

// Replays a parsed script with one clock event at a time leading to the next: start arms the
// first, and deliver sends what is due and arms the following one. The state is shared so that
// events can refer to it weakly and find it gone once the port is destroyed.
class ScriptPort final : public MidiInPort {
 public:
  explicit ScriptPort(std::vector<ScriptMessage> script) : state_(std::make_shared<State>(std::move(script))) {}

  ~ScriptPort() override {
    std::map<std::int64_t, orv::clock::EventId> pending;
    std::shared_ptr<SinkGate<MidiInSink>> gate;
    {
      std::lock_guard guard(state_->mutex);
      // Keeps a deliver already under way from arming a new event after the pending ones have been
      // taken out.
      state_->next_at = kNone;
      pending.swap(state_->pending);
      gate = state_->gate;
    }
    // Done without the mutex, which a deliver under way still needs. That deliver may also hold
    // its own reference to the gate, so the gate is closed and not merely dropped.
    for (const auto& [at, id] : pending) orv::clock::cancel(id);
    if (gate) gate->close();
  }

  // Each start replays the script from its beginning, timed from that start.
  MMRESULT start(MidiInSink& sink) override {
    std::shared_ptr<SinkGate<MidiInSink>> old;
    {
      std::lock_guard guard(state_->mutex);
      old = std::exchange(state_->gate, std::make_shared<SinkGate<MidiInSink>>(&sink));
      state_->next = 0;
      state_->started_us = orv::clock::now_us();
      // The test for an empty script must come first, as front() needs an element.
      state_->next_at = state_->script.empty() ? kNone : state_->started_us + state_->script.front().time_us;
      ensure_event_locked(state_);
    }
    if (old) old->close();
    return MMSYSERR_NOERROR;
  }

  // Events lapse instead of being cancelled, as in the paced wave devices.
  void stop() override {
    std::lock_guard guard(state_->mutex);
    // An event still pending finds kNone when it fires, removes its entry and arms nothing.
    state_->next_at = kNone;
  }

 private:
  // Has to be a value that no due time can take.
  static constexpr std::int64_t kNone = -1;

  struct State {
    explicit State(std::vector<ScriptMessage> s) : script(std::move(s)) {}
    std::mutex mutex;
    std::vector<ScriptMessage> script;
    std::size_t next = 0;
    std::int64_t started_us = 0;
    std::int64_t next_at = kNone;  // when script[next] is due
    // Armed events by their due time. Several can be present, as a restart may need an earlier one
    // than those left from the last run.
    std::map<std::int64_t, orv::clock::EventId> pending;
    std::shared_ptr<SinkGate<MidiInSink>> gate;
  };

  // Call with the mutex held, after any change to next_at.
  static void ensure_event_locked(const std::shared_ptr<State>& state) {
    if (state->next_at == kNone) return;
    // An event at or before the due time is enough: if it fires early, deliver sends nothing and
    // comes back here to arm the right time. With 1200 left from an earlier run and the next
    // message due at 1500, the event at 1200 arms 1500. This also means that no time gets two
    // events.
    if (!state->pending.empty() && state->pending.begin()->first <= state->next_at) return;
    const std::int64_t at = state->next_at;
    std::weak_ptr<State> weak = state;
    state->pending[at] = orv::clock::schedule_at(at, [weak, at] { deliver(weak, at); });
  }

  // Delivers every message due now (they share a time stamp), then waits for the next.
  static void deliver(const std::weak_ptr<State>& weak, std::int64_t at) {
    auto state = weak.lock();
    if (!state) return;
    std::vector<ScriptMessage> due;
    std::shared_ptr<SinkGate<MidiInSink>> gate;
    std::int64_t stamp = 0;
    {
      std::lock_guard guard(state->mutex);
      state->pending.erase(at);
      if (state->next_at != kNone && state->next_at <= at) {
        // The stamp is the time the message was due, not the time the event ran.
        stamp = state->next_at;
        // With a start at 1000 and script times 0, 0 and 500, this takes two messages stamped 1000
        // and leaves next_at at 1500.
        while (state->next < state->script.size() && state->started_us + state->script[state->next].time_us == stamp) {
          due.push_back(state->script[state->next++]);
        }
        state->next_at = state->next < state->script.size() ? state->started_us + state->script[state->next].time_us : kNone;
        gate = state->gate;
      }
      ensure_event_locked(state);
    }
    for (const auto& m : due) {
      // The mutex is released by now, so start or stop can take it while the sink runs. The gate
      // is set whenever something is due, because only start sets a due time and it stores a gate
      // first.
      gate->call([&](MidiInSink& sink) {
        // The first byte alone decides the path, so a script message must not be empty. A system
        // exclusive message goes over whole, in one call.
        if (m.bytes.front() == midi::kSysEx) {
          sink.sysex(m.bytes, stamp);
        } else {
          sink.short_message(m.bytes, stamp);
        }
      });
    }
  }

  std::shared_ptr<State> state_;
};

class NullInDriver final : public MidiInDriver {
 public:
  std::vector<MidiPortInfo> ports() override { return {{"Null MIDI input", "null", MOD_MIDIPORT}}; }
  MMRESULT mapper_port(std::size_t& index) override {
    index = 0;
    return MMSYSERR_NOERROR;
  }
  MMRESULT open(std::size_t, std::unique_ptr<MidiInPort>& port) override {
    port = std::make_unique<NullInPort>();
    return MMSYSERR_NOERROR;
  }
};

class ScriptDriver final : public MidiInDriver {
 public:
  explicit ScriptDriver(std::string path) : path_(std::move(path)) {}
  // Lists the port without looking at the file, so a path that cannot be opened shows only in
  // open.
  std::vector<MidiPortInfo> ports() override { return {{"MIDI script", path_, MOD_MIDIPORT}}; }
  MMRESULT mapper_port(std::size_t& index) override {
    index = 0;
    return MMSYSERR_NOERROR;
  }
  // Reads the file anew at each open, so an edited script takes effect the next time the port is
  // opened. On failure `port` is left as it was, and a parse error also prints its line and reason
  // to stderr.
  MMRESULT open(std::size_t, std::unique_ptr<MidiInPort>& port) override {
    // Binary mode hands the parser the bytes as they are, without newline translation.
    std::ifstream in(path_, std::ios::binary);
    if (!in) return MIDIERR_NODEVICE;
    const std::string text(std::istreambuf_iterator<char>(in), {});
    std::vector<ScriptMessage> script;
    int line = 0;
    std::string reason;
    if (!parse_midi_script(text, script, line, reason)) {
      std::fprintf(stderr, "orvane: %s:%d: %s\n", path_.c_str(), line, reason.c_str());
      return MMSYSERR_ERROR;
    }
    port = std::make_unique<ScriptPort>(std::move(script));
    return MMSYSERR_NOERROR;
  }

 private:
  std::string path_;
};

}  // namespace

std::unique_ptr<MidiInDriver> make_null_midi_in() { return std::make_unique<NullInDriver>(); }
std::unique_ptr<MidiInDriver> make_script_midi_in(const std::string& host_path) {
  return std::make_unique<ScriptDriver>(host_path);
}

}  // namespace orv::mm
