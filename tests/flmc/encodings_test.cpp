// Pictures compiled in each encoding, read back by a decoder of the test's own, and the choice
// the compiler makes by itself.
#include <algorithm>
#include <map>

#include "film_fixture.h"

namespace orv::testing::flmc {
namespace {

class Encodings : public FilmTest {};

constexpr int kWidth = 40;
constexpr int kHeight = 25;

// The pixels a picture command's data draws over `under`, as the format describes each encoding.
Bytes decode(std::uint8_t encoding, const Bytes& data, Bytes under) {
  Bytes& out = under;
  std::size_t at = 0;
  const auto put = [&](std::size_t n, std::uint8_t c) {
    for (std::size_t k = 0; k < n && at < out.size(); ++k) out[at++] = c;
  };
  for (std::size_t i = 0; i < data.size();) {
    switch (encoding) {
      case 9: put(1, data[i++]); break;
      case 15: put(data[i], data[i + 1]); i += 2; break;
      case 27:
        if (data[i] <= 0x80) {
          put(1, data[i++]);
        } else {
          put(data[i] - 0x80u, data[i + 1]);
          i += 2;
        }
        break;
      case 12: {
        unsigned s = data[i] | (data[i + 1] << 8);
        const unsigned n = data[i + 2] | (data[i + 3] << 8);
        i += 4;
        for (unsigned k = 0; k < n; ++k, i += 2) {
          s = (s + data[i]) & 0xFFFF;
          out.at(s) = data[i + 1];
        }
        break;
      }
      default: ADD_FAILURE() << "encoding " << int(encoding); return out;
    }
  }
  return out;
}

// The data of the film's first command, a picture command.
Bytes picture_data(const Bytes& film, std::uint8_t* code) {
  const Bytes c = commands(film);
  *code = c.at(0);
  const std::size_t length = c.at(1) | (c.at(2) << 8);
  return Bytes(c.begin() + 3, c.begin() + 3 + static_cast<std::ptrdiff_t>(length));
}

const std::string kArea = "film width=" + std::to_string(kWidth) + " height=" + std::to_string(kHeight) + "\n";

TEST_F(Encodings, EachEncodingDrawsThePictureBack) {
  const Bytes pixels = varied_pixels(kWidth, kHeight);
  picture("varied.png", kWidth, kHeight, pixels);
  const std::map<std::string, std::uint8_t> encodings = {{"raw", 9}, {"pixels", 12}, {"runs", 15}, {"literals", 27}};
  std::map<std::uint8_t, std::size_t> sizes;
  for (const auto& [name, code] : encodings) {
    std::uint8_t got = 0;
    const Bytes data = picture_data(compile(kArea + "picture file=varied.png encoding=" + name + "\n"), &got);
    EXPECT_EQ(got, code) << name;
    EXPECT_EQ(decode(code, data, Bytes(pixels.size(), 0x55)), pixels) << name;
    sizes[code] = data.size();
  }
  // Runs split at 255 and literal runs at 127: the 300-pixel run takes two pairs and three groups.
  EXPECT_EQ(sizes[9], pixels.size());
  EXPECT_EQ(sizes[12], 4 + 2 * pixels.size());

  std::uint8_t chosen = 0;
  const Bytes data = picture_data(compile(kArea + "picture file=varied.png\n"), &chosen);
  const auto smallest = std::min_element(sizes.begin(), sizes.end(), [](auto& a, auto& b) { return a.second < b.second; });
  EXPECT_EQ(chosen, smallest->first);
  EXPECT_EQ(data.size(), smallest->second);
}

TEST_F(Encodings, RunEncodersSplitLongRunsAndKeepHighColoursOutOfLiterals) {
  struct Row {
    Bytes pixels;
    std::string encoding;
    Bytes data;
  };
  const Bytes long_run(300, 7);
  const Row rows[] = {
      {long_run, "runs", {255, 7, 45, 7}},
      {long_run, "literals", {0xFF, 7, 0xFF, 7, 0xAE, 7}},
      {{0x80, 0x81, 0x05, 0x05}, "literals", {0x80, 0x81, 0x81, 0x82, 0x05}},
  };
  for (const Row& row : rows) {
    picture("row.png", static_cast<int>(row.pixels.size()), 1, row.pixels);
    std::uint8_t code = 0;
    const std::string script = "film width=" + std::to_string(row.pixels.size()) + " height=1\n"
                               "picture file=row.png encoding=" + row.encoding + "\n";
    EXPECT_EQ(picture_data(compile(script), &code), row.data) << row.encoding << " " << row.pixels.size();
  }
}

TEST_F(Encodings, APixelListOverAnotherPictureListsOnlyTheChangedPixels) {
  Bytes before(static_cast<std::size_t>(kWidth) * kHeight, 3);
  Bytes after = before;
  after[5] = 9;
  after[6] = 0;                  // 1 after the last: skip 1
  after[6 + 255] = 4;            // 255 further: still the same group
  after[6 + 255 + 256] = 8;      // 256 further: a new group starts there
  picture("before.png", kWidth, kHeight, before);
  picture("after.png", kWidth, kHeight, after);
  std::uint8_t code = 0;
  const Bytes data = picture_data(compile(kArea + "picture file=after.png over=before.png encoding=pixels\n"), &code);
  EXPECT_EQ(data, (Bytes{5, 0, 3, 0, 0, 9, 1, 0, 255, 4, 0x05, 0x02, 1, 0, 0, 8}));
  EXPECT_EQ(decode(12, data, before), after);

  // The same list from a colour that stands for "leave alone", and auto picks the list here.
  Bytes marked(after.size(), 77);
  for (std::size_t i : {5, 6, 261, 517}) marked[i] = after[i];
  picture("marked.png", kWidth, kHeight, marked);
  EXPECT_EQ(picture_data(compile(kArea + "picture file=marked.png encoding=pixels transparent=77\n"), &code), data);
  EXPECT_EQ(picture_data(compile(kArea + "picture file=after.png over=before.png\n"), &code), data);
  EXPECT_EQ(code, 12);
}

TEST_F(Encodings, NearestColoursMapAPictureOntoTheFilmPalette) {
  // Film palette: entry 1 is pure red, entry 2 pure blue; the picture's 0..3 are near them.
  const Bytes pixels = {0, 1, 2, 3};
  orv::flmc::IndexedPicture p;
  p.width = 4;
  p.height = 1;
  p.pixels = pixels;
  p.palette[0] = {250, 10, 0};
  p.palette[1] = {0, 0, 240};
  p.palette[2] = {200, 0, 30};
  p.palette[3] = {5, 5, 5};
  ASSERT_TRUE(orv::flmc::write_picture_png(temp_.at("near.png"), p));
  const Bytes film = compile("film width=4 height=1\npalette 1=63,0,0 2=0,0,63\npicture file=near.png encoding=raw colours=nearest\n");
  const Bytes c = commands(film);
  ASSERT_EQ(c.size(), 3u + 768 + 3 + 4);
  EXPECT_EQ(Bytes(c.end() - 4, c.end()), (Bytes{1, 2, 1, 0}));
}

}  // namespace
}  // namespace orv::testing::flmc

namespace orv::testing::flmc {
namespace {

void put16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}
void put32(std::string& s, unsigned v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

// Entry i of the fixtures' palettes: (4i, 2i, i) in 8 bits, so red, green and blue differ.
std::string bmp_3x2(unsigned bits) {
  std::string s = "BM";
  put32(s, 0);
  put32(s, 0);
  put32(s, 14 + 40 + 1024);
  put32(s, 40);
  put32(s, 3);
  put32(s, 2);
  put16(s, 1);
  put16(s, bits);
  for (int i = 0; i < 6; ++i) put32(s, 0);
  for (int i = 0; i < 256; ++i) s += {static_cast<char>(i), static_cast<char>(2 * i), static_cast<char>(4 * i), 0};
  s += std::string("\3\3\3\0", 4);         // the bottom row first, padded to 4 bytes
  s += std::string("\1\2\xC8\0", 4);
  return s;
}

std::string pcx_3x2() {
  std::string s = {0x0A, 5, 1, 8};
  put16(s, 0);
  put16(s, 0);
  put16(s, 2);
  put16(s, 1);
  s += std::string(65 - s.size(), '\0');
  s += '\1';
  put16(s, 4);  // bytes a line: the width rounded up to even
  s += std::string(128 - s.size(), '\0');
  s += std::string("\1\2\xC1\xC8\0", 5);  // 200 needs a run of one: it looks like a count
  s += std::string("\xC3\3\0", 3);
  s += '\x0C';
  for (int i = 0; i < 256; ++i) s += {static_cast<char>(4 * i), static_cast<char>(2 * i), static_cast<char>(i)};
  return s;
}

class PictureFiles : public FilmTest {};

TEST_F(PictureFiles, PngBmpAndPcxGiveTheSamePixelsAndPalette) {
  orv::flmc::IndexedPicture p;
  p.width = 3;
  p.height = 2;
  p.pixels = {1, 2, 200, 3, 3, 3};
  for (int i = 0; i < 256; ++i) {
    p.palette[i] = {static_cast<std::uint8_t>(4 * i), static_cast<std::uint8_t>(2 * i), static_cast<std::uint8_t>(i)};
  }
  ASSERT_TRUE(orv::flmc::write_picture_png(temp_.at("p.png"), p));
  temp_.write("p.bmp", bmp_3x2(8));
  temp_.write("p.pcx", pcx_3x2());
  const auto film_of = [&](const std::string& file) {
    return commands(compile("film width=3 height=2\npalette file=" + file + "\npicture file=" + file + " encoding=raw\n"));
  };
  const Bytes png = film_of("p.png");
  ASSERT_EQ(png.size(), 3u + 768 + 3 + 6);
  EXPECT_EQ(Bytes(png.end() - 6, png.end()), p.pixels);
  EXPECT_EQ(Bytes(png.begin() + 3 + 3 * 5, png.begin() + 3 + 3 * 6), (Bytes{5, 2, 1}));  // entry 5 in 6 bits
  EXPECT_EQ(film_of("p.bmp"), png);
  EXPECT_EQ(film_of("p.pcx"), png);

  temp_.write("deep.bmp", bmp_3x2(24));
  EXPECT_EQ(compile_error("picture file=deep.bmp\n"),
            temp_.at("film.txt") + ":1: picture: " + temp_.at("deep.bmp") +
                " is not an 8-bit palette picture (a BMP of 24 bits a pixel)");
}

}  // namespace
}  // namespace orv::testing::flmc
