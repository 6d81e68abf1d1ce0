// `pdtool picture show` in a real X server (Xvfb): the picture appears in its window, fitted to
// it, in its palette's colours, and Escape closes the window and ends pdtool.
#include <platform/gdi_surface.h>

#include <optional>

#include "show_window_fixture.h"
#include "support/pdtool_runner.h"

namespace orv::imglib::test {
namespace {

// The top-left corner of the first place where `picture` appears whole on `screen`.
std::optional<POINT> find(const gdi::Surface& screen, const Image& picture) {
  for (int y = 0; y + picture.height <= screen.height(); ++y) {
    for (int x = 0; x + picture.width <= screen.width(); ++x) {
      if (screen.at(x, y) != picture.at(0, 0)) continue;
      bool whole = true;
      for (int py = 0; py < picture.height && whole; ++py) {
        for (int px = 0; px < picture.width && whole; ++px) whole = screen.at(x + px, y + py) == picture.at(px, py);
      }
      if (whole) return POINT{x, y};
    }
  }
  return std::nullopt;
}

TEST(ShowWindowOnX, APalettePictureShowsFittedAndEscapeClosesIt) {
  if (!orv::testing::have_program("xvfb-run") || !orv::testing::have_program("xdotool") || !orv::testing::have_program("import")) {
    GTEST_SKIP() << "xvfb-run, xdotool or ImageMagick's import is not installed";
  }
  orv::testing::TempDir dir;
  std::vector<std::uint32_t> palette(256);
  for (int i = 0; i < 256; ++i) {
    palette[static_cast<std::size_t>(i)] = gdi::xrgb(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                                     static_cast<std::uint8_t>(90 + i / 2));
  }
  auto index = [](int x, int y) { return (x * 3 + y * 5) % 256; };
  const std::string file = dir.at("palette-picture.bmp");
  const auto bytes = bmp8(64, 48, palette, index);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  Image picture(64, 48);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) picture.at(x, y) = palette[static_cast<std::size_t>(index(x, y))];
  }

  // X tests run one at a time (the lock) and each looks for a free display from a number of its
  // own: two "xvfb-run -a" started at once can take the same display, and journeys on a machine
  // loaded by parallel tests lose events.
  const auto run = orv::testing::run_command(
      "ASAN_OPTIONS=detect_leaks=0 flock /tmp/orvane-xvfb.lock timeout 90 xvfb-run -a -n 130 -s '-screen 0 800x600x24' sh '" +
      std::string(ORVANE_SHOW_WINDOW_DRIVER) + "' '" + std::string(ORVANE_BIN_DIR) + "/pdtool' '" + file + "' '" +
      dir.path() + "' 2>&1");
  std::ifstream errors(dir.at("stderr.txt"));
  const std::string pdtool_errors((std::istreambuf_iterator<char>(errors)), std::istreambuf_iterator<char>());
  ASSERT_EQ(run.status, 0) << run.out << pdtool_errors;

  const std::optional<gdi::Surface> screen = gdi::read_png(dir.at("screen.png"));
  ASSERT_TRUE(screen.has_value());
  const auto at = find(*screen, picture);
  ASSERT_TRUE(at.has_value()) << "the picture is not on the X screen";
  // Fitted: the client area is the picture, so the frame (a black line, then its grey) is right
  // beside it where an unfitted window would show more of its black client area.
  EXPECT_NE(screen->at(at->x + 64 + 2, at->y + 5), gdi::xrgb(0, 0, 0));
  EXPECT_NE(screen->at(at->x + 5, at->y + 48 + 2), gdi::xrgb(0, 0, 0));
}

}  // namespace
}  // namespace orv::imglib::test
