// The picture exports: reading into global memory, releasing, the pattern list and row length.
#include <gtest/gtest.h>
#include <imglib/imglib.h>

#include <dlfcn.h>

#include <cstring>

#include "fixtures.h"

namespace orv::imglib::test {
namespace {

TEST(PictureExports, FileFormats) {
  char buffer[64];
  std::memset(buffer, 0x55, sizeof buffer);
  EXPECT_EQ(PIC_GETFILEFORMATS(buffer), 6);
  EXPECT_STREQ(buffer, "*.BMP|*.CEL|*.GIF|*.TGA|*.PCX|*.PCD");
  EXPECT_EQ(buffer[35], '\0');
  EXPECT_EQ(buffer[36], 0x55);  // 36 bytes written, no more
}

TEST(PictureExports, ReadGetRowLengthAndDelete) {
  TempDir dir;
  GifSpec spec;
  spec.width = 321;
  spec.height = 3;
  spec.pixels.assign(321 * 3, 5);
  write_file(dir / "wide.gif", make_gif(spec));

  HGLOBAL pixels = nullptr;
  LPBITMAPINFO header = nullptr;
  ASSERT_TRUE(PIC_READPICTURE((dir / "wide.gif").c_str(), &pixels, &header));
  ASSERT_NE(pixels, nullptr);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->bmiHeader.biWidth, 321);
  EXPECT_EQ(header->bmiColors[5].rgbGreen, 5);
  EXPECT_EQ(PIC_GETWINWIDTH(header), 324);

  // A null pixel block: nothing is freed, the header stays usable.
  HGLOBAL none = nullptr;
  PIC_DELETEBITMAP(&none, &header);
  EXPECT_EQ(header->bmiHeader.biHeight, 3);
  PIC_DELETEBITMAP(&pixels, &header);  // frees both (the leak checker of the sanitizer build sees it)
  EXPECT_NE(pixels, nullptr);          // the caller's variables keep their values
}

TEST(PictureExports, ExitProcedureIsExportedByItsPlainName) {
  // Callers find the export by name, so it must have C linkage and be visible.
  using Wep = int (*)(int);
  const auto wep = reinterpret_cast<Wep>(dlsym(RTLD_DEFAULT, "WEP"));
  ASSERT_NE(wep, nullptr);
  EXPECT_EQ(wep(0), 1);
}

TEST(PictureExports, RowLengthOfMissingOrEmptyHeaders) {
  EXPECT_EQ(PIC_GETWINWIDTH(nullptr), 0);
  BITMAPINFO info{};
  info.bmiHeader.biSizeImage = 100;
  EXPECT_EQ(PIC_GETWINWIDTH(&info), 0);
  info.bmiHeader.biHeight = 4;
  EXPECT_EQ(PIC_GETWINWIDTH(&info), 25);
}

TEST(PictureExports, FailedReadsReturnFalseWithNullOutputs) {
  TempDir dir;
  write_file(dir / "noise.bin", ByteVec(100, 0xAB));
  for (const std::string& name : {(dir / "missing.gif").string(), (dir / "noise.bin").string()}) {
    SCOPED_TRACE(name);
    HGLOBAL pixels = reinterpret_cast<HGLOBAL>(0x1);
    LPBITMAPINFO header = reinterpret_cast<LPBITMAPINFO>(0x1);
    EXPECT_FALSE(PIC_READPICTURE(name.c_str(), &pixels, &header));
    EXPECT_EQ(pixels, nullptr);
    EXPECT_EQ(header, nullptr);
  }
}

}  // namespace
}  // namespace orv::imglib::test
