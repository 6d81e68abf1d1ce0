// What a host backend module hands the platform: a table of its entry points, returned by the one
// C function the module exports. The platform loads a module (orvane-host-NAME.so, beside its own
// library) only when a device or window first needs it, so that programs that never open one
// never load SDL, ALSA or what they bring along (the sound server's and display's libraries).
// Nothing here exposes a host type.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "mci/cd_drive.h"
#include "mci/video_file.h"
#include "mmsystem/midi_in_backend.h"
#include "mmsystem/midi_out_backend.h"
#include "mmsystem/wave_in_backend.h"
#include "mmsystem/wave_out_backend.h"
#include "user/display_host.h"

namespace orv::host {

// Changed whenever a table or a backend page changes, so that a module from another build is refused.
inline constexpr int kHostModuleVersion = 2;

struct SdlModule {
  int version = kHostModuleVersion;
  std::unique_ptr<mm::WaveOutDriver> (*make_wave_out)(std::string_view device);
  std::unique_ptr<mm::WaveInDriver> (*make_wave_in)(std::string_view device);
  std::string (*audio_status)();
  bool (*default_device_opens)(bool capture);
  user::DisplayHost* (*start_display)();
  std::string (*display_status)();
};

struct AlsaModule {
  int version = kHostModuleVersion;
  std::unique_ptr<mm::MidiOutDriver> (*make_midi_out)(std::string_view port);
  std::unique_ptr<mm::MidiInDriver> (*make_midi_in)(std::string_view port);
  std::string (*status)();
  void (*silence_library_messages)();
};

struct RtkitModule {
  int version = kHostModuleVersion;
  std::string (*make_thread_realtime)(long tid, int priority);
};

struct FfmpegModule {
  int version = kHostModuleVersion;
  std::unique_ptr<mci::VideoFile> (*open_video)(std::string_view path, std::string& why);
  std::string (*status)();
};

struct CdioModule {
  int version = kHostModuleVersion;
  std::unique_ptr<mci::CdAudioReader> (*open_reader)(std::string_view device, std::string& why);
};

}  // namespace orv::host

// The entry point of each module.
extern "C" const orv::host::SdlModule* orvane_host_sdl_module();
extern "C" const orv::host::AlsaModule* orvane_host_alsa_module();
extern "C" const orv::host::RtkitModule* orvane_host_rtkit_module();
extern "C" const orv::host::FfmpegModule* orvane_host_ffmpeg_module();
extern "C" const orv::host::CdioModule* orvane_host_cdio_module();
