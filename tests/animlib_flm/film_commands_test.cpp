// What each drawing and palette command leaves on the screen.
#include "film_fixture.h"

namespace orv::testing::flm {
namespace {

class FilmCommands : public FilmTest {};

struct PictureCase {
  const char* name;
  Bytes command;  // the whole command
  std::vector<std::string> shown;  // the 5 x 4 area around the 3 x 2 rectangle at (10, 20)
};

Bytes command(std::uint8_t code, const Bytes& body, int w = -1) {
  return cat({{code}, le16(w < 0 ? static_cast<unsigned>(body.size()) : static_cast<unsigned>(w)), body});
}

TEST_F(FilmCommands, EachPictureCommandDrawsItsEncodingAtTheRectangle) {
  const std::vector<std::string> picture = {"00000", "01230", "04560", "00000"};
  const Bytes palette = test_palette();
  const PictureCase cases[] = {
      {"raw", command(9, {1, 2, 3, 4, 5, 6}), picture},
      {"pixel list", command(12, {0, 0, 6, 0, 0, 1, 1, 2, 1, 3, 1, 4, 1, 5, 1, 6}), picture},
      {"runs", command(15, {1, 1, 1, 2, 1, 3, 1, 4, 1, 5, 1, 6}), picture},
      {"literals", command(27, {1, 2, 3, 4, 0x82, 9}), {"00000", "01230", "04990", "00000"}},
      // 40 draws, then sets its own palette.
      {"picture and palette", cat({command(40, {}, 0), {9}, le16(6), {1, 2, 3, 4, 5, 6}, palette}), picture},
      // An encoding the player does not know draws nothing and passes over its data (a fill of
      // colour 7 if it were run as commands), so the palette behind it is read right.
      {"unknown encoding", cat({command(40, {}, 0), {5}, le16(4), {3, 1, 0, 7}, palette}),
       {"00000", "00000", "00000", "00000"}},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.name);
    Film film;
    film.palette().rect(10, 20, 3, 2).raw(c.command).fill(8);
    open(film);
    SendMessage(main(), FM_PLAY, 0, 0);
    input::run_until_idle();
    EXPECT_EQ(area(9, 19, 5, 4), c.shown);
    // The picture ended the tick: the fill comes on the next.
    run_for(kTickMs);
    EXPECT_EQ(area(9, 19, 5, 4), std::vector<std::string>(4, "88888"));
    DestroyWindow(main());
  }
}

TEST_F(FilmCommands, PaletteValuesAreSixBitAndEachPaletteCommandShows) {
  Film film;
  film.palette().fill(5);                           // tick 0: the test palette's colour 5
  film.op(25, 0, {5, 63, 0, 1}).fill(5);            // tick 1: one entry, 63 giving 252
  film.op(14, 0).fill(5);                           // tick 2: all black
  film.op(1, 0, test_palette()).op(21, 4, {3, 1, 0, 6});  // tick 3: 21 reads what follows as commands
  film.op(2, 3, {0, 0, 0}).op(37, 1, {0}).op(39, 2, {0, 0}).fill(7);  // tick 4: skips pass over their bytes
  film.end();
  open(film);
  const std::uint32_t expected[] = {gdi::xrgb(20, 0, 58 * 4), gdi::xrgb(252, 0, 4), 0, gdi::xrgb(24, 0, 57 * 4),
                                    gdi::xrgb(28, 0, 56 * 4)};
  SendMessage(main(), FM_PLAY, 0, 0);
  input::run_until_idle();
  for (std::size_t k = 0; k < std::size(expected); ++k) {
    if (k > 0) run_for(kTickMs);
    EXPECT_EQ(colour_at(100, 100), expected[k] & 0xFFFFFF) << "tick " << k;
  }
}

TEST_F(FilmCommands, PixelListsReachingOutsideTheFrameDrawOnlyInside) {
  Film film;
  // Offset 0xFFFF is column 255, row 204 of a 320-wide rectangle: below the frame.
  film.palette().rect(300, 190, 320, 20).op(12, 10, {0xFE, 0xFF, 3, 0, 1, 4, 0, 5, 2, 6}).end();
  open(film);
  SendMessage(main(), FM_PLAY, 0, 0);
  input::run_until_idle();
  EXPECT_EQ(index_at(300 + 255, 190 + 204), '?');  // off the frame: the window shows nothing there
  EXPECT_EQ(area(300, 190, 3, 1), (std::vector<std::string>{"060"}));
  EXPECT_TRUE(playing(main()));
}

}  // namespace
}  // namespace orv::testing::flm
