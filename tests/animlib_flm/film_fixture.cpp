/*
 * Plays films in a window and reads them back from the screen's pixels, not from the player's
 * state. open() must come first, as it sets the window that the readers, trace() and press() use.
 * A pixel's colour becomes an index through a reversed test palette, which area() and trace()
 * collect into strings.
 */
#include "film_fixture.h"

#include <platform/gdi.h>
#include <platform/gdi_surface.h>

namespace orv::testing::flm {

char index_char(int index) {
  // Indices from 36 up read as '?', just like colours outside the palette.
  if (index < 0 || index >= 36) return '?';
  return index < 10 ? static_cast<char>('0' + index) : static_cast<char>('a' + index - 10);
}

HWND FilmTest::open(const Film& film, DWORD options) { return open(film.bytes(), options); }

HWND FilmTest::open(const Bytes& film, DWORD options) {
  // When films_ grows, its elements are moved and keep their buffers, so the bytes of films opened
  // earlier stay at their addresses.
  films_.push_back(film);
  main_ = main_window(0, 0, 320, 200, options | FO_FITWINDOW);
  EXPECT_EQ(open_memory(main_, films_.back(), static_cast<DWORD>(films_.back().size())), 1);
  input::run_until_idle();
  return main_;
}

std::uint32_t FilmTest::colour_at(int x, int y) const {
  POINT origin{0, 0};
  ClientToScreen(play(), &origin);
  return gdi::screen().at(origin.x + x, origin.y + y) & 0xFFFFFF;
}

char FilmTest::index_at(int x, int y) const {
  static const std::map<std::uint32_t, int> indices = [] {
    std::map<std::uint32_t, int> out;
    const Bytes palette = test_palette();
    // Counting down lets the lowest index win if entries share a colour.
    for (int i = 255; i >= 0; --i) {
      const auto at = static_cast<std::size_t>(3 * i);
      out[gdi::xrgb(static_cast<std::uint8_t>(palette[at] * 4), static_cast<std::uint8_t>(palette[at + 1] * 4),
                    static_cast<std::uint8_t>(palette[at + 2] * 4)) & 0xFFFFFF] = i;
    }
    return out;
  }();
  const auto found = indices.find(colour_at(x, y));
  return found == indices.end() ? '?' : index_char(found->second);
}

std::vector<std::string> FilmTest::area(int x, int y, int w, int h) const {
  std::vector<std::string> rows;
  for (int r = 0; r < h; ++r) {
    std::string row;
    for (int c = 0; c < w; ++c) row += index_at(x + c, y + r);
    rows.push_back(row);
  }
  return rows;
}

std::string FilmTest::trace(int ticks, int x, int y, double period, const std::map<int, WPARAM>& keys) {
  SendMessage(main_, FM_PLAY, 0, 0);
  input::run_until_idle();
  std::string seen;
  for (int k = 0; k < ticks; ++k) {
    // Tick 0 is what FM_PLAY itself shows, so 4 ticks advance the clock 3 times. A key pressed at
    // tick k can first show at k + 1.
    if (k > 0) run_for(period);
    seen += index_at(x, y);
    if (const auto key = keys.find(k); key != keys.end()) press(key->second);
  }
  return seen;
}

void FilmTest::press(WPARAM virtual_key) const {
  SendMessage(play(), WM_KEYDOWN, virtual_key, 1);
  // The two top bits mark a key that was down and is now released.
  SendMessage(play(), WM_KEYUP, virtual_key, static_cast<LPARAM>(0xC0000001u));
  input::run_until_idle();
}

}  // namespace orv::testing::flm
