// The SDL module's entry point.
#include "host/host_modules.h"
#include "host/sdl_backend.h"

// The table is static, so the pointer handed out stays valid after the call; its entries pair with
// SdlModule's members by position, version first.
extern "C" __attribute__((visibility("default"))) const orv::host::SdlModule* orvane_host_sdl_module() {
  namespace sdl = orv::host::sdl;
  static const orv::host::SdlModule table{orv::host::kHostModuleVersion, &sdl::make_wave_out, &sdl::make_wave_in,
                                          &sdl::audio_status,           &sdl::default_device_opens,
                                          &sdl::start_display,          &sdl::display_status};
  return &table;
}
