// FLM films in a headless play window on the manual clock, read back as the palette indices the
// screen shows.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "animlib/play_window_fixture.h"
#include "film_builder.h"

namespace orv::testing::flm {

inline constexpr double kTickMs = 50;  // a film's period until it sets its speed

class FilmTest : public film::PlayWindowTest {
 protected:
  // Opens the film from memory (kept by the fixture) in a 320 x 200 play window.
  HWND open(const Film& film, DWORD options = 0);
  HWND open(const Bytes& film, DWORD options = 0);
  HWND main() const { return main_; }
  // Makes `main` (a main play window with its film open) the one the readers below look at.
  void use(HWND main) { main_ = main; }
  HWND play() const { return play_window_of(main_); }

  // The colour shown at (x, y), and its index in the test palette ('?' when it is none of them).
  std::uint32_t colour_at(int x, int y) const;
  char index_at(int x, int y) const;
  // Rows of index characters of the area.
  std::vector<std::string> area(int x, int y, int w, int h) const;
  // FM_PLAY, then what (x, y) shows at each of `ticks` ticks `period` apart; `keys` maps a tick to
  // a virtual key pressed right after it was looked at.
  std::string trace(int ticks, int x = 0, int y = 0, double period = kTickMs,
                    const std::map<int, WPARAM>& keys = {});
  void press(WPARAM virtual_key) const;

 private:
  std::vector<Bytes> films_;
  HWND main_ = nullptr;
};

// Index i as a character: 0..9, then a..z.
char index_char(int index);

}  // namespace orv::testing::flm
