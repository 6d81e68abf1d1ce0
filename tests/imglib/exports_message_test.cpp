// What PIC_READPICTURE shows when a picture cannot be read.
#include <gtest/gtest.h>
#include <imglib/imglib.h>
#include <platform/user.h>

#include "fixtures.h"
#include "support/message_box_capture.h"

namespace orv::imglib::test {
namespace {

TEST(PictureExports, FailuresBeepAndShowTheReadersMessage) {
  TempDir dir;
  // A size field of 3 means 2 to the power 3 + 1 = 16 colours. The file is a GIF, but it must be
  // reported like an unknown format.
  GifSpec sixteen;
  sixteen.global_size_bits = 3;
  sixteen.pixels = {1};
  write_file(dir / "sixteen.gif", make_gif(sixteen));
  // One repeated byte gives no reader a header it could recognise.
  write_file(dir / "noise.bin", ByteVec(100, 0xAB));
  // A 24-bit bitmap of 30000 x 30000 pixels: more picture memory than a read may have.
  write_file(dir / "huge.bmp", ByteWriter().text("BM").u32(0).u32(0).u32(54).u32(40).u32(30000).u32(30000)
                                   .u16(1).u16(24).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).bytes);
  GifSpec good;
  good.pixels = {1};
  write_file(dir / "good.gif", make_gif(good));

  struct Case {
    const char* file;
    const char* text;
    const char* caption;
  };
  const Case cases[] = {
      {"missing.bmp", "An error occured reading image file!", "File Error"},
      {"noise.bin", "This image file has an unknown file format.", "Unknown File Format"},
      {"sixteen.gif", "This image file has an unknown file format.", "Unknown File Format"},
      {"huge.bmp", "Insufficient memory for this operation! Please close other applications and try again.",
       "Insufficient Memory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // A new capture for each case keeps its boxes and beeps apart from those of the case before.
    orv::testing::MessageBoxCapture capture;
    HGLOBAL pixels = nullptr;
    LPBITMAPINFO header = nullptr;
    EXPECT_FALSE(PIC_READPICTURE((dir / c.file).c_str(), &pixels, &header));
    // This has to be an ASSERT, because the next lines index the first box and would read past an
    // empty list.
    ASSERT_EQ(capture.boxes().size(), 1u);
    EXPECT_EQ(capture.boxes()[0].text, c.text);
    EXPECT_EQ(capture.boxes()[0].caption, c.caption);
    EXPECT_EQ(capture.boxes()[0].style, MB_ICONHAND);
    EXPECT_EQ(capture.beeps(), std::vector<UINT>{MB_ICONHAND});
  }

  // A readable picture must stay silent, so both lists are expected to be empty after the call.
  orv::testing::MessageBoxCapture capture;
  HGLOBAL pixels = nullptr;
  LPBITMAPINFO header = nullptr;
  ASSERT_TRUE(PIC_READPICTURE((dir / "good.gif").c_str(), &pixels, &header));
  EXPECT_TRUE(capture.boxes().empty());
  EXPECT_TRUE(capture.beeps().empty());
  // After a success the caller holds the pixels and the header and gives both back here; the
  // failed reads above have nothing to release.
  PIC_DELETEBITMAP(&pixels, &header);
}

}  // namespace
}  // namespace orv::imglib::test
