// Films and pictures open in their libraries' windows; the Open dialog names them; a picture
// after a picture keeps its window.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "media_files.h"

namespace orv::testing::playback {
namespace {

// The line of the first top-level window of class `cls`, or empty.
std::string window_line(const std::string& tree, const std::string& cls) {
  std::istringstream in(tree);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("0x", 0) == 0 && line.find(" " + cls + " 0 ") != std::string::npos) return line;
  }
  return {};
}
std::string handle_of(const std::string& line) { return line.substr(0, line.find(' ')); }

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
  EXPECT_NE(window_line(opened, "Orv_MainPlayWindow"), "") << opened;
  EXPECT_EQ(panel(opened), "00:00 01|00:02 01");  // 20 frames of 100 ms, not started
  EXPECT_EQ(panel(dir.read("playing.txt").value_or("")), "00:00 01|00:01 01");  // 900 ms at the poll
  // The time played stops at the last frame's start.
  EXPECT_EQ(panel(dir.read("ended.txt").value_or("")), "00:01 01|00:00 01");

  const std::string one = dir.read("first.txt").value_or("");
  // The dialog's name field takes names in lower case; the picture window has the focus.
  EXPECT_TRUE(has_line_with(one, "Orv_MediaWindow 0 \"one.bmp\"")) << one;
  EXPECT_EQ(window_line(one, "Orv_MainPlayWindow"), "") << one;
  const std::string shown = window_line(one, "Orv_ShowWindow");
  ASSERT_NE(shown, "") << one;
  EXPECT_TRUE(shown.ends_with(" visible,enabled,focus,active")) << shown;
  const std::string two = dir.read("second.txt").value_or("");
  EXPECT_TRUE(has_line_with(two, "Orv_MediaWindow 0 \"two.bmp\"")) << two;
  EXPECT_EQ(handle_of(window_line(two, "Orv_ShowWindow")), handle_of(shown)) << "the same window shows the next picture";
}

}  // namespace
}  // namespace orv::testing::playback
