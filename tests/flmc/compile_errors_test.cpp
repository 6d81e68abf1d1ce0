// Scripts the compiler refuses, each with its exact message, and the flmc program's side of it:
// the message on stderr, exit status 1 and no film left behind.
#include <filesystem>

#include "film_fixture.h"
#include "support/pdtool_runner.h"

namespace orv::testing::flmc {
namespace {

// Feeds small faulty scripts to the film compiler and compares the whole error text, so a change
// of wording or line number shows up here. Two tests call the compiler in process through
// compile_error, after laying the input files they need in temp_; the last runs the built flmc
// program through a shell and looks at its exit status, output and folder. An accepted script
// gives an empty string, which matches no expected message, so a mistake that slips through fails
// too.
class CompileErrors : public FilmTest {};

TEST_F(CompileErrors, EachMistakeIsNamedWithItsLine) {
  picture("small.png", 4, 2, Bytes(8, 1));
  // 80000 pixels, past the limit of 65536. The row that uses it sets the film to 400 x 200 first,
  // so the picture fits its rectangle and only the pixel limit can refuse it.
  picture("big.png", 400, 200, Bytes(400 * 200, 1));
  // A BMP header that claims 5000 x 5000 pixels of 8 bits, and nothing after it.
  std::string huge = "BM";
  // After "BM" come the file size, a reserved field, the pixel offset 1078 (14 + 40 + 1024 for two
  // headers and a palette), the info header's size, the width and the height. Copying the
  // integers' own bytes gives the right order on a little-endian host only.
  for (std::uint32_t v : {0u, 0u, 1078u, 40u, 5000u, 5000u}) huge += std::string(reinterpret_cast<const char*>(&v), 4);
  // One plane and 8 bits a pixel, then zeros up to byte 54, the end of the info header. The
  // explicit length keeps the zero bytes inside the literal.
  huge += std::string("\1\0\x08\0", 4) + std::string(24, '\0');
  temp_.write("huge.bmp", huge);
  // A PCX of 60000 x 60000 pixels whose data is one byte: refused before any pixel is allocated.
  std::string pcx = {0x0A, 5, 1, 8, 0, 0, 0, 0, '\x5F', '\xEA', '\x5F', '\xEA'};
  // The largest coordinates, EA5F hex, are 59999, and they count from 0, hence 60000 pixels each
  // way. Byte 65 holds the number of planes, and the two after it the bytes in a line, EA60 hex or
  // 60000.
  pcx += std::string(65 - pcx.size(), '\0') + "\1\x60\xEA";
  // The header ends at byte 128. One data byte follows, then the 0C marker and the 768 bytes of a
  // 256-colour palette, so the file is complete except for its pixels.
  pcx += std::string(128 - pcx.size(), '\0') + "\x01\x0C" + std::string(768, '\0');
  temp_.write("huge.pcx", pcx);
  // The contents contradict the names: the .mid starts like a RIFF file and the .wav like a MIDI
  // file. The rows pass only if the compiler looks at the bytes and not at the extension.
  temp_.write("tune.mid", "RIFFnotmidi");
  temp_.write("noise.wav", "MThd0000wave");
  const std::string f = temp_.at("film.txt") + ":";
  struct Row {
    std::string script;
    std::string message;
  };
  const Row rows[] = {
      {"wait ms=10\n\nbogus x=1\n", f + "3: unknown command \"bogus\""},
      {"bogus soon\n", f + "1: unknown command \"bogus\""},
      {"wait\n", f + "1: wait: ms= is missing"},
      {"wait ms=abc\n", f + "1: wait: ms=abc is not a number"},
      {"wait ms=700000\n", f + "1: wait: ms=700000 is out of range 0..655350"},
      {"wait ms=55\n", f + "1: wait: ms=55 is not a multiple of 10"},
      {"wait ms=10 ms=20\n", f + "1: wait: ms= is given twice"},
      {"wait ms=10 colour=3\n", f + "1: wait: unknown argument colour="},
      {"wait ms=10 soon\n", f + "1: wait: unexpected \"soon\""},
      {"fill colour=256\n", f + "1: fill: colour=256 is out of range 0..255"},
      {"skip data=abc\n", f + "1: skip: data= has an odd number of hex digits"},
      {"skip data=zz\n", f + "1: skip: data= is not hex digits"},
      {"jump nowhere\n", f + "1: jump: \"nowhere\" is not defined"},
      {"call 4294967296\n", f + "1: call: 4294967296 is past any film position"},
      {"film width=400 height=200\npicture file=big.png\n",
       f + "2: picture: big.png has more pixels than a film picture holds (65536)"},
      {"intro:\nlabel intro\n", f + "2: label: \"intro\" is defined twice"},
      {"loop intro count=2\n", f + "1: loop: label \"intro\" is not defined"},
      {"label 64\n", f + "1: label: label=64 is out of range 0..63"},
      {"here: wait\n", f + "1: a mark stands alone on its line"},
      {"wait ms=10\nfilm width=320\n", f + "2: film: must be the first line of the script"},
      {"picture file=\"small.png\n", f + "1: a quote is not closed"},
      {"picture file=small.png\n", f + "1: picture: small.png is 4 x 2, the picture rectangle is 320 x 200"},
      {"rectangle w=4 h=2\npicture file=small.png encoding=zigzag\n",
       f + "2: picture: encoding=zigzag is not one of auto, raw, pixels, runs, literals"},
      {"rectangle w=4 h=2\npicture file=small.png encoding=runs transparent=1\n",
       f + "2: picture: transparent= needs encoding=pixels"},
      {"picture file=missing.png\n", f + "1: picture: cannot read " + temp_.at("missing.png") + ": no such file"},
      {"picture file=tune.mid\n", f + "1: picture: cannot read " + temp_.at("tune.mid") + ": not a PNG, BMP or PCX picture"},
      {"picture file=huge.bmp\n", f + "1: picture: " + temp_.at("huge.bmp") + " is too large for a film (5000 x 5000)"},
      {"picture file=huge.pcx\n", f + "1: picture: " + temp_.at("huge.pcx") + " is too large for a film (60000 x 60000)"},
      {"picture data=0102\n", f + "1: picture: data= needs an encoding="},
      {"push direction=sideways file=small.png\n",
       f + "1: push: direction=sideways is not one of right, left, below, above"},
      {"wipe mode=spiral file=small.png\n", f + "1: wipe: mode=spiral is not a wipe mode (see the film script page)"},
      {"song file=tune.mid\n", f + "1: song: tune.mid is not a Standard MIDI File"},
      {"sample file=noise.wav\n", f + "1: sample: noise.wav is not a RIFF WAVE file"},
      {"palette 300=1,2,3\n", f + "1: palette: palette entry 300= is not 0..255"},
      {"palette 5=1,2\n", f + "1: palette: 5=1,2 is not red,green,blue (each 0..63)"},
      {"set-entry index=5 colour=64,0,0\n", f + "1: set-entry: colour=64,0,0 is not red,green,blue (each 0..63)"},
      {"palette data=00\n", f + "1: palette: data= is not 768 bytes"},
      {"fade-to colour=0,0,0 mask=9-3\n", f + "1: fade-to: mask=9-3 has a range that runs backwards"},
      {"wait-key key=hyper\n", f + "1: wait-key: key=hyper is not a key name or a 0x code"},
      {"skip code=3 data=00\n", f + "1: skip: code= is one of 2, 37, 39"},
      {"fill colour=1 word=65536\n", f + "1: fill: word=65536 is out of range 0..65535"},
  };
  for (const Row& row : rows) EXPECT_EQ(compile_error(row.script), row.message) << row.script;
}

TEST_F(CompileErrors, SixtyFiveNamedLabelsAreTooMany) {
  std::string script;
  for (int i = 0; i < 65; ++i) script += "label l" + std::to_string(i) + "\n";
  EXPECT_EQ(compile_error(script), temp_.at("film.txt") + ":65: label: more than 64 loop labels");
}

TEST_F(CompileErrors, FlmcPrintsTheErrorAndWritesNothing) {
  const std::string script = temp_.write("film.txt", "wait ms=10\nwait ms=15\n");
  const std::string film = temp_.at("film.flm");
  // The shell merges stderr into the captured output, and the quotes keep each path one argument.
  const ToolRun run = run_command(std::string(ORVANE_BIN_DIR) + "/flmc '" + script + "' -o '" + film + "' 2>&1");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, script + ":2: wait: ms=15 is not a multiple of 10\n");
  EXPECT_FALSE(std::filesystem::exists(film));
  // Only the script may remain in the folder, which also catches a partial film left under some
  // other name.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp_.path()), std::filesystem::directory_iterator()), 1);

  const ToolRun usage = run_command(std::string(ORVANE_BIN_DIR) + "/flmc '" + script + "' 2>&1");
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.out, "usage: flmc SCRIPT.txt -o FILM.FLM\n");

  // A folder is no script (it would read as an empty one).
  const ToolRun folder = run_command(std::string(ORVANE_BIN_DIR) + "/flmc '" + temp_.path() + "' -o '" + film + "' 2>&1");
  EXPECT_EQ(folder.status, 1);
  // No line was read, so the message starts with the program's name instead of a script position.
  EXPECT_EQ(folder.out, "flmc: cannot read " + temp_.path() + "\n");
  EXPECT_FALSE(std::filesystem::exists(film));
}

}  // namespace
}  // namespace orv::testing::flmc
