// Stand-in for builds without SDL2: no SDL wave devices.
#include "host/host_backends.h"

namespace orv::host {

std::unique_ptr<mm::WaveOutDriver> make_sdl_wave_out(std::string_view) { return nullptr; }
std::unique_ptr<mm::WaveInDriver> make_sdl_wave_in(std::string_view) { return nullptr; }
std::string sdl_status() { return "this build has no SDL2 audio"; }
bool sdl_default_device_opens(bool) { return false; }

}  // namespace orv::host
