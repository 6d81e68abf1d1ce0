// The SDL module's parts (sdl_audio.cpp, sdl_video.cpp), gathered by sdl_module.cpp.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "mmsystem/wave_in_backend.h"
#include "mmsystem/wave_out_backend.h"
#include "user/display_host.h"

namespace orv::host::sdl {

std::unique_ptr<mm::WaveOutDriver> make_wave_out(std::string_view device);
std::unique_ptr<mm::WaveInDriver> make_wave_in(std::string_view device);
std::string audio_status();
bool default_device_opens(bool capture);

user::DisplayHost* start_display();
std::string display_status();

}  // namespace orv::host::sdl
