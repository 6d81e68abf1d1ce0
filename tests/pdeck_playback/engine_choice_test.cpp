// Which engine a file goes to, and how a time shows on the LEDs.
#include <gtest/gtest.h>

#include <array>

#include "app/media/engine.h"
#include "app/media/time_display.h"

namespace orv::pdeck::media {
namespace {

const FormatLists kLists{"*.FLM|*.FLI|*.FLC", "*.BMP|*.CEL|*.GIF|*.TGA|*.PCX|*.PCD"};

struct Choice {
  const char* path;
  int film_engine;
  int song_engine;
  bool animated_cel;
  Engine engine;
};

TEST(EngineChoice, ByExtensionAndTheEngineSettingsInTheirOrder) {
  const Choice cases[] = {
      {"C:\\A.FLC", 0, 0, false, Engine::film},
      {"C:\\A.flm", 1, 0, false, Engine::mci},        // films through MCI
      {"C:\\A.MID", 0, 0, false, Engine::song},
      {"C:\\A.Rol", 0, 1, false, Engine::song},
      {"C:\\A.snd", 0, 1, false, Engine::song},
      {"C:\\A.MID", 0, 2, false, Engine::mci},        // songs through MCI
      {"C:\\A.CEL", 0, 0, false, Engine::picture},
      {"C:\\A.CEL", 1, 0, true, Engine::film},        // an animated CEL is a film whatever the setting
      {"C:\\A.pcd", 0, 0, false, Engine::picture},
      {"C:\\A.WAV", 0, 0, false, Engine::mci},
      {"C:\\DIR.FLC\\NOEXT", 0, 0, false, Engine::mci},  // a dot in a folder name is no extension
      {"C:\\A.FL", 0, 0, false, Engine::mci},
  };
  for (const Choice& c : cases) {
    Settings s;
    s.film_engine = static_cast<std::uint8_t>(c.film_engine);
    s.song_engine = static_cast<std::uint8_t>(c.song_engine);
    EXPECT_EQ(choose_engine(c.path, s, kLists, c.animated_cel), c.engine) << c.path << " film " << c.film_engine
                                                                            << " song " << c.song_engine;
  }
}

TEST(EngineChoice, TheMediaFilterIsTheLibrariesListsInLowerCase) {
  EXPECT_EQ(media_filter(kLists), "*.wav|*.mid|*.avi|*.flm|*.fli|*.flc|*.bmp|*.cel|*.gif|*.tga|*.pcx|*.pcd|*.*");
}

TEST(TimeDigits, MinutesAndSecondsOfTheShortTimeRecord) {
  struct Case {
    std::int32_t ms;
    std::array<int, 4> digits;
  };
  const Case cases[] = {
      {0, {0, 0, 0, 0}},
      {59999, {0, 0, 5, 9}},
      {61000, {0, 1, 0, 1}},
      {-5000, {0, 0, 0, 0}},               // negative shows 00:00
      {125 * 60000 + 7000, {12, 5, 0, 7}},  // the tens digit 12 is blank on the LED
      {300 * 60000, {4, 4, 0, 0}},         // minutes cut to 8 bits: 300 is 44
  };
  for (const Case& c : cases) EXPECT_EQ(time_digits(c.ms), c.digits) << c.ms;
  EXPECT_EQ(to_time_record(3723456), (TimeRecord{1, 2, 3, 45}));
}

TEST(TimeDigits, TheLowerRowByTimeMode) {
  const Times t{.position = 70000, .media_start = 2000, .media_length = 300000, .track_start = 60000, .track_length = 45000};
  const std::int32_t want[] = {230000, 298000, 68000, 35000, 45000, 230000};  // mode 5 shows mode 0
  for (int mode = 0; mode <= 5; ++mode) EXPECT_EQ(lower_time(mode, t), want[mode]) << "time mode " << mode;
}

}  // namespace
}  // namespace orv::pdeck::media
