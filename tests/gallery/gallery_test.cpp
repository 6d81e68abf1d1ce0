// The gallery program as a user runs it: headless with a screenshot, and in a real X server
// (Xvfb) driven by xdotool.
#include <gtest/gtest.h>
#include <platform/gdi_surface.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/pdtool_runner.h"
#include "support/temp_dir.h"

namespace orv::testing {
namespace {

const std::string kGallery = std::string(ORVANE_BIN_DIR) + "/gallery";

struct Outcome {
  int status = -1;
  std::vector<std::string> lines;
};

Outcome run(const std::string& command) {
  Outcome r;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return r;
  std::array<char, 512> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), p) != nullptr) {
    std::string line = buffer.data();
    if (!line.empty() && line.back() == '\n') line.pop_back();
    r.lines.push_back(line);
  }
  r.status = pclose(p);
  return r;
}

std::vector<std::string> read_lines(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// "where: NAME X Y" lines: points relative to the main window.
std::map<std::string, POINT> layout(const std::vector<std::string>& lines) {
  std::map<std::string, POINT> at;
  for (const std::string& l : lines) {
    if (l.rfind("where: ", 0) != 0) continue;
    std::istringstream in(l.substr(7));
    std::string name;
    POINT p{};
    in >> name >> p.x >> p.y;
    at[name] = p;
  }
  return at;
}

std::vector<std::string> events(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines) {
    if (l.rfind("where: ", 0) != 0) out.push_back(l);
  }
  return out;
}

// The main window opens at this screen point.
constexpr POINT kMainOrigin{16, 16};

struct Probe {
  const char* what;
  POINT at;  // screen
  std::uint32_t colour;
};

// The canvas: palette swatches through DIB_PAL_COLORS, then the same four quadrants (red,
// green / blue, yellow) as 8-, 16- and 24-bit DIBs, stretched from 8 x 8 to 64 x 48.
std::vector<Probe> canvas_probes(POINT canvas_centre) {
  // The canvas is 436 x 236 with a one-pixel border; its client origin from its centre.
  const int cx = canvas_centre.x - 218 + 1;
  const int cy = canvas_centre.y - 118 + 1;
  std::vector<Probe> p{
      {"palette entry 0", {cx + 14, cy + 30}, gdi::xrgb(255, 0, 0)},
      {"palette entry 30", {cx + 8 + 14 * 12 + 6, cy + 42}, gdi::xrgb(0, 0, 0)},
  };
  const std::array<std::pair<const char*, int>, 3> dibs{{{"8-bit", 8}, {"16-bit", 80}, {"24-bit", 152}}};
  for (const auto& [name, left] : dibs) {
    p.push_back({name, {cx + left + 10, cy + 80}, gdi::xrgb(255, 0, 0)});
    p.push_back({name, {cx + left + 54, cy + 80}, gdi::xrgb(0, 255, 0)});
    p.push_back({name, {cx + left + 10, cy + 120}, gdi::xrgb(0, 0, 255)});
    p.push_back({name, {cx + left + 54, cy + 120}, gdi::xrgb(255, 255, 0)});
  }
  return p;
}

void expect_probes(const gdi::Surface& s, const std::vector<Probe>& probes) {
  for (const Probe& p : probes) {
    EXPECT_EQ(s.at(p.at.x, p.at.y), p.colour) << p.what << " at " << p.at.x << "," << p.at.y;
  }
}

POINT on_screen(POINT origin, POINT relative) { return POINT{origin.x + relative.x, origin.y + relative.y}; }

TEST(GalleryHeadless, ScreenshotShowsTheWindowDialogAndDrawing) {
  TempDir dir;
  const std::string png = dir.path() + "/gallery.png";
  Outcome r = run(kGallery + " --headless --print-layout --screenshot '" + png + "' 2>&1");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(events(r.lines), (std::vector<std::string>{"dialog: shown"}));
  std::optional<gdi::Surface> s = gdi::read_png(png);
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->width(), 1024);
  EXPECT_EQ(s->height(), 768);

  auto at = layout(r.lines);
  ASSERT_TRUE(at.count("Button1") && at.count("Canvas"));
  const POINT button = on_screen(kMainOrigin, at["Button1"]);
  std::vector<Probe> probes{
      {"active caption, left of the title", {kMainOrigin.x + 40, kMainOrigin.y + 12}, gdi::xrgb(0, 0, 128)},
      {"Button1's face", {button.x - 40, button.y}, gdi::xrgb(192, 192, 192)},
      {"the desktop", {500, 700}, gdi::xrgb(0, 128, 128)},
      // The controls dialog stands to the right of the main window on the look's grey.
      {"dialog face", {960 - 30, 330}, gdi::xrgb(192, 192, 192)},
  };
  expect_probes(*s, probes);
  expect_probes(*s, canvas_probes(on_screen(kMainOrigin, at["Canvas"])));
}

TEST(GalleryHeadless, RejectsUnknownOptions) {
  Outcome r = run(kGallery + " --headless --no-such-option 2>&1");
  EXPECT_NE(r.status, 0);
  ASSERT_FALSE(r.lines.empty());
  EXPECT_EQ(r.lines[0], "gallery: unknown option --no-such-option");
}

TEST(GalleryOnX, DrivenByXdotoolAndSeenInTheXServersPicture) {
  if (!ORVANE_TEST_HAS_SDL2) GTEST_SKIP() << "this build has no SDL2 backend";
  if (!have_program("xvfb-run") || !have_program("xdotool") || !have_program("import") || !have_program("convert")) {
    GTEST_SKIP() << "xvfb-run, xdotool or ImageMagick is not installed";
  }
  if (std::string(ORVANE_WM_CLOSE).empty()) GTEST_SKIP() << "this build has no Xlib for wm_close";
  TempDir dir;
  const std::string out = dir.path();
  // X tests run one at a time (the lock) and each looks for a free display from a number of its
  // own: two "xvfb-run -a" started at once can take the same display, and journeys on a machine
  // loaded by parallel tests lose events.
  Outcome r = run("ASAN_OPTIONS=detect_leaks=0 flock /tmp/orvane-xvfb.lock timeout 240 xvfb-run -a -n 110 -s '-screen 0 1024x768x24' sh '" +
                  std::string(ORVANE_GALLERY_DRIVER) + "' '" + kGallery + "' '" + ORVANE_WM_CLOSE + "' '" +
                  out + "' 2>&1");
  const std::vector<std::string> lines = read_lines(out + "/events.txt");
  std::string transcript;
  for (const auto& l : r.lines) transcript += l + "\n";
  for (const auto& l : read_lines(out + "/stderr.txt")) transcript += l + "\n";
  for (const auto& l : read_lines(out + "/term-stderr.txt")) transcript += l + "\n";
  ASSERT_EQ(r.status, 0) << transcript;
  // One click on Button1 only: the one under the message box reached nothing, and the window
  // manager's close of the main window under it was refused.
  const std::vector<std::string> expected{
      "ready: Orvane Gallery", "clicked: Button1",      "messagebox: OK", "popup: Help",
      "menu: About Gallery...", "popup: Dialog",        "menu: Controls...", "dialog: shown",
      "dialog: cancel",        "dialog: ended Cancel",  "popup: File",    "menu: Exit",
      "closed: Orvane Gallery"};
  EXPECT_EQ(events(lines), expected) << transcript;
  // The gallery that SIGTERM ended closed its main window.
  EXPECT_EQ(events(read_lines(out + "/term-events.txt")),
            (std::vector<std::string>{"ready: Orvane Gallery", "closed: Orvane Gallery"}));

  // What the X server shows, not the platform's own picture of it.
  std::optional<gdi::Surface> s = gdi::read_png(out + "/xscreen.png");
  ASSERT_TRUE(s.has_value()) << "ImageMagick wrote no PNG";
  auto at = layout(lines);
  const POINT button = on_screen(kMainOrigin, at["Button1"]);
  expect_probes(*s, {{"Button1's face", {button.x - 40, button.y}, gdi::xrgb(192, 192, 192)}});
  expect_probes(*s, canvas_probes(on_screen(kMainOrigin, at["Canvas"])));

  // The label changed: its pixels differ from those of a fresh gallery's.
  const std::string fresh = out + "/fresh.png";
  ASSERT_EQ(run(kGallery + " --headless --screenshot '" + fresh + "' >/dev/null 2>&1").status, 0);
  std::optional<gdi::Surface> before = gdi::read_png(fresh);
  ASSERT_TRUE(before.has_value());
  const POINT label = on_screen(kMainOrigin, at["Label"]);
  int differing = 0;
  for (int y = label.y - 8; y < label.y + 8; ++y) {
    for (int x = label.x - 160; x < label.x + 160; ++x) differing += s->at(x, y) != before->at(x, y);
  }
  EXPECT_GT(differing, 50);
}

}  // namespace
}  // namespace orv::testing
