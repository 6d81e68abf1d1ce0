// Each command of the language as the bytes it compiles to, header first.
#include "film_fixture.h"

namespace orv::testing::flmc {
namespace {

// Adds nothing to FilmTest; it only gives these tests their own name.
class CommandBytes : public FilmTest {};

// Turns hex text into bytes. Spaces may stand between pairs to group them but not inside one, so
// "03 d204 09" gives 03 d2 04 09. A lone digit at the end is dropped.
Bytes unhex(const std::string& text) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    out.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return out;
}

// Repeats the text itself, so a pair of hex digits counts as one byte each time.
std::string repeat(const std::string& bytes, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += bytes;
  return out;
}

TEST_F(CommandBytes, TheHeaderCarriesTheSignatureAndTheFrameSize) {
  const Bytes film = compile("");
  // An empty script still gives the whole header: 6 signature bytes, 2 each for width and height,
  // and 33 more.
  ASSERT_EQ(film.size(), 43u);
  // Sizes are stored low byte first: 40 01 is 320 and c8 00 is 200, the size used when the script
  // names none.
  EXPECT_EQ(Bytes(film.begin(), film.begin() + 10), unhex("5a2651464c4d 40 01 c8 00"));
  EXPECT_EQ(Bytes(film.begin() + 10, film.end()), Bytes(33, 0));

  const Bytes sized = compile("film width=200 height=100 header=" + repeat("ab", 33) + "\n");
  EXPECT_EQ(Bytes(sized.begin() + 6, sized.begin() + 11), unhex("c8 00 64 00 ab"));
  // Without commands the film ends with its header, so the last byte is the last of the 33 given.
  EXPECT_EQ(sized.back(), 0xAB);
}

// A command is a code byte, a 16-bit word with the low byte first, and a body. The word is usually
// the body's length, but a script can set it itself: word=1234 is stored as d2 04.
TEST_F(CommandBytes, EachCommandCompilesToItsCodeWordAndBody) {
  temp_.write("tune.mid", "MThd-song");
  temp_.write("ding.wav", "RIFF....WAVEdata");
  temp_.write("four.wav", "RIFF");
  struct Row {
    std::string script;
    std::string bytes;
  };
  // 256 colours of 3 bytes are 768 bytes, or 0x300, which is why the palette's word reads 00 03.
  const std::string grey = repeat("010203", 256);
  // Jump targets are offsets from the start of the film, header included. In "jump end" the
  // command takes 7 bytes after the 43 of the header, so the target is 50, or 32 in hex. Times are
  // stored in units of 10 ms: 1100 ms become 110, or 6e. Named labels get the lowest free number,
  // so "first" becomes 1 when 0 is in use. Palette entries that a script leaves out are zero. A
  // song's repeat byte follows its data and is not counted in the word.
  const Row rows[] = {
      {"end", "00 0000"},
      {"end word=7", "00 0700"},
      {"palette 0=1,2,3 255=63,62,61", "01 0003 010203" + repeat("000000", 254) + "3f3e3d"},
      {"palette data=" + grey, "01 0003" + grey},
      {"skip data=c0ffee", "02 0300 c0ffee"},
      {"skip code=37", "25 0000"},
      {"skip code=39 data=01", "27 0100 01"},
      {"fill colour=9", "03 0100 09"},
      {"fill colour=9 word=1234", "03 d204 09"},
      {"push direction=right encoding=runs data=0a05", "04 0600 01 0f 0200 0a05"},
      {"cover direction=above encoding=raw data=07", "18 0500 04 09 0100 07"},
      {"wipe mode=dissolve encoding=27 data=83", "08 0500 10 1b 0100 83"},
      {"wipe mode=200 encoding=99 data=", "08 0400 c8 63 0000"},
      {"fade-in 7=1,1,1", "05 0003" + repeat("000000", 7) + "010101" + repeat("000000", 248)},
      {"fade-out", "06 0000"},
      {"rotate-down count=2 first=16 last=31", "07 0400 0200 10 1f"},
      {"rotate-up count=forever first=31 last=16", "1a 0400 ffff 1f 10"},
      {"picture encoding=runs data=0101", "0f 0200 0101"},
      {"picture encoding=pixels data=000001000005", "0c 0600 000001000005"},
      {"song file=tune.mid repeat=255", "0a 0900 4d546864 2d736f6e67 ff"},
      {"song data=0102", "0a 0200 0102 00"},
      {"sample file=ding.wav", "0b 1000 52494646 2e2e2e2e 57415645 64617461"},
      {"sample file=ding.wav sized=yes", "0b 0400 10000000 52494646 2e2e2e2e 57415645 64617461"},
      {"sample data=52494646", "0b 0400 04000000 52494646"},
      {"speed ms=50", "0d 0200 0500"},
      {"black", "0e 0000"},
      {"shake ms=2000", "10 0200 c800"},
      {"label 5", "11 0100 05"},
      {"label 5\nloop 5 count=2", "11 0100 05 12 0300 05 0200"},
      {"label a\nlabel b\nloop b count=forever", "11 0100 00 11 0100 01 12 0300 01 ffff"},
      {"label 0\nlabel first", "11 0100 00 11 0100 01"},
      {"stop-song", "13 0000"},
      {"wait ms=1100", "14 0200 6e00"},
      {"nothing", "15 0000"},
      {"fade-from colour=1,2,3 0=4,5,6", "16 0303 010203 040506" + repeat("000000", 255)},
      {"fade-to colour=63,0,0", "17 0300 3f0000"},
      {"fade-to colour=0,0,0 mask=1,3-4", "17 0301 000000 00 01 00 01 01" + repeat("00", 251)},
      {"set-entry index=200 colour=1,2,3", "19 0400 c8 010203"},
      {"wait-key", "1c 0200 0000"},
      {"wait-key key=space", "1c 0200 2001"},
      {"wait-key key=a", "1c 0200 611e"},
      {"wait-key key=f10", "1c 0200 0044"},
      {"wait-key key=0x1234", "1c 0200 3412"},
      {"top:\njump top", "1d 0400 2b000000"},
      {"jump end\nend:", "1d 0400 32000000"},
      {"jump 1000", "1d 0400 e8030000"},
      {"call sub\nreturn\nsub:\nreturn", "20 0400 35000000 1f 0000 1f 0000"},
      {"label intro\njump intro", "11 0100 00 1d 0400 2f000000"},
      {"branch-key there key=escape forget=yes call=yes\nthere:", "1e 0800 1b01 36000000 01 01"},
      {"branch-key there\nthere:", "1e 0800 0000 36000000 00 00"},
      {"cd-play track=3", "21 0100 03"},
      {"cd-stop", "22 0000"},
      {"cd-stop-2", "23 0000"},
      {"cd-resume", "24 0000"},
      {"rectangle x=10 y=20 w=100 h=50", "26 0800 0a00 1400 6400 3200"},
      {"picture-palette encoding=runs data=0101 1=2,3,4", "28 0503 0f 0200 0101 000000 020304" + repeat("000000", 254)},
      {"stop-sample", "29 0000"},
      {"forget-key", "2a 0000"},
      {"pause-sample", "2b 0000"},
      {"resume-sample", "2c 0000"},
      {"raw code=60", "3c 0000"},
      {"raw code=17 word=9 data=4142", "11 0900 4142"},
      {"bytes data=0001", "0001"},
  };
  // Each row is compiled as a film of its own, so its offsets start again at 43 and its labels at
  // 0.
  for (const Row& row : rows) {
    EXPECT_EQ(commands(compile(row.script + "\n")), unhex(row.bytes)) << row.script;
  }
}

}  // namespace
}  // namespace orv::testing::flmc
