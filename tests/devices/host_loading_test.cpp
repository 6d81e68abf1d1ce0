// The host backends are loaded with the first device that needs them, not with the platform: a
// process that only uses the clock and the null devices never maps SDL or ALSA. A binary of its
// own, so that no earlier test has loaded them.
#include <platform/mmsystem_devices.h>
#include <platform/user.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>

#include "support/temp_dir.h"

namespace {

bool mapped(std::string_view library) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find(library) != std::string::npos) return true;
  }
  return false;
}

TEST(HostLoading, SdlIsLoadedByTheFirstSdlDeviceOnly) {
  orv::testing::ScopedEnv null_out("ORVANE_WAVE_OUT", std::string("null"));
  orv::testing::ScopedEnv null_midi("ORVANE_MIDI_OUT", std::string("null"));
  (void)GetTickCount();
  EXPECT_EQ(waveOutGetNumDevs(), 1u);
  EXPECT_EQ(midiOutGetNumDevs(), 1u);
  for (const char* library : {"libSDL2", "libasound", "libavcodec", "orvane-host-"}) EXPECT_FALSE(mapped(library)) << library;

  if (!ORVANE_TEST_HAS_SDL2) GTEST_SKIP() << "this build has no SDL2 backend";
  orv::testing::ScopedEnv driver("SDL_AUDIODRIVER", std::string("disk"));
  orv::testing::ScopedEnv sdl_out("ORVANE_WAVE_OUT", std::string("sdl"));
  EXPECT_GE(waveOutGetNumDevs(), 1u);
  EXPECT_TRUE(mapped("orvane-host-sdl.so"));
  EXPECT_TRUE(mapped("libSDL2"));
}

}  // namespace
