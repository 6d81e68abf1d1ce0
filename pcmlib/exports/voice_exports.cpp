// The VOICE_* exports and the tools' helpers: thin wrappers around the library's one stream.
#include <pcmlib/pcmlib.h>
#include <pcmlib/wave_tools.h>

#include <platform/kernel.h>

#include <new>
#include <string>
#include <utility>

#include "core/channel_plan.h"
#include "core/wave_layout.h"
#include "exports/platform_glue.h"
#include "exports/voice_stream.h"
#include "resources/pcmlib/strings.h"

using orv::pcmlib::voice;

namespace {

// Stops the stream and drops whatever that throws. It is called from noexcept functions and from
// catch blocks inside them, where an escaping exception would terminate the host.
void stop_quietly() noexcept {
  try {
    voice().stop();
  } catch (...) {
  }
}

// No exception leaves an export. Memory that runs out ends the stream as a failed allocation does
// (message 31000 when the caller wants messages, result False); anything else ends it quietly.
template <typename Result, typename Work>
Result guarded(Result failed, bool show_errors, Work&& work) noexcept {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    // Reporting the failure can throw in its turn, so it gets its own try with a fallback that
    // shows nothing and just stops the stream.
    try {
      voice().fail_no_memory(show_errors);
    } catch (...) {
      stop_quietly();
    }
  } catch (...) {
    stop_quietly();
  }
  return failed;
}

// For work without a result. It wraps the work to return a dummy 0 and asks for no messages, so
// running out of memory here still ends the stream but shows no box.
template <typename Work>
void guarded(Work&& work) noexcept {
  guarded(0, false, [&] {
    work();
    return 0;
  });
}

}  // namespace

BOOL VOICE_DOUTPUT(HWND wnd, DWORD buffer_size, std::int16_t device, DWORD start_offset, DWORD end_offset,
                   const BYTE* channel_map, LPCSTR file_name, DWORD file_offset, BOOL show_errors) {
  return guarded<BOOL>(FALSE, show_errors != FALSE, [&] {
    const orv::pcmlib::OutputRequest request{wnd,       buffer_size, device,     start_offset,          end_offset,
                                             channel_map, file_name, file_offset, show_errors != FALSE};
    // The running stream is stopped before the request is looked at, so it is gone even when this
    // start returns FALSE.
    return voice().start_output(request) ? TRUE : FALSE;
  });
}

BOOL VOICE_DINPUT(HWND wnd, DWORD buffer_size, std::int16_t device, LPCSTR file_name, DWORD samples_per_second,
                  BYTE channels, BYTE bits, BOOL show_errors) {
  return guarded<BOOL>(FALSE, show_errors != FALSE, [&] {
    const orv::pcmlib::InputRequest request{wnd,      buffer_size, device, file_name, samples_per_second,
                                            channels, bits,        show_errors != FALSE};
    return voice().start_input(request) ? TRUE : FALSE;
  });
}

void VOICE_CALLBACK(WORD msg) {
  guarded([&] { voice().service(msg); });
}

void VOICE_STOP() { stop_quietly(); }
void VOICE_PAUSE() { guarded([] { voice().pause(); }); }
void VOICE_RESUME() { guarded([] { voice().resume(); }); }
WORD VOICE_GETMODE() {
  // The enum's number goes out unchanged, so the values of StreamMode have to stay equal to the
  // VOICE_ mode constants.
  return guarded<WORD>(VOICE_IDLE, false, [] { return static_cast<WORD>(voice().mode()); });
}
BOOL VOICE_PAUSED() {
  return guarded<BOOL>(FALSE, false, [] { return voice().paused() ? TRUE : FALSE; });
}
void VOICE_GETPOSITION(MMTIME* time) { guarded([&] { voice().position(time); }); }

void VOICE_GETLEVEL(WORD* left, WORD* right) {
  guarded([&] {
    // One call fetches both sides, so left and right come from the same buffer. Either pointer may
    // be null when the caller wants one side only.
    const orv::pcmlib::Level level = voice().level();
    if (left) *left = level.left;
    if (right) *right = level.right;
  });
}

int WEP(int) {
  stop_quietly();
  return 1;
}

namespace orv::pcmlib {

namespace {

// Returns 0, or the string id of the failure. The description is cleared first, so after an
// unknown format it holds nothing but the refusal text.
UINT describe(LPCSTR file_name, std::uint32_t file_offset, WaveDescription& description) {
  description = WaveDescription{};
  const HFILE file = _lopen(file_name, OF_READ | OF_SHARE_DENY_WRITE);
  if (file == HFILE_ERROR) return strings::kReadError;
  glue::FileSource source(file);
  WaveLayout layout;
  const LayoutError error = read_wave_layout(source, file_offset, layout);
  // The layout holds all that is needed from here on, so the handle is closed before the result is
  // looked at and no return below has to do it.
  _lclose(file);
  if (error == LayoutError::read_error) return strings::kReadError;
  if (error == LayoutError::unknown_format) {
    description.refusal = std::move(layout.refusal);
    return strings::kUnknownFormat;
  }
  // With no channel map given, this is the plan VOICE_DOUTPUT arrives at for the same file when
  // its caller passes a null map.
  const PlayPlan plan = plan_playback(layout.format, choose_assignment(layout.format.channels, nullptr, layout.chni));
  description.channels = layout.format.channels;
  description.samples_per_second = layout.format.samples_per_second;
  description.bits = layout.format.bits_per_sample;
  description.data_position = layout.data_position;
  description.data_length = layout.data_length;
  description.has_chni = layout.chni.has_value();
  description.stereo = plan.assignment.stereo;
  description.map = plan.assignment.map;
  description.mode = static_cast<std::uint16_t>(plan.mode);
  description.left_count = plan.left_count;
  description.right_count = plan.right_count;
  return 0;
}

}  // namespace

// Works on its own file handle and never touches the stream, so a file can be described while
// another one plays. Running out of memory is therefore just returned as an id, without ending
// anything.
UINT describe_wave(LPCSTR file_name, std::uint32_t file_offset, WaveDescription& description) noexcept {
  try {
    return describe(file_name, file_offset, description);
  } catch (const std::bad_alloc&) {
    return strings::kNoMemory;
  }
}

UINT last_failure() noexcept {
  return guarded<UINT>(0, false, [] { return voice().last_failure(); });
}

// Doesn't use guarded: there, a copy of the text that fails for lack of memory would end a running
// stream. Here it gives an empty string.
std::string recording_error() noexcept {
  try {
    return voice().recording_error();
  } catch (...) {
    return {};
  }
}

// Turns the empty text of a missing id into null, so that callers can tell it by the pointer
// alone.
const char* message_text(UINT id) noexcept {
  const char* text = glue::text(id);
  return *text ? text : nullptr;
}

}  // namespace orv::pcmlib
