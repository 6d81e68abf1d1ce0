// The films the build makes: the About box's and the demo film. Each is an FLM film of its
// area's size whose every command the script language says in its own words.
#include <fstream>
#include <iterator>

#include "decompiler.h"
#include "film_fixture.h"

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

}  // namespace
}  // namespace orv::testing::flmc
