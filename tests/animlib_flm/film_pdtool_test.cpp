// pdtool film frames and info on FLM films, run as a user runs them.
#include "animlib/flic_test_support.h"
#include "film_fixture.h"
#include "support/pdtool_runner.h"

namespace orv::testing::flm {
namespace {

class FilmPdtool : public FilmTest {};

TEST_F(FilmPdtool, FramesFollowTheTicksAndTheKeysGiven) {
  Film film;
  film.palette().fill(1).wait_key(0).fill(2).wait(5).fill(3).end();
  const std::string path = write("keys.flm", film.bytes());
  // The key at 120 ms ends the wait at once (2); the wait of one tick then runs from 170 ms.
  const ToolRun run = run_pdtool("film frames '" + path + "' '" + temp_.at("f%d.ppm") +
                                 "' --step 60 --until 360 --key 120:65");
  ASSERT_EQ(run.status, 0) << run.out;
  const Bytes palette = test_palette();
  const auto colour_of = [&](int index) {
    const auto at = static_cast<std::size_t>(3 * index);
    return std::vector<std::uint8_t>{static_cast<std::uint8_t>(palette[at] * 4),
                                     static_cast<std::uint8_t>(palette[at + 1] * 4),
                                     static_cast<std::uint8_t>(palette[at + 2] * 4)};
  };
  const int shown[] = {1, 1, 2, 2, 2, 3, 3};  // at 0, 60, 120, 180, 240, 300, 360 ms
  for (int k = 0; k < 7; ++k) {
    flic::RgbFrame frame;
    ASSERT_TRUE(flic::read_ppm(temp_.at("f" + std::to_string(k) + ".ppm"), frame)) << k;
    EXPECT_EQ(frame.width, 320);
    EXPECT_EQ(frame.height, 200);
    EXPECT_EQ(std::vector<std::uint8_t>(frame.rgb.begin() + 3 * 1000, frame.rgb.begin() + 3 * 1001),
              colour_of(shown[k]))
        << "frame " << k;
  }
  const ToolRun info = run_pdtool("film info '" + path + "'");
  ASSERT_EQ(info.status, 0) << info.out;
  EXPECT_EQ(info.out, "kind: FLM\nsize: 320 x 200\nframes: unknown (a script)\n");
}

}  // namespace
}  // namespace orv::testing::flm
