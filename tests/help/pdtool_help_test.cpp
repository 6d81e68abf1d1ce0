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

}  // namespace
