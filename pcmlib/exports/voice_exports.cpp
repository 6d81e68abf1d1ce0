// The VOICE_* exports and the tools' helpers: thin wrappers around the library's one stream.
#include <pcmlib/pcmlib.h>
#include <pcmlib/wave_tools.h>

#include <platform/kernel.h>

#include "core/channel_plan.h"
#include "core/wave_layout.h"
#include "exports/platform_glue.h"
#include "exports/voice_stream.h"
#include "resources/pcmlib/strings.h"

using orv::pcmlib::voice;

BOOL VOICE_DOUTPUT(HWND wnd, DWORD buffer_size, std::int16_t device, DWORD start_offset, DWORD end_offset,
                   const BYTE* channel_map, LPCSTR file_name, DWORD file_offset, BOOL show_errors) {
  try {
    orv::pcmlib::OutputRequest request{wnd, buffer_size, device, start_offset, end_offset, channel_map,
                                    file_name, file_offset, show_errors != FALSE};
    return voice().start_output(request) ? TRUE : FALSE;
  } catch (...) {
    voice().stop();
    return FALSE;
  }
}

BOOL VOICE_DINPUT(HWND wnd, DWORD buffer_size, std::int16_t device, LPCSTR file_name, DWORD samples_per_second,
                  BYTE channels, BYTE bits, BOOL show_errors) {
  try {
    orv::pcmlib::InputRequest request{wnd, buffer_size, device, file_name, samples_per_second, channels, bits,
                                   show_errors != FALSE};
    return voice().start_input(request) ? TRUE : FALSE;
  } catch (...) {
    voice().stop();
    return FALSE;
  }
}

void VOICE_CALLBACK(WORD msg) {
  try {
    voice().service(msg);
  } catch (...) {
    voice().stop();
  }
}

void VOICE_STOP() { voice().stop(); }
void VOICE_PAUSE() { voice().pause(); }
void VOICE_RESUME() { voice().resume(); }
WORD VOICE_GETMODE() { return static_cast<WORD>(voice().mode()); }
BOOL VOICE_PAUSED() { return voice().paused() ? TRUE : FALSE; }
void VOICE_GETPOSITION(MMTIME* time) { voice().position(time); }

void VOICE_GETLEVEL(WORD* left, WORD* right) {
  const orv::pcmlib::Level level = voice().level();
  if (left) *left = level.left;
  if (right) *right = level.right;
}

int WEP(int) {
  voice().stop();
  return 1;
}

namespace orv::pcmlib {

UINT describe_wave(LPCSTR file_name, std::uint32_t file_offset, WaveDescription& description) noexcept {
  description = WaveDescription{};
  const HFILE file = _lopen(file_name, OF_READ | OF_SHARE_DENY_WRITE);
  if (file == HFILE_ERROR) return strings::kReadError;
  glue::FileSource source(file);
  WaveLayout layout;
  const LayoutError error = read_wave_layout(source, file_offset, layout);
  _lclose(file);
  if (error == LayoutError::read_error) return strings::kReadError;
  if (error == LayoutError::unknown_format) return strings::kUnknownFormat;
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

UINT last_failure() noexcept { return voice().last_failure(); }

const char* message_text(UINT id) noexcept {
  const char* text = glue::text(id);
  return *text ? text : nullptr;
}

}  // namespace orv::pcmlib
