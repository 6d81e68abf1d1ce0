// The host backends, as the platform calls them. Each call loads its backend's module on first
// use (module_loader.cpp); a factory returns null when the build left the backend out, its module
// will not load, or the host lacks the device (then `*_status()` says why). Nothing here exposes
// a host type: SDL, ALSA and D-Bus stay inside platform/host.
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

namespace orv::host {

// ALSA sequencer. `port` is what follows "alsa:" in the setting: "client:port" ("128:0"), a name
// or the start of one ("FLUID", matched ignoring case against client and port names), or empty.
// The mapper opens that port, or the first synthesizer port when it is empty.
std::unique_ptr<mm::MidiOutDriver> make_alsa_midi_out(std::string_view port);
std::unique_ptr<mm::MidiInDriver> make_alsa_midi_in(std::string_view port);
std::string alsa_status();

// SDL audio through the host's sound server. `device` is what follows "sdl:" (a device name as
// SDL lists it, or empty for the default device).
std::unique_ptr<mm::WaveOutDriver> make_sdl_wave_out(std::string_view device);
std::unique_ptr<mm::WaveInDriver> make_sdl_wave_in(std::string_view device);
std::string sdl_status();
// Whether the sound server's default output (capture) device opens now: what the defaults ask
// before they choose SDL, since SDL starts on hosts whose sound devices then fail to open.
bool sdl_default_device_opens(bool capture);

// Asks the desktop's rtkit service (over the system D-Bus) to schedule thread `tid` of this
// process SCHED_FIFO at `priority`: empty when it did, else why not.
std::string rtkit_make_thread_realtime(long tid, int priority);

// A video file through FFmpeg (the digitalvideo driver's decoder): null with `why` when the
// decoder refuses it; null with `missing` set when the module is not there.
std::unique_ptr<mci::VideoFile> open_ffmpeg_video(std::string_view path, std::string& why, bool& missing);
std::string ffmpeg_status();

// A CD drive's audio through libcdio-paranoia; null with `why` when it cannot be read.
std::unique_ptr<mci::CdAudioReader> open_cd_audio_reader(std::string_view device, std::string& why);

// Keeps alsa-lib's own complaints (a missing card, an unknown PCM) off stderr: every failure
// they describe also comes back as an error code that we report.
void silence_alsa_library_messages();

}  // namespace orv::host
