// The host backends as the platform sees them (host_backends.h, display_backends.h): each call
// loads its module on first use, from the list below, and forwards to it. A backend this build
// left out, or whose module will not load, answers as an absent one does: no driver, no display,
// and a status that says why.
#include <dlfcn.h>

#include <string>

#include "host/display_backends.h"
#include "host/host_backends.h"
#include "host/host_modules.h"

namespace orv::host {
namespace {

// The backends this platform knows, each a module installed beside the platform library.
struct Backend {
  const char* file;
  const char* entry;
  bool built;
  const char* absent;  // the status when the build left it out
};
constexpr Backend kSdl{"orvane-host-sdl.so", "orvane_host_sdl_module", ORVANE_HOST_HAS_SDL2 != 0, "this build has no SDL2"};
constexpr Backend kRtkit{"orvane-host-rtkit.so", "orvane_host_rtkit_module", ORVANE_HOST_HAS_RTKIT != 0,
                         "this build has no D-Bus client for rtkit"};
constexpr Backend kFfmpeg{"orvane-host-ffmpeg.so", "orvane_host_ffmpeg_module", ORVANE_HOST_HAS_FFMPEG != 0,
                          "this build has no FFmpeg"};
constexpr Backend kCdio{"orvane-host-cdio.so", "orvane_host_cdio_module", ORVANE_HOST_HAS_CDIO != 0,
                        "this build has no libcdio-paranoia"};
constexpr Backend kAlsa{"orvane-host-alsa.so", "orvane_host_alsa_module", ORVANE_HOST_HAS_ALSA != 0,
                        "this build has no ALSA sequencer support"};

// The folder of the library this code is in.
std::string own_folder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&own_folder), &info) == 0 || info.dli_fname == nullptr) return "";
  const std::string path = info.dli_fname;
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

template <typename Table>
struct Loaded {
  const Table* table = nullptr;
  std::string why;  // when there is no table
};

// Loads a module for good: its code stays mapped as long as the process, as drivers and windows
// it made may outlive any caller.
template <typename Table>
Loaded<Table> load(const Backend& backend) {
  if (!backend.built) return {nullptr, backend.absent};
  const std::string path = own_folder() + backend.file;
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return {nullptr, std::string("cannot load the host backend: ") + dlerror()};
  auto* entry = reinterpret_cast<const Table* (*)()>(dlsym(handle, backend.entry));
  const Table* table = entry != nullptr ? entry() : nullptr;
  if (table == nullptr || table->version != kHostModuleVersion) {
    return {nullptr, "the host backend " + path + " is from another build"};
  }
  return {table, ""};
}

const Loaded<SdlModule>& sdl() {
  static const Loaded<SdlModule> loaded = load<SdlModule>(kSdl);
  return loaded;
}

const Loaded<RtkitModule>& rtkit() {
  static const Loaded<RtkitModule> loaded = load<RtkitModule>(kRtkit);
  return loaded;
}

const Loaded<AlsaModule>& alsa() {
  static const Loaded<AlsaModule> loaded = load<AlsaModule>(kAlsa);
  return loaded;
}

const Loaded<FfmpegModule>& ffmpeg() {
  static const Loaded<FfmpegModule> loaded = load<FfmpegModule>(kFfmpeg);
  return loaded;
}

const Loaded<CdioModule>& cdio() {
  static const Loaded<CdioModule> loaded = load<CdioModule>(kCdio);
  return loaded;
}

}  // namespace

std::unique_ptr<mci::CdAudioReader> open_cd_audio_reader(std::string_view device, std::string& why) {
  if (!cdio().table) {
    why = cdio().why;
    return nullptr;
  }
  return cdio().table->open_reader(device, why);
}

std::unique_ptr<mci::VideoFile> open_ffmpeg_video(std::string_view path, std::string& why, bool& missing) {
  missing = ffmpeg().table == nullptr;
  if (missing) {
    why = ffmpeg().why;
    return nullptr;
  }
  return ffmpeg().table->open_video(path, why);
}
std::string ffmpeg_status() { return ffmpeg().table ? ffmpeg().table->status() : ffmpeg().why; }

std::unique_ptr<mm::MidiOutDriver> make_alsa_midi_out(std::string_view port) {
  return alsa().table ? alsa().table->make_midi_out(port) : nullptr;
}
std::unique_ptr<mm::MidiInDriver> make_alsa_midi_in(std::string_view port) {
  return alsa().table ? alsa().table->make_midi_in(port) : nullptr;
}
std::string alsa_status() { return alsa().table ? alsa().table->status() : alsa().why; }
void silence_alsa_library_messages() {
  if (alsa().table) alsa().table->silence_library_messages();
}

std::string rtkit_make_thread_realtime(long tid, int priority) {
  return rtkit().table ? rtkit().table->make_thread_realtime(tid, priority) : rtkit().why;
}

std::unique_ptr<mm::WaveOutDriver> make_sdl_wave_out(std::string_view device) {
  return sdl().table ? sdl().table->make_wave_out(device) : nullptr;
}
std::unique_ptr<mm::WaveInDriver> make_sdl_wave_in(std::string_view device) {
  return sdl().table ? sdl().table->make_wave_in(device) : nullptr;
}
std::string sdl_status() { return sdl().table ? sdl().table->audio_status() : sdl().why; }
bool sdl_default_device_opens(bool capture) { return sdl().table && sdl().table->default_device_opens(capture); }

user::DisplayHost* start_sdl_display() { return sdl().table ? sdl().table->start_display() : nullptr; }
std::string sdl_display_status() { return sdl().table ? sdl().table->display_status() : sdl().why; }

}  // namespace orv::host
