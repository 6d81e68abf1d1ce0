// The pdeck program itself, driven by a session script headless and by xdotool in a real X server:
// start, the right-button popup, the About box, the end with the configuration written.
#include <gtest/gtest.h>
#include <platform/gdi_surface.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/pdtool_runner.h"
#include "support/temp_dir.h"

namespace orv::testing {
namespace {

const std::string kPdeck = std::string(ORVANE_BIN_DIR) + "/pdeck";

bool has_line_with(const std::string& text, const std::string& part) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

TEST(PdeckSession, StartPopupAboutAndEndHeadless) {
  TempDir dir;
  dir.write("script.txt",
            "windows start.txt\n"
            "click 60 80 right\n"
            "key Down\n"
            "key Right\n"
            "screenshot popup.png\n"
            "key Escape\n"
            "key Escape\n"
            "menu 905\n"
            "windows about.txt\n"
            "key Escape\n"
            "quit\n");
  const ToolRun r = run_command("cd '" + dir.path() + "' && ORVANE_WINDOWS_DIR='" + dir.path() + "' '" + kPdeck +
                                "' --headless --manual-clock --script script.txt 2>&1");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string start = dir.read("start.txt").value_or("");
  EXPECT_TRUE(has_line_with(start, "Orv_MediaWindow 0 \"Orvane PlayDeck Light\" 0,0-318,239 visible,enabled,focus,active"))
      << start;
  EXPECT_TRUE(has_line_with(start, "  0x10015 BorBtn 210 \"\" 218,193-303,215 visible,enabled")) << start;
  EXPECT_TRUE(has_line_with(dir.read("about.txt").value_or(""), "\"About Orvane PlayDeck\""));
  // The popup opened where the right button went down, File highlighted and its menu open.
  std::optional<gdi::Surface> shot = gdi::read_png(dir.at("popup.png"));
  ASSERT_TRUE(shot.has_value());
  EXPECT_EQ(shot->at(66, 91), gdi::xrgb(0, 0, 128));   // the highlighted File row
  EXPECT_EQ(shot->at(300, 120), gdi::xrgb(255, 255, 255));  // the File menu's face
  EXPECT_TRUE(has_line_with(dir.read("pdeck.ini").value_or(""), "SHOWCMD=NORMAL"));
}

TEST(PdeckOnX, RightClickPopupAboutAndPowerDrivenByXdotool) {
  if (!have_program("xvfb-run") || !have_program("xdotool")) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
  TempDir dir;
  const ToolRun r = run_command("ASAN_OPTIONS=detect_leaks=0 flock /tmp/orvane-xvfb.lock timeout 240 xvfb-run -a -n 130 -s '-screen 0 1024x768x24' sh '" +
                                std::string(ORVANE_PDECK_DRIVER) + "' '" + kPdeck + "' '" + dir.path() + "' 2>&1");
  ASSERT_EQ(r.status, 0) << r.out << dir.read("stderr.txt").value_or("");
  const std::string ini = dir.read("pdeck.ini").value_or("");
  EXPECT_TRUE(has_line_with(ini, "[WINDOW]")) << ini;
  EXPECT_TRUE(has_line_with(ini, "PICTURETIME=1000")) << ini;
  if (const char* keep = std::getenv("PDECK_SCREENSHOT_DIR")) {
    std::system(("cp '" + dir.at("about.png") + "' '" + keep + "/x_about.png' 2>/dev/null").c_str());
  }
}

}  // namespace
}  // namespace orv::testing
