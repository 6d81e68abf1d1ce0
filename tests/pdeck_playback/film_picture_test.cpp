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

// Width of the window on `line` ("... L,T-R,B state").
int width_of(const std::string& line) {
  const std::size_t dash = line.rfind('-');
  const std::size_t comma = line.rfind(',', dash);
  const std::size_t space = line.rfind(' ', comma);
  const std::size_t right_comma = line.find(',', dash);
  if (dash == std::string::npos || comma == std::string::npos || space == std::string::npos) return -1;
  return std::stoi(line.substr(dash + 1, right_comma - dash - 1)) - std::stoi(line.substr(space + 1, comma - space - 1));
}

TEST(PdeckFilmAndPicture, ChangedFilmOptionsReopenTheOpenFilm) {
  TempDir dir;
  const std::string film = dir.write("FILM.FLC", flic_bytes(20, 100));
  const ToolRun r = run_pdeck(dir,
                              "wait 1000\nwindows before.txt\n"
                              "menu 122\nclick-item 102\nclick-item 1\n"  // zoom by 2 on
                              "wait 1000\nwindows after.txt\nquit\n",
                              film);
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string before = window_line(dir.read("before.txt").value_or(""), "Orv_MainPlayWindow");
  const std::string after = window_line(dir.read("after.txt").value_or(""), "Orv_MainPlayWindow");
  ASSERT_NE(before, "");
  ASSERT_NE(after, "") << "the film is open again after the settings' OK";
  EXPECT_NE(handle_of(after), handle_of(before)) << "a new play window with the new options";
  EXPECT_GT(width_of(after), width_of(before)) << before << "\n" << after;
  // The default 81 with FO_ZOOM2 (4) is kept for the next start.
  EXPECT_TRUE(has_line_with(dir.read("pdeck.ini").value_or(""), "ANIMATIONMODE=85"));
}

}  // namespace
}  // namespace orv::testing::playback
