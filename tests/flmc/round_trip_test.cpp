// A film decompiled by pdtool and compiled again gives the same bytes: one made by flmc with every
// command and encoding, and one made by hand with what flmc would never write.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "compiler.h"
#include "film_fixture.h"
#include "support/pdtool_runner.h"

namespace orv::testing::flmc {
namespace {

using namespace std::string_view_literals;

class RoundTrip : public FilmTest {
 protected:
  // The script pdtool writes for `film`, in a folder of its own.
  std::string decompile(const Bytes& film) {
    const std::string path = temp_.write("in.flm", std::string(film.begin(), film.end()));
    temp_.make_dir("out");
    const ToolRun run = run_pdtool("film decompile '" + path + "' -o '" + temp_.at("out/back.txt") + "'");
    EXPECT_EQ(run.status, 0) << run.out;
    return temp_.read("out/back.txt").value_or("");
  }
  Bytes compile_back(const std::string& script) {
    const auto film = orv::flmc::compile_script(script, temp_.at("out/back.txt"));
    EXPECT_TRUE(film) << (film ? "" : film.error()) << "\n" << script;
    return film ? *film : Bytes{};
  }
};

TEST_F(RoundTrip, AFilmWithEveryCommandAndEncodingComesBackByteForByte) {
  const int w = 40, h = 25;
  const Bytes pixels = varied_pixels(w, h);
  Bytes changed = pixels;
  for (std::size_t i = 0; i < changed.size(); i += 97) changed[i] = static_cast<std::uint8_t>(changed[i] + 1);
  picture("a.png", w, h, pixels);
  picture("b.png", w, h, changed);
  picture("whole.png", 320, 200, Bytes(320 * 200, 4));
  temp_.write("tune.mid", "MThd\0\0\0\6\0\0\0\1\0\x60MTrk\0\0\0\4\0\xFF\x2F\0"sv);
  temp_.write("ding.wav", "RIFF\x24\0\0\0WAVEfmt and so on"sv);
  const std::string script =
      "film width=320 height=200 header=" + std::string(66, '1') + "\n"
      "palette file=a.png 3=1,2,3\n"
      "song file=tune.mid repeat=255\n"
      "sample file=ding.wav\nsample file=ding.wav sized=yes\n"
      "picture file=whole.png encoding=runs\n"
      "rectangle x=8 y=16 w=40 h=25\n"
      "label intro\n"
      "picture file=a.png encoding=raw\npicture file=a.png encoding=runs\npicture file=a.png encoding=literals\n"
      "picture file=b.png over=a.png encoding=pixels\npicture file=b.png\n"
      "push direction=right file=b.png encoding=raw\ncover direction=above file=a.png encoding=literals\n"
      "wipe mode=box-open file=b.png over=a.png\nwipe mode=17 file=a.png encoding=runs\n"
      "picture-palette file=b.png encoding=runs 0=9,9,9\n"
      "fade-in file=b.png\nfade-out\nfade-from colour=1,2,3 file=a.png mask=0-15,255\nfade-to colour=63,63,63 mask=7\n"
      "fade-to colour=0,0,0\nblack\nset-entry index=9 colour=10,20,30\n"
      "rotate-down count=3 first=16 last=31\nrotate-up count=forever first=1 last=2\n"
      "speed ms=30\nwait ms=1100\nshake ms=500\nfill colour=2 word=1\n"
      "loop intro count=2\nlabel 40\nloop 40 count=forever\n"
      "wait-key key=space\nbranch-key sub key=q forget=yes call=yes\nforget-key\nwait-key\n"
      "call sub\njump done\n"
      "sub:\narea w=320 h=200\npicture file=whole.png encoding=literals\nreturn\n"
      "done:\ncd-play track=2\ncd-stop\ncd-stop-2\ncd-resume\nstop-song\nstop-sample\npause-sample\nresume-sample\n"
      "nothing\nskip data=00ff\nskip code=37 data=abcd\nskip code=39\nend word=3\nraw code=77\n";
  const Bytes film = compile(script);
  ASSERT_GT(film.size(), 43u);
  const std::string back = decompile(film);
  EXPECT_EQ(compile_back(back), film) << back;
  // Pictures come back as files, not as hex: only the raw skip bodies need data=.
  EXPECT_EQ(back.find("picture encoding"), std::string::npos) << back;
  EXPECT_TRUE(std::filesystem::exists(temp_.at("out/back-02.mid"))) << back;
}

TEST_F(RoundTrip, WhatTheLanguageCannotSayComesBackAsRawBytes) {
  const std::string odd_palette(768, '\x50');  // values above 63
  std::string body;
  const auto add = [&](std::uint8_t code, std::uint16_t word, std::string_view data) {
    body += static_cast<char>(code);
    body += static_cast<char>(word & 0xFF);
    body += static_cast<char>(word >> 8);
    body += data;
  };
  add(38, 8, "\0\0\0\0\2\0\2\0"sv);  // a 2 x 2 rectangle
  add(15, 4, "\x03\x01\x09\x02"sv);  // runs that overrun the picture
  add(12, 6, "\0\0\1\0\0\x05"sv);  // a pixel list that decodes
  add(17, 1, "\x46"sv);  // label 70
  add(18, 3, "\x46\x02\0"sv);  // loop 70
  add(1, 768, odd_palette);
  add(40, 9, std::string("\x09\x04\0\1\2\3\4"sv) + odd_palette);
  add(23, 259, std::string("\0\0\0"sv) + std::string(256, '\2'));  // a mask of 2s
  add(25, 4, "\x01\x40\x00\x00"sv);  // an entry above 63
  add(29, 4, "\x2e\0\0\0"sv);  // into the middle of a command
  add(10, 2, "xy\x07"sv);  // a song that is no MIDI file
  add(9, 3, "abc"sv);  // raw data of the wrong size
  body += std::string("\x0a\xff\xff", 3);                      // a song command cut short
  std::string film = "Z&QFLM";
  film += std::string("\x40\x01\xc8\x00", 4) + std::string(33, '\0') + body;
  const Bytes bytes(film.begin(), film.end());
  const std::string back = decompile(bytes);
  EXPECT_EQ(compile_back(back), bytes) << back;
  EXPECT_NE(back.find("raw code=17 word=1 data=46"), std::string::npos) << back;
  EXPECT_NE(back.find("bytes data=0affff"), std::string::npos) << back;
}

TEST_F(RoundTrip, DecompileRefusesWhatIsNotAFilm) {
  const std::string path = temp_.write("not.flm", "RIFF0000AVI ");
  const ToolRun run = run_pdtool("film decompile '" + path + "'");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find(path + ": not an FLM film (no \"Z&QFLM\" header)"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace orv::testing::flmc
