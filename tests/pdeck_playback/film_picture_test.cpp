// Films and pictures open in their libraries' windows; the Open dialog names them; a picture
// after a picture keeps its window.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "media_files.h"

namespace orv::testing::playback {
namespace {

// The handle and rectangle of the first top-level window of `cls`, or empty.
std::string window_of(const std::string& tree, const std::string& cls) {
  const std::regex line("^(0x[0-9a-f]+) " + cls + R"re( 0 "[^"]*" (\S+))re");
  std::smatch m;
  std::istringstream in(tree);
  for (std::string l; std::getline(in, l);) {
    if (std::regex_search(l, m, line)) return m[1].str() + " " + m[2].str();
  }
  return {};
}

TEST(PdeckFilmAndPicture, AFilmPlaysInAPlayWindowThenPicturesShareAShowWindow) {
  TempDir dir;
  const std::string film = dir.write("FILM.FLC", flic_bytes(20, 100));
  const std::string first = dir.write("ONE.BMP", bmp_bytes(40, 30));
  const std::string second = dir.write("TWO.BMP", bmp_bytes(60, 20));
  const ToolRun r = run_pdeck(dir,
                              "wait 1000\nwindows opened.txt\n"
                              "key F5\nwait 1000\nwindows playing.txt\n"
                              "wait 1500\nwindows ended.txt\n"
                              "key F3\ntype " + dos(first) + "\nkey Return\nwindows first.txt\n"
                              "key F3\ntype " + dos(second) + "\nkey Return\nwindows second.txt\n"
                              "quit\n",
                              film);
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string opened = dir.read("opened.txt").value_or("");
  EXPECT_TRUE(has_line_with(opened, "Orv_MediaWindow 0 \"FILM.FLC\"")) << opened;
  EXPECT_NE(window_of(opened, "Orv_MainPlayWindow"), "") << opened;
  EXPECT_EQ(panel(opened), "00:00 01|00:02 01");  // 20 frames of 100 ms, not started
  EXPECT_EQ(panel(dir.read("playing.txt").value_or("")), "00:00 01|00:01 01");  // 900 ms at the poll
  // The time played stops at the last frame's start.
  EXPECT_EQ(panel(dir.read("ended.txt").value_or("")), "00:01 01|00:00 01");

  const std::string one = dir.read("first.txt").value_or("");
  // The dialog's name field takes names in lower case; the picture window has the focus.
  EXPECT_TRUE(has_line_with(one, "Orv_MediaWindow 0 \"one.bmp\"")) << one;
  EXPECT_EQ(window_of(one, "Orv_MainPlayWindow"), "") << one;
  const std::string shown = window_of(one, "Orv_ShowWindow");
  ASSERT_NE(shown, "") << one;
  EXPECT_TRUE(std::regex_search(one, std::regex("Orv_ShowWindow 0 [^\n]* visible,enabled,focus,active\n"))) << one;
  const std::string two = dir.read("second.txt").value_or("");
  EXPECT_TRUE(has_line_with(two, "Orv_MediaWindow 0 \"two.bmp\"")) << two;
  EXPECT_EQ(window_of(two, "Orv_ShowWindow").substr(0, shown.find(' ')), shown.substr(0, shown.find(' ')))
      << "the same window shows the next picture";
}

}  // namespace
}  // namespace orv::testing::playback
