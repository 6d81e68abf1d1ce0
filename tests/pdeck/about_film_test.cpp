// The About box plays its film from PDECK's resources in a play window centred in frame 105.
#include <gtest/gtest.h>
#include <platform/gdi_surface.h>

#include <set>
#include <sstream>
#include <string>

#include "support/pdtool_runner.h"
#include "support/temp_dir.h"

namespace orv::testing {
namespace {

TEST(PdeckAboutFilm, TheAboutBoxShowsItsFilmInItsFrame) {
  TempDir dir;
  dir.write("script.txt",
            "boxes boxes.txt\n"
            "menu 905\n"
            "wait 1000\n"
            "windows about.txt\n"
            "screenshot about.png\n"
            "key Escape\n"
            "quit\n");
  const ToolRun r = run_command("cd '" + dir.path() + "' && ORVANE_WINDOWS_DIR='" + dir.path() + "' ORVANE_MIDI_OUT='log:" +
                                dir.at("midi.log") + "' '" +
                                std::string(ORVANE_BIN_DIR) + "/pdeck' --headless --manual-clock --script script.txt 2>&1");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(dir.read("boxes.txt").value_or(""), "");
  // Frame 105 spans 324,303-696,473 on the screen: the 320 x 160 area sits in its middle.
  const std::string tree = dir.read("about.txt").value_or("");
  EXPECT_NE(tree.find("Orv_PlayWindow 0 \"\" 350,308-670,468 visible,enabled"), std::string::npos) << tree;
  const auto shot = gdi::read_png(dir.at("about.png"));
  ASSERT_TRUE(shot.has_value());
  // A second into the film its title has faded in: its blue gradient's second row (entry 111 of
  // the film's palette, 5,15,47 in the film's 6 bits), and many colours.
  EXPECT_EQ(shot->at(355, 309), gdi::xrgb(20, 60, 188));
  std::set<std::uint32_t> colours;
  for (int y = 308; y < 468; ++y) {
    for (int x = 350; x < 670; ++x) colours.insert(shot->at(x, y));
  }
  EXPECT_GT(colours.size(), 20u);
  // The film's song played: note-ons on the MIDI output while the box was open.
  std::istringstream log(dir.read("midi.log").value_or(""));
  int note_ons = 0;
  std::string ms, bytes;
  while (log >> ms >> bytes) note_ons += bytes.size() == 6 && bytes[0] == '9' && bytes.substr(4) != "00";
  EXPECT_GT(note_ons, 0);
}

}  // namespace
}  // namespace orv::testing
