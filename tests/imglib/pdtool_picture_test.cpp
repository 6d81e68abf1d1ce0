// pdtool picture info|convert, end to end.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "support/pdtool_runner.h"

namespace orv::img::test {
namespace {

using orv::testing::run_pdtool;
using orv::testing::ToolRun;

class PdtoolPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    GifSpec spec;
    spec.width = 5;
    spec.height = 3;
    for (int i = 0; i < 15; ++i) spec.pixels.push_back(static_cast<std::uint8_t>(i * 17));
    write_file(dir_ / "pic.gif", make_gif(spec));
    expected_ = shown(decode(make_gif(spec)));
  }
  TempDir dir_;
  Rgb expected_;
};

TEST_F(PdtoolPicture, InfoNamesReaderSizeBitsAndColours) {
  const ToolRun info = run_pdtool("picture info " + (dir_ / "pic.gif").string());
  EXPECT_EQ(info.status, 0);
  EXPECT_EQ(info.out, "reader: GIF\nsize: 5 x 3\nbits: 8\ncolours: 256\n");
}

TEST_F(PdtoolPicture, ConvertWritesEachFormatThroughTheColourTable) {
  if (!have_program("convert-im6.q16")) return;
  for (const char* ext : {"ppm", "png", "bmp"}) {
    SCOPED_TRACE(ext);
    const auto out = dir_ / (std::string("out.") + ext);
    ASSERT_EQ(run_pdtool("picture convert " + (dir_ / "pic.gif").string() + " " + out.string()).status, 0);
    const auto back = dir_ / (std::string("back_") + ext + ".ppm");
    ASSERT_EQ(run("convert-im6.q16 " + out.string() + " -depth 8 ppm:" + back.string()), 0);
    EXPECT_EQ(read_ppm(back), expected_);
  }
}

TEST_F(PdtoolPicture, ErrorsGiveTheReadersMessage) {
  write_file(dir_ / "noise.bin", ByteVec(300, 0x11));
  struct Case {
    std::string args;
    std::string message;
  };
  const Case cases[] = {
      {"info " + (dir_ / "noise.bin").string(), "This image file has an unknown file format."},
      {"convert " + (dir_ / "missing.tga").string() + " x.png", "missing.tga: No such file or directory"},
      {"convert " + (dir_ / "pic.gif").string() + " " + (dir_ / "out.jpg").string(), "use .png, .bmp or .ppm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun result = run_pdtool("picture " + c.args);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find(c.message), std::string::npos) << result.out;
  }
}

}  // namespace
}  // namespace orv::img::test
