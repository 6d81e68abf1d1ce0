// The films the build makes: the About box's and the demo film. Each is an FLM film of its
// area's size whose every command the script language says in its own words.
#include <fstream>
#include <iterator>

#include "decompiler.h"
#include "film_fixture.h"
#include "support/pdtool_runner.h"

namespace orv::testing::flmc {
namespace {

class BuiltFilms : public FilmTest {};

TEST_F(BuiltFilms, AboutAndDemoFilmsAreWholeFilmsWithPicturesAndASong) {
  struct Row {
    std::string path;
    int width;
    int height;
  };
  const Row rows[] = {
      {std::string(ORVANE_FILMS_DIR) + "/ABOUT.FLM", 320, 160},
      {std::string(ORVANE_BIN_DIR) + "/DEMO.FLM", 320, 200},
  };
  for (const Row& row : rows) {
    std::ifstream in(row.path, std::ios::binary);
    const Bytes film((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(film.size(), 43u) << row.path;
    EXPECT_EQ(std::string(film.begin(), film.begin() + 6), "Z&QFLM") << row.path;
    EXPECT_EQ(film[6] | (film[7] << 8), row.width) << row.path;
    EXPECT_EQ(film[8] | (film[9] << 8), row.height) << row.path;
    const auto script = orv::flmc::decompile_film(film, temp_.at("back.txt"));
    ASSERT_TRUE(script) << script.error();
    for (const char* word : {"song file=", "picture", "wait ms=", "\nend\n"}) {
      EXPECT_NE(script->find(word), std::string::npos) << row.path << " has no " << word << "\n" << *script;
    }
    for (const char* word : {"data=", "raw ", "bytes "}) {
      EXPECT_EQ(script->find(word), std::string::npos) << row.path << " has " << word << "\n" << *script;
    }
  }
}

// A binary PPM (P6, maxval 255) as RGB bytes; empty when it is not one.
Bytes read_ppm(const std::string& path, int* width, int* height) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> *width >> *height >> maxval;
  in.get();
  if (magic != "P6" || maxval != 255) return {};
  Bytes rgb(static_cast<std::size_t>(*width) * *height * 3);
  in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  return in ? rgb : Bytes{};
}

TEST_F(BuiltFilms, TheDemoFilmShowsItsTitleAndEndsFadedOut) {
  const ToolRun run = run_pdtool("film frames '" + std::string(ORVANE_BIN_DIR) + "/DEMO.FLM' '" + temp_.at("f%d.ppm") +
                                 "' --step 1000 --until 20000");
  ASSERT_EQ(run.status, 0) << run.out;
  // A second in, the title has faded in: the picture through the film's palette (6 bits a value).
  const auto title = orv::flmc::read_picture_file(std::string(ORVANE_FILMS_DIR) + "/demo-title.png");
  ASSERT_TRUE(title) << title.error();
  Bytes expected;
  for (std::uint8_t p : title->pixels) {
    const orv::flmc::Rgb c = title->palette[p];
    expected.insert(expected.end(), {static_cast<std::uint8_t>(c.r & 0xFC), static_cast<std::uint8_t>(c.g & 0xFC),
                                     static_cast<std::uint8_t>(c.b & 0xFC)});
  }
  int w = 0, h = 0;
  EXPECT_EQ(read_ppm(temp_.at("f1.ppm"), &w, &h), expected);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 200);
  // By 20 s the film has faded out and ended: its last frame stays black.
  EXPECT_EQ(read_ppm(temp_.at("f20.ppm"), &w, &h), Bytes(320 * 200 * 3, 0));
}

}  // namespace
}  // namespace orv::testing::flmc
