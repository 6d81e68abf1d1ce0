#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/pdtool_runner.h"
#include "support/temp_dir.h"

namespace {

using orv::testing::run_pdtool;

bool is_png(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char magic[8] = {};
  in.read(magic, sizeof magic);
  return in.gcount() == 8 && std::string(magic + 1, 3) == "PNG";
}

TEST(PdtoolHelp, ShowsAFileInTheViewerAndWritesItsPicture) {
  orv::testing::TempDir dir;
  const std::string file = dir.write("a.hlp", ".topic 3 Three\nText.\n");
  const auto shot = run_pdtool("help '" + file + "' --context 3 --screenshot '" + dir.at("a.png") + "'");
  EXPECT_EQ(shot.status, 0) << shot.out;
  EXPECT_TRUE(is_png(dir.at("a.png")));

  // The viewer's own messages become pdtool's error for a file it cannot show.
  const std::string bad = dir.write("bad.hlp", "no topic here\n");
  const auto refused = run_pdtool("help '" + bad + "' --screenshot '" + dir.at("b.png") + "'");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find(bad + " is not a Help file (line 1: text before the first .topic)."), std::string::npos)
      << refused.out;
  EXPECT_EQ(run_pdtool("help '" + file + "' --context 3 --search x").status, 2);
}

TEST(PdtoolHelpOnX, TabAndEnterFollowAJumpAndEscapeEndsPdtool) {
  if (!ORVANE_TEST_HAS_SDL2) GTEST_SKIP() << "this build has no SDL2 backend";
  if (!orv::testing::have_program("xvfb-run") || !orv::testing::have_program("xdotool") || !orv::testing::have_program("import")) GTEST_SKIP() << "xvfb-run, xdotool or import missing";
  orv::testing::TempDir dir;
  const std::string file = dir.write("deck.hlp",
                                     ".title Deck Help\n.contents 1\n.topic 1 Contents\n= What is here\n"
                                     "Read about {Playing Songs|20} or {Pictures|30}.\n"
                                     ".topic 20 Playing Songs\nPress Play to start a song. See also {Contents|1}.\n"
                                     ".topic 30 Pictures\nA picture.\n");
  // X tests run one at a time (the lock) and each looks for a free display from a number of its
  // own: two "xvfb-run -a" started at once can take the same display, and journeys on a machine
  // loaded by parallel tests lose events.
  const auto run = orv::testing::run_command(
      "ASAN_OPTIONS=detect_leaks=0 flock /tmp/orvane-xvfb.lock timeout 240 xvfb-run -a -n 120 -s '-screen 0 1024x768x24' sh '" ORVANE_HELP_DRIVER "' '" +
      std::string(ORVANE_BIN_DIR) + "/pdtool' '" + file + "' '" + dir.path() + "' 2>&1");
  EXPECT_EQ(run.status, 0) << run.out << dir.read("stderr.txt").value_or("");
  EXPECT_TRUE(is_png(dir.at("screen.png")));
}

}  // namespace
