// The library's start, the barrier's recovery, and WEP.
#include "exports/library.h"

#include <seqlib/seqlib.h>

#include <mutex>

#include "engine/engine.h"
#include "record/recorder.h"
#include "synth/synthesis.h"

namespace orv::seqlib::exports {

namespace {
std::once_flag g_started;
}  // namespace

void start_library() {
  std::call_once(g_started, [] {
    instance();  // the string table
    // The plug-ins, in one list: the synthesizer is the one sound output, the recorder the one
    // recording.
    engine::Engine::Access engine(engine::Engine::instance());
    engine->install_sound_output(&synth::synthesis());
    engine->install_recording(&record::recorder());
  });
}

void recover(const OnFailure& on_failure, bool out_of_memory) noexcept {
  try {
    if (on_failure.stop_playback) {
      engine::Engine::Access engine(engine::Engine::instance());
      engine->reset();
    }
    if (out_of_memory && on_failure.no_memory.text != 0) report(on_failure.no_memory);
  } catch (...) {
    // Nothing more can be done; the export still returns its failure.
  }
}

}  // namespace orv::seqlib::exports

using orv::seqlib::exports::guarded;

int WEP(int /*exit_type*/) {
  // The library is leaving: nothing may be left playing or holding the devices.
  guarded({.stop_playback = true}, [] {
    orv::seqlib::engine::Engine::Access engine(orv::seqlib::engine::Engine::instance());
    engine->reset();
  });
  return 1;
}
