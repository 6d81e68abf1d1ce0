/*
 * Backs the film tests with picture files, in-process compiling and sample pixels. Scripts go to
 * the compiler as text together with a path in temp_; that path appears in error messages, but no
 * script file is written.
 */
#include "film_fixture.h"

#include "compiler.h"

namespace orv::testing::flmc {

std::string FilmTest::picture(const std::string& name, int width, int height, const Bytes& pixels) const {
  orv::flmc::IndexedPicture p;
  p.width = width;
  p.height = height;
  p.pixels = pixels;
  for (int i = 0; i < 256; ++i) {
    p.palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i / 2)};
  }
  const auto written = orv::flmc::write_picture_png(temp_.at(name), p);
  EXPECT_TRUE(written) << (written ? "" : written.error());
  return temp_.at(name);
}

// A failed compile is recorded without stopping the test and yields an empty film, which
// commands() turns into an empty list instead of reading past its end.
Bytes FilmTest::compile(const std::string& script, const std::string& name) const {
  const auto film = orv::flmc::compile_script(script, temp_.at(name));
  EXPECT_TRUE(film) << (film ? "" : film.error());
  return film ? *film : Bytes{};
}

std::string FilmTest::compile_error(const std::string& script) const {
  const auto film = orv::flmc::compile_script(script, temp_.at("film.txt"));
  return film ? "" : film.error();
}

Bytes commands(const Bytes& film) {
  return film.size() < 43 ? Bytes{} : Bytes(film.begin() + 43, film.end());
}

Bytes varied_pixels(int width, int height) {
  Bytes pixels(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (i < 300) {
      pixels[i] = 7;  // a run past 255 and past 127
    } else if (i < 340) {
      pixels[i] = static_cast<std::uint8_t>(0x7E + i % 5);  // 0x7E..0x82 one by one: literals and not
    } else {
      // Blocks of nine: one of colour 200, then two whose pixels change one by one, so short runs
      // alternate with single pixels.
      pixels[i] = static_cast<std::uint8_t>((i / 9) % 3 == 0 ? 200 : i % 251);
    }
  }
  return pixels;
}

}  // namespace orv::testing::flmc
