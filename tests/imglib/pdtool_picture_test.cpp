// pdtool picture info|convert, end to end.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "support/pdtool_runner.h"

namespace orv::imglib::test {
namespace {

using orv::testing::run_command;
using orv::testing::run_pdtool;
using orv::testing::ToolRun;

// Each test gets a new folder holding three pictures and the pixels expected from them. For
// pic.gif and true.bmp those come from decoding the same bytes in this process, so the tool is
// compared with the library; for wide.gif they are worked out from the colour formula without the
// decoder.
class PdtoolPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    GifSpec spec;
    spec.width = 5;
    spec.height = 3;
    // Steps of 17 give 15 distinct indexes, 0 to 238, so a swapped or shifted pixel changes the
    // result.
    for (int i = 0; i < 15; ++i) spec.pixels.push_back(static_cast<std::uint8_t>(i * 17));
    write_file(dir_ / "pic.gif", make_gif(spec));
    expected_ = shown(decode(make_gif(spec)));
    // 3 x 2 at 24 bits, distinct bytes in every channel, rows padded to 12 bytes.
    ByteWriter bmp;
    // The pixels start at byte 54, after the 14-byte file header and the 40-byte info header, and
    // take 2 rows of 12 bytes.
    bmp.text("BM").u32(54 + 24).u32(0).u32(54).u32(40).u32(3).u32(2).u16(1).u16(24);
    bmp.u32(0).u32(24).u32(0).u32(0).u32(0).u32(0);
    for (unsigned row = 0; row < 2; ++row) {
      // Row 0 holds 1 to 81 and row 1 holds 101 to 181. The height is positive, so row 0 of the
      // file is the bottom row of the picture.
      for (unsigned i = 0; i < 9; ++i) bmp.u8(row * 100 + i * 10 + 1);
      bmp.fill(3, 0);
    }
    write_file(dir_ / "true.bmp", bmp.bytes);
    expected_true_ = shown(decode(bmp.bytes));
    // Wide enough for the rows of colour-table pictures to be converted through packed colours.
    GifSpec wide;
    wide.width = 300;
    wide.height = 2;
    for (int i = 0; i < 600; ++i) wide.pixels.push_back(static_cast<std::uint8_t>(i * 7));
    write_file(dir_ / "wide.gif", make_gif(wide));
    expected_wide_ = {300, 2, {}};
    // Repeats the colour table that make_gif writes: index 10 shows as red 73, green 10, blue 245.
    // A change to that table has to be made here too.
    for (std::uint8_t p : wide.pixels) expected_wide_.rgb.insert(expected_wide_.rgb.end(), {gif_red(p), p, std::uint8_t(255 - p)});
  }
  TempDir dir_;
  Rgb expected_;
  Rgb expected_true_;
  Rgb expected_wide_;
};

TEST_F(PdtoolPicture, InfoNamesReaderSizeBitsAndColours) {
  const ToolRun info = run_pdtool("picture info " + (dir_ / "pic.gif").string());
  EXPECT_EQ(info.status, 0);
  EXPECT_EQ(info.out, "reader: GIF\nsize: 5 x 3\nbits: 8\ncolours: 256\n");
}

// An independent program reads back what pdtool wrote, so a mistake shared by pdtool's writers and
// the library's readers cannot hide.
TEST_F(PdtoolPicture, ConvertWritesEachFormatFromColourTablesAndTrueColour) {
  // have_program has already marked the test as failed when it returns false, so leaving here does
  // not pass silently.
  if (!have_program("convert-im6.q16")) return;
  for (const auto& [in, expected] : {std::pair{"pic.gif", &expected_}, std::pair{"true.bmp", &expected_true_},
                                     std::pair{"wide.gif", &expected_wide_}}) {
    for (const char* ext : {"ppm", "png", "bmp"}) {
      SCOPED_TRACE(std::string(in) + " to " + ext);
      const auto out = dir_ / (std::string("out.") + ext);
      // The output names are reused for each input. Stopping at the first failure keeps a file
      // left by the previous picture from being compared.
      ASSERT_EQ(run_pdtool("picture convert " + (dir_ / in).string() + " " + out.string()).status, 0);
      const auto back = dir_ / (std::string("back_") + ext + ".ppm");
      // The depth is forced to 8 bits because read_ppm accepts only a maxval of 255 and returns an
      // empty picture otherwise.
      ASSERT_EQ(run("convert-im6.q16 " + out.string() + " -depth 8 ppm:" + back.string()), 0);
      EXPECT_EQ(read_ppm(back), *expected);
    }
  }
}

TEST_F(PdtoolPicture, ConvertToStandardOutput) {
  const std::string command = std::string(ORVANE_BIN_DIR) + "/pdtool picture convert " + (dir_ / "pic.gif").string();
  // The shell sends standard output to a file, so any stray text printed there would end up in the
  // picture and spoil the comparison. No format is named here, and the result must be a PPM.
  const ToolRun ppm = run_command(command + " - > " + (dir_ / "out.ppm").string());
  EXPECT_EQ(ppm.status, 0);
  EXPECT_EQ(read_ppm(dir_ / "out.ppm"), expected_);
  const ToolRun bmp = run_command(command + " - --format bmp > " + (dir_ / "out.bmp").string());
  EXPECT_EQ(bmp.status, 0);
  // Naming "BMP" also checks which reader accepted the file, not just that its pixels match.
  EXPECT_EQ(shown(decode(read_file(dir_ / "out.bmp"), ReadResult::ok, "BMP")), expected_);
}

TEST_F(PdtoolPicture, ErrorsGiveTheReadersMessage) {
  write_file(dir_ / "noise.bin", ByteVec(300, 0x11));
  GifSpec control;
  control.pixels = {1};
  // The same kind of extension block that makes the GIF reader decline a file, so the message must
  // name both the reader and the feature.
  control.before_image = ByteWriter().raw({0x21, 0xF9, 4, 1, 0, 0, 0, 0}).bytes;
  write_file(dir_ / "control.gif", make_gif(control));
  std::filesystem::create_directory(dir_ / "folder.gif");
  struct Case {
    std::string args;
    std::string message;
    // 1 is expected when the input cannot be read, 2 when the arguments themselves are refused.
    int status = 1;
  };
  const Case cases[] = {
      {"info " + (dir_ / "noise.bin").string(), "This image file has an unknown file format."},
      {"convert " + (dir_ / "missing.tga").string() + " x.png", "missing.tga: No such file or directory"},
      {"convert " + (dir_ / "pic.gif").string() + " " + (dir_ / "out.jpg").string(), "use .png, .bmp or .ppm", 2},
      {"convert " + (dir_ / "pic.gif").string() + " - --format gif", "--format takes png, bmp or ppm", 2},
      {"info " + (dir_ / "control.gif").string(),
       "control.gif: This image file has an unknown file format. (the GIF reader does not read a graphic control "
       "extension ahead of the image)"},
      // Once read whole into memory: a folder's size made that abort.
      {"info " + (dir_ / "folder.gif").string(), (dir_ / "folder.gif").string() + ": is a directory"},
      {"convert " + (dir_ / "folder.gif").string() + " " + (dir_ / "out.ppm").string(),
       (dir_ / "folder.gif").string() + ": is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun result = run_pdtool("picture " + c.args);
    EXPECT_EQ(result.status, c.status);
    // The message only has to occur somewhere in the output, so a case can leave out the temporary
    // folder's path, as the one for missing.tga does.
    EXPECT_NE(result.out.find(c.message), std::string::npos) << result.out;
  }
}

}  // namespace
}  // namespace orv::imglib::test
