// The library's start and the barrier around every export.
//
// Nothing of SEQLIB is set up by static initialisers: the first export to run starts the
// library (its string table registered once, the synthesizer installed as the engine's sound
// output), and every export runs its work behind guarded(), which no exception crosses.
#pragma once

#include <new>
#include <type_traits>

#include "system/messages.h"

namespace orv::seqlib::exports {

// Once for the process; cheap after the first call. Called without the engine's lock.
void start_library();

// What a failed export still does once its exception is caught.
struct OnFailure {
  Message no_memory{};         // shown when memory ran out; none when its text is 0
  bool stop_playback = false;  // the engine may be half way through a change: MIDI_RESET
};

// Never throws.
void recover(const OnFailure& on_failure, bool out_of_memory) noexcept;

// The export's work after the library's start; `failure` (and on_failure's steps) when it throws.
template <typename Result, typename Work>
Result guarded(Result failure, const OnFailure& on_failure, Work&& work) noexcept {
  try {
    start_library();
    return work();
  } catch (const std::bad_alloc&) {
    recover(on_failure, true);
  } catch (...) {
    recover(on_failure, false);
  }
  return failure;
}

template <typename Work>
void guarded(const OnFailure& on_failure, Work&& work) noexcept {
  static_assert(std::is_void_v<std::invoke_result_t<Work>>);
  try {
    start_library();
    work();
  } catch (const std::bad_alloc&) {
    recover(on_failure, true);
  } catch (...) {
    recover(on_failure, false);
  }
}

}  // namespace orv::seqlib::exports
