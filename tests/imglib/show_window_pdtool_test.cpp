// pdtool picture shot, end to end: the client area of a headless picture window as PNG.
#include <platform/gdi_surface.h>

#include "show_window_fixture.h"
#include "support/pdtool_runner.h"

namespace orv::imglib::test {
namespace {

using orv::testing::run_pdtool;
using orv::testing::ToolRun;

// Checks the PNG that pdtool writes for a picture window against one the test draws itself. A test
// writes its input into temp_, has run_pdtool start the program, then looks at the exit status and
// the printed text. After a successful shot, read_png loads the output and it must equal what
// draw_scaled produces. Refused runs must leave no PNG.
class PdtoolPictureShot : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = temp_.at(name);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before pdtool opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  static Image read_png(const std::string& path) {
    const auto surface = gdi::read_png(path);
    // An unreadable PNG gives a default Image and no failure here; the caller's comparison has to
    // notice it.
    if (!surface) return {};
    Image image(surface->width(), surface->height());
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) image.at(x, y) = surface->at(x, y);
    }
    return image;
  }
  orv::testing::TempDir temp_;
};

TEST_F(PdtoolPictureShot, WritesTheClientAreaWithTheOptionsApplied) {
  const Image picture = test_picture(7, 4);
  const std::string file = write("p.bmp", bmp24(picture));
  struct Case {
    const char* options;
    int client_w, client_h;
    int x, y, w, h;  // where the picture lands, as in the window tests
  };
  // Under 0, 4 and 64 the picture is centred, an odd pixel going right or below: (20 - 7) / 2 = 6
  // and (9 - 4) / 2 = 2. Under 18 the height follows from the width: 30 * 4 / 7 = 17.
  const Case cases[] = {
      {"0", 20, 9, 6, 2, 7, 4},
      {"4", 20, 9, 3, 0, 14, 8},
      {"18", 30, 30, 0, 0, 30, 17},  // stretched with the aspect kept
      {"64", 11, 6, 2, 1, 7, 4},     // the pop-up has no frame; the client area is still 11 x 6
      {"5", 20, 9, 0, 0, 14, 8},     // fitted to the zoomed picture: 14 x 8, whatever was asked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const std::string out = temp_.at(std::string("shot") + c.options + ".png");
    const ToolRun run = run_pdtool("picture shot " + file + " " + out + " --options " + c.options + " --client " +
                                   std::to_string(c.client_w) + "x" + std::to_string(c.client_h));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "");
    const Image shot = read_png(out);
    const bool fitted = std::string(c.options) == "5";
    Image wanted(fitted ? c.w : c.client_w, fitted ? c.h : c.client_h);
    draw_scaled(wanted, picture, c.x, c.y, c.w, c.h);
    EXPECT_EQ(difference(shot, wanted), "");
  }
}

TEST_F(PdtoolPictureShot, ReportsUnreadablePicturesAndBadArguments) {
  const std::string noise = write("noise.bmp", std::vector<std::uint8_t>(64, 0x42));
  const std::string good = write("good.bmp", bmp24(test_picture(2, 2)));
  const std::string out = temp_.at("out.png");
  struct Case {
    std::string arguments;
    int status;
    std::string output;  // the start of what it prints
  };
  // Status 1 stands for a picture that cannot be read, 2 for wrong arguments.
  const Case cases[] = {
      {"picture shot " + noise + " " + out, 1, "pdtool: " + noise + ": This image file has an unknown file format."},
      {"picture shot " + temp_.at("none.bmp") + " " + out, 1, "pdtool: " + temp_.at("none.bmp") + ": "},
      {"picture shot " + good + " " + out + " --client 0x10", 2, "pdtool: --client takes WIDTHxHEIGHT"},
      {"picture shot " + good + " " + out + " --client 10x", 2, "pdtool: --client takes WIDTHxHEIGHT"},
      {"picture shot " + good + " " + out + " --options 128", 2, "pdtool: option --options takes 0..127"},
      {"picture shot " + good, 2, "pdtool: expected a picture FILE and OUT.png"},
      {"picture show", 2, "pdtool: expected one picture FILE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = run_pdtool(c.arguments);
    EXPECT_EQ(run.status, c.status);
    // substr accepts a length beyond the end, so output that is too short fails the comparison
    // without throwing.
    EXPECT_EQ(run.out.substr(0, c.output.size()), c.output) << run.out;
  }
  // The first five cases name this file, and nothing else writes it, so it exists only if a
  // refused run created it.
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace orv::imglib::test
