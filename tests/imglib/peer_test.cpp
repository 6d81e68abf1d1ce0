// Pictures written by ImageMagick and netpbm, read by us and by the peer, pixel for pixel.
//
// Know the peers: ImageMagick 6 writes Targa rows top first while leaving the origin bit at
// "bottom", and reads them back the same way, so Targa fixtures are written from a flipped
// picture (or get the origin bit set) and are compared with netpbm's tgatoppm, which honours the
// bit. ImageMagick puts a graphic control extension into every GIF89a it writes; plain GIF89a
// files come from netpbm's pamtogif.
#include <gtest/gtest.h>

#include "fixtures.h"

#include <cstdlib>

namespace orv::imglib::test {
namespace {

const char* const kConvert = "convert-im6.q16";

std::string expand(std::string text, const std::string& src, const std::string& pal, const std::string& out,
                   const std::string& in = "") {
  for (auto [key, value] : {std::pair<std::string, std::string>{"SRC", src}, {"PAL", pal}, {"OUT", out}, {"IN", in}}) {
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
      text.replace(at, key.size(), value);
    }
  }
  return text;
}

class PeerPictures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    // A true-colour source with odd sizes (row padding): smooth ramps with a fine pattern over
    // them, written here so that no peer run stands between a test and its source.
    ByteWriter src;
    src.text("P6\n97 61\n255\n");
    for (unsigned y = 0; y < 61; ++y) {
      for (unsigned x = 0; x < 97; ++x) {
        const unsigned ripple = (x * 29 + y * 17) % 23;
        src.u8((x * 255 / 96 + ripple) % 256).u8((y * 255 / 60 + 2 * ripple) % 256).u8((x * y + 3 * ripple) % 256);
      }
    }
    write_file(*dir_ / "src.ppm", src.bytes);
    // A 200-colour one for pamtogif.
    ByteWriter w;
    w.text("P6\n203 77\n255\n");
    for (unsigned y = 0; y < 77; ++y) {
      for (unsigned x = 0; x < 203; ++x) {
        const unsigned i = (x * 7 + y * 13 + (x * y) % 5) % 200;
        w.u8((i * 37) % 256).u8((i * 11 + 50) % 256).u8(255 - i);
      }
    }
    write_file(*dir_ / "pal.ppm", w.bytes);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static std::string at(const std::string& name) { return (*dir_ / name).string(); }

  // Decodes `file` and compares it with the peer's PPM output of the same file (IN in the peer's
  // command stands for the file).
  void expect_same_as_peer(const std::string& file, const std::string& peer_command, const char* reader,
                           unsigned bits) {
    SCOPED_TRACE(file);
    const ByteVec bytes = read_file(*dir_ / file);
    ASSERT_FALSE(bytes.empty()) << "the fixture was not written";
    Picture p = decode(bytes, ReadResult::ok, reader);
    EXPECT_EQ(p.info.bmiHeader.biBitCount, bits);
    const std::string ppm = at(file + ".ppm");
    const std::string command = expand(peer_command, "", "", "", at(file)) + " > " + ppm;
    ASSERT_EQ(run(command), 0) << command;
    const Rgb expected = read_ppm(ppm);
    ASSERT_GT(expected.width, 0);
    const Rgb ours = shown(p);
    EXPECT_EQ(ours.width, expected.width);
    EXPECT_EQ(ours.height, expected.height);
    EXPECT_TRUE(ours.rgb == expected.rgb) << "pixels differ";
  }

  static TempDir* dir_;
};

TempDir* PeerPictures::dir_ = nullptr;

std::string im_decode() { return std::string(kConvert) + " -quiet"; }

struct Fixture {
  const char* name;
  const char* make;  // shell command; SRC, PAL and OUT are replaced
  const char* peer;  // "im" or "tgatoppm"
  const char* reader;
  unsigned bits;
};

// Sets the Targa origin bit: the rows ImageMagick wrote top first then are top first.
const char* const kTopOrigin = " && printf '\\040' | dd of=OUT bs=1 seek=17 conv=notrunc status=none";

TEST_F(PeerPictures, MatchThePeersDecoding) {
  if (!have_program(kConvert) || !have_program("pamtogif") || !have_program("tgatoppm")) return;
  const std::string im = std::string(kConvert);
  const std::string top_tga = std::string(kTopOrigin);
  const std::vector<Fixture> fixtures = {
      {"bmp8.bmp", "convert-im6.q16 SRC -colors 200 -type Palette -compress None BMP3:OUT", "im", "BMP", 8},
      {"bmp24.bmp", "convert-im6.q16 SRC -type TrueColor BMP3:OUT", "im", "BMP", 24},
      {"pcx8.pcx", "convert-im6.q16 SRC -colors 200 -type Palette PCX:OUT", "im", "PCX", 8},
      {"tga24.tga", "convert-im6.q16 SRC -flip TGA:OUT", "tgatoppm", "TGA", 24},
      {"tga24_rle.tga", "convert-im6.q16 SRC -flip -compress RLE TGA:OUT", "tgatoppm", "TGA", 24},
      {"tga24_top.tga", "convert-im6.q16 SRC TGA:OUT", "tgatoppm", "TGA", 24},
      {"tga24_rle_top.tga", "convert-im6.q16 SRC -compress RLE TGA:OUT", "tgatoppm", "TGA", 24},
      {"tga8_mapped.tga", "convert-im6.q16 SRC -flip -colors 200 -type Palette TGA:OUT", "tgatoppm", "TGA", 8},
      {"tga8_mapped_rle.tga", "convert-im6.q16 SRC -flip -colors 200 -type Palette -compress RLE TGA:OUT", "tgatoppm", "TGA", 8},
      {"tga8_grey.tga", "convert-im6.q16 SRC -flip -type Grayscale TGA:OUT", "tgatoppm", "TGA", 8},
      {"tga24_netpbm_rle.tga", "pamtotga SRC > OUT", "tgatoppm", "TGA", 24},
      {"gif87a.gif", "convert-im6.q16 SRC -colors 256 GIF87:OUT", "im", "GIF", 8},
      {"gif87a_interlaced.gif", "convert-im6.q16 SRC -colors 256 -interlace GIF GIF87:OUT", "im", "GIF", 8},
      {"gif87a_netpbm.gif", "pamtogif PAL > OUT", "im", "GIF", 8},
      {"gif89a_comment.gif", "pamtogif -comment 'made for a test' PAL > OUT", "im", "GIF", 8},
      {"gif89a_interlaced.gif", "pamtogif -interlace -comment 'interlaced' PAL > OUT", "im", "GIF", 8},
      // Large enough for the code table to fill and be cleared many times.
      {"gif_large.gif", "convert-im6.q16 SRC -scale 1000% -colors 256 GIF87:OUT", "im", "GIF", 8},
      // Coded data far longer than one 50,000-byte read piece.
      {"pcx8_large.pcx", "convert-im6.q16 SRC -scale 1000% -colors 200 -type Palette PCX:OUT", "im", "PCX", 8},
  };
  for (const Fixture& f : fixtures) {
    std::string make = expand(f.make, at("src.ppm"), at("pal.ppm"), at(f.name));
    if (std::string(f.name).find("_top") != std::string::npos) make += expand(top_tga, "", "", at(f.name));
    ASSERT_EQ(run(make), 0) << make;
    const std::string peer = std::string(f.peer) == "im" ? im + " IN -depth 8 ppm:-" : "tgatoppm IN";
    expect_same_as_peer(f.name, peer, f.reader, f.bits);
  }
}

TEST_F(PeerPictures, RefusedVariantsWrittenByImageMagick) {
  if (!have_program(kConvert)) return;
  struct Refusal {
    const char* name;
    const char* make;
    ReadResult result;
    const char* declined;  // the feature that the GIF, BMP or PCX reader names
  };
  const Refusal refusals[] = {
      {"gif89a_control.gif", "convert-im6.q16 SRC -colors 256 GIF:OUT", ReadResult::not_this_format,
       "GIF: a graphic control extension ahead of the image"},
      // Large enough for the Photo CD reader's size test, which once took it as a Photo CD.
      {"gif89a_large.gif", "convert-im6.q16 -size 1000x1000 -seed 3 xc:gray +noise Random -colors 256 GIF:OUT",
       ReadResult::not_this_format, "GIF: a graphic control extension ahead of the image"},
      {"gif16.gif", "convert-im6.q16 SRC -colors 16 GIF87:OUT", ReadResult::not_supported,
       "GIF: colour tables of 16 colours"},
      {"pcx24.pcx", "convert-im6.q16 SRC -type TrueColor PCX:OUT", ReadResult::not_supported, "PCX: 3 colour planes"},
      {"bmp4.bmp", "convert-im6.q16 SRC -colors 16 -type Palette -compress None BMP3:OUT", ReadResult::not_this_format,
       "BMP: 4 bits per pixel"},
      {"bmp32.bmp", "convert-im6.q16 SRC -alpha on -define bmp3:alpha=true BMP3:OUT", ReadResult::not_this_format,
       "BMP: 32 bits per pixel"},
      {"bmp_rle.bmp", "convert-im6.q16 SRC -colors 200 -type Palette -compress RLE BMP3:OUT", ReadResult::not_this_format,
       "BMP: RLE8 compression"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    ASSERT_EQ(run(expand(r.make, at("src.ppm"), "", at(r.name))), 0);
    Picture picture;
    const DecodeOutcome outcome = decode_picture(read_file(*dir_ / r.name), picture);
    EXPECT_EQ(outcome.result, r.result);
    EXPECT_EQ(std::string(outcome.declined_by) + ": " + outcome.declined, r.declined);
    EXPECT_EQ(read_result_message(r.result), "This image file has an unknown file format.");
  }
  EXPECT_GE(std::filesystem::file_size(*dir_ / "gif89a_large.gif"), 786'431u);
}

TEST_F(PeerPictures, PhotoCdWrittenByImageMagick) {
  // ImageMagick converts colour by its own tables, not the library's formula: compare loosely,
  // which still tells a misplaced row or a turned picture from the right one.
  if (!have_program(kConvert)) return;
  ASSERT_EQ(run(im_decode() + " " + at("src.ppm") + " -resize 768x512! PCD:" + at("photo.pcd")), 0);
  Picture p = decode(read_file(*dir_ / "photo.pcd"), ReadResult::ok, "PCD");
  ASSERT_EQ(run(im_decode() + " " + at("photo.pcd") + " -depth 8 ppm:" + at("photo.ppm")), 0);
  const Rgb expected = read_ppm(*dir_ / "photo.ppm");
  const Rgb ours = shown(p);
  ASSERT_EQ(ours.width, expected.width);
  ASSERT_EQ(ours.height, expected.height);
  auto mean_difference = [&](bool flipped) {
    double total = 0;
    const std::size_t row = static_cast<std::size_t>(ours.width) * 3;
    for (std::size_t y = 0; y < static_cast<std::size_t>(ours.height); ++y) {
      const std::size_t their_row = flipped ? static_cast<std::size_t>(ours.height) - 1 - y : y;
      for (std::size_t i = 0; i < row; ++i) {
        total += std::abs(ours.rgb[y * row + i] - expected.rgb[their_row * row + i]);
      }
    }
    return total / static_cast<double>(ours.rgb.size());
  };
  const double straight = mean_difference(false);
  EXPECT_LT(straight, 40.0);
  EXPECT_LT(straight * 1.5, mean_difference(true));
}

}  // namespace
}  // namespace orv::imglib::test
