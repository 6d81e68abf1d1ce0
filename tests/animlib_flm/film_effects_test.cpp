// Transitions and palette effects as a film runs them: started in the tick of their command, one
// step a tick, and the film going on after their end.
#include "film_fixture.h"

namespace orv::testing::flm {
namespace {

class FilmEffects : public FilmTest {
 protected:
  // The 4 x 1 rectangle at (10, 10), tick by tick.
  std::vector<std::string> rows(const Film& film, int ticks, const std::map<int, WPARAM>& keys = {}) {
    open(film);
    SendMessage(main(), FM_PLAY, 0, 0);
    input::run_until_idle();
    std::vector<std::string> seen;
    for (int k = 0; k < ticks; ++k) {
      if (k > 0) run_for(kTickMs);
      seen.push_back(area(10, 10, 4, 1)[0]);
      if (const auto key = keys.find(k); key != keys.end()) press(key->second);
    }
    DestroyWindow(main());
    return seen;
  }
  // A transition command with a raw picture.
  static Bytes transition(std::uint8_t code, std::uint8_t mode, const Bytes& pixels) {
    return cat({{code}, le16(0), {mode, 9}, le16(static_cast<unsigned>(pixels.size())), pixels});
  }
  static Film start() {
    Film film;
    film.palette().rect(10, 10, 4, 1).op(9, 4, {1, 1, 1, 1});
    return film;
  }
};

TEST_F(FilmEffects, TransitionsStepOncePerTickFromTheirOwnTick) {
  struct Row {
    const char* name;
    Bytes command;
    std::vector<std::string> shown;
  };
  const Bytes fresh = {5, 6, 7, 8};
  const Row rows_table[] = {
      // One column a tick from the right, the old picture pushed out; a tick ends the slide.
      {"push from the right", transition(4, 1, fresh), {"1111", "1115", "1156", "1567", "5678", "5678", "9999"}},
      // The cover leaves the old picture where it is.
      {"cover from the left", transition(24, 2, fresh), {"1111", "8111", "7811", "6781", "5678", "5678", "9999"}},
      // Column wipe from the left edge (mode 7 with w = 4: columns 0 and 2, then 1 and 3).
      {"column wipe", transition(8, 7, fresh), {"1111", "5111", "5171", "5671", "5678", "5678", "9999"}},
      // The dissolve runs whole in its own tick.
      {"dissolve", transition(8, 16, fresh), {"1111", "5678", "9999", "9999", "9999", "9999", "9999"}},
  };
  for (const Row& row : rows_table) {
    SCOPED_TRACE(row.name);
    Film film = start();
    film.raw(row.command).fill(9).end();
    EXPECT_EQ(rows(film, static_cast<int>(row.shown.size())), row.shown);
  }
}

TEST_F(FilmEffects, RotationsMoveEntriesAndAKeyEndsAnEndlessOne) {
  {
    // Entries 1..3 rotate towards lower indices twice (count 1 x (3 - 1) steps): index 1 shows
    // the colours of 2, then 3; then the fill of 2 shows what entry 2 now holds (the old 1).
    Film film = start();
    film.op(7, 0, cat({le16(1), {1, 3}})).op(9, 4, {2, 2, 2, 2}).end();
    EXPECT_EQ(rows(film, 4), (std::vector<std::string>{"1111", "2222", "3333", "1111"}));
  }
  {
    // Endless between 1 and 2 until the key at tick 3; the film then goes on.
    Film film = start();
    film.op(7, 0, cat({le16(0xFFFF), {1, 2}})).op(9, 4, {4, 4, 4, 4}).end();
    EXPECT_EQ(rows(film, 6, {{3, 'A'}}), (std::vector<std::string>{"1111", "2222", "1111", "2222", "4444", "4444"}));
  }
}

TEST_F(FilmEffects, FadesEndOnTheirPaletteInTheirOwnTick) {
  Bytes mask(256, 0);
  mask[3] = 1;
  Film film;
  film.palette().fill(1);                                  // tick 0
  film.op(23, 3, {63, 0, 0}).fill(1);                      // 1: all red
  film.op(5, 0, test_palette()).fill(2);                   // 2: in from black to the palette
  film.op(6, 0).fill(2);                                   // 3: out to black
  film.sized(22, cat({{0, 0, 63}, test_palette()})).fill(3);  // 4: from blue to the palette
  film.sized(23, cat({{0, 63, 0}, mask})).fill(3);          // 5: green, but entry 3 is kept
  film.fill(4).end();                                      // 6
  open(film);
  SendMessage(main(), FM_PLAY, 0, 0);
  input::run_until_idle();
  const std::uint32_t red = gdi::xrgb(252, 0, 0) & 0xFFFFFF;
  const std::uint32_t green = gdi::xrgb(0, 252, 0) & 0xFFFFFF;
  const std::vector<std::string> expected_index = {"1", "", "2", "", "3", "3", ""};
  const std::vector<std::uint32_t> expected_colour = {0, red, 0, 0, 0, 0, green};
  for (std::size_t k = 0; k < expected_index.size(); ++k) {
    SCOPED_TRACE("tick " + std::to_string(k));
    if (k > 0) run_for(kTickMs);
    if (!expected_index[k].empty()) {
      EXPECT_EQ(std::string(1, index_at(5, 5)), expected_index[k]);
    } else {
      EXPECT_EQ(colour_at(5, 5), expected_colour[k]);
    }
  }
}

TEST_F(FilmEffects, EffectsThatEndInTheirTickLeaveTheNextEffectShowingEachStep) {
  // A fade or a dissolve shows only its end; a rotation after it must still show every step.
  struct Row {
    const char* name;
    Bytes effect;
    std::vector<std::string> shown;
  };
  const Row rows_table[] = {
      // The fade goes on to the rotation in the same tick.
      {"fade in", cat({{5}, le16(0), test_palette()}), {"1111", "2222", "3333", "1111"}},
      {"dissolve", transition(8, 16, {1, 1, 1, 1}), {"1111", "1111", "2222", "3333", "1111"}},
  };
  const Bytes rotation = cat({{7}, le16(0), le16(1), {1, 3}});
  for (const Row& row : rows_table) {
    SCOPED_TRACE(row.name);
    Film film = start();
    film.raw(row.effect).raw(rotation).op(9, 4, {2, 2, 2, 2}).end();
    EXPECT_EQ(rows(film, static_cast<int>(row.shown.size())), row.shown);
  }
}

TEST_F(FilmEffects, AShakeEndsWithThePictureBackInPlace) {
  Film film;
  film.palette();
  Bytes stripes;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) stripes.push_back(static_cast<std::uint8_t>(1 + x % 7));
  }
  film.sized(9, stripes).op(16, 0, le16(10)).fill(9).end();  // 100 ms: two ticks of shaking
  open(film);
  SendMessage(main(), FM_PLAY, 0, 0);
  input::run_until_idle();
  const std::vector<std::string> still = area(100, 100, 8, 1);
  EXPECT_EQ(still, (std::vector<std::string>{"34567123"}));
  run_for(kTickMs);  // the first step moves the picture
  EXPECT_NE(area(100, 100, 8, 1), still);
  run_for(kTickMs);  // the last draws it back at its place
  EXPECT_EQ(area(100, 100, 8, 1), still);
  run_for(kTickMs);
  EXPECT_EQ(area(100, 100, 8, 1), (std::vector<std::string>{"99999999"}));
}

}  // namespace
}  // namespace orv::testing::flm
