// demofilms: draws the pictures of the films the suite ships and writes their scripts beside
// them, with the song copied in, for flmc to compile.
//
//   demofilms FOLDER SONG.MID
//
// about.txt is the About box's film (a 320 x 160 area); demo.txt the demo film.
#include <base/output_file.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "pictures.h"

namespace {

using orv::demofilms::checker_picture;
using orv::demofilms::rings_picture;
using orv::demofilms::title_picture;

// Shown in a loop, like a shop window: it never reaches its end.
constexpr const char* kAboutScript = R"(# The About box's film: a title, the colour wheel turning, a ball, and round again.
film width=320 height=160
black
song file=song.mid repeat=255
start:
picture file=about-title.png encoding=auto
fade-in file=about-title.png
wait ms=2500
speed ms=20
wipe mode=box-open file=about-rings.png
rotate-down count=3 first=128 last=191
speed ms=10
push direction=right file=about-ball.png
wait ms=2000
wipe mode=dissolve file=about-title.png
wait ms=1500
fade-out
jump start
end
)";

// The file names in both scripts must match the picture table in main() and the song copied there.
// Indices 128 to 191 are the colour wheel of pictures.h, so moving kWheel means changing the
// rotate lines too. Each over= names the picture on screen just before it.
constexpr const char* kDemoScript = R"(# The demo film: pictures, transitions, a palette turning and fading, waits and a song.
film width=320 height=200
black
song file=song.mid repeat=0
picture file=demo-title.png
fade-in file=demo-title.png
wait ms=1500
speed ms=10
push direction=right file=demo-rings.png
rotate-up count=1 first=128 last=191
cover direction=below file=demo-ball-1.png
wait ms=500
picture file=demo-ball-2.png over=demo-ball-1.png encoding=pixels
wait ms=500
picture file=demo-ball-3.png over=demo-ball-2.png
wait ms=1000
wipe mode=zoom file=demo-title.png
wait ms=1500
fade-out
stop-song
end
)";

// The order of the conditions matters: `out` is used only once create() has succeeded, and
// commit() runs only after a complete write. The message comes from create() when there is no file
// object, otherwise from the object itself.
bool write_text(const std::filesystem::path& path, const std::string& text) {
  auto out = orv::base::OutputFile::create(path);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  if (!out || !out->write(orv::base::Bytes(bytes, text.size())) || !out->commit()) {
    std::fprintf(stderr, "demofilms: %s\n", out ? out->error().c_str() : out.error().c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: demofilms FOLDER SONG.MID\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  // The result is not tested at once. If the folder could not be made, copy_file() below fails as
  // well and sets the same `error`.
  std::filesystem::create_directories(folder, error);
  // The song gets a fixed name, whatever the argument was called, because the scripts refer to
  // song.mid.
  std::filesystem::copy_file(argv[2], folder / "song.mid", std::filesystem::copy_options::overwrite_existing, error);
  if (error) {
    std::fprintf(stderr, "demofilms: cannot copy %s: %s\n", argv[2], error.message().c_str());
    return 1;
  }
  // The sizes follow the film lines of the scripts: 320 x 160 for the About box and 320 x 200 for
  // the demo. All eight pictures are drawn before the first is written.
  const struct {
    const char* name;
    orv::flmc::IndexedPicture picture;
  } pictures[] = {
      {"about-title.png", title_picture(320, 160, "Orvane", "PlayDeck Light")},
      {"about-rings.png", rings_picture(320, 160, "songs  films  pictures  waves")},
      {"about-ball.png", checker_picture(320, 160, 100, 80)},
      {"demo-title.png", title_picture(320, 200, "Orvane", "FLM films")},
      {"demo-rings.png", rings_picture(320, 200, "a palette that turns")},
      {"demo-ball-1.png", checker_picture(320, 200, 80, 100)},
      {"demo-ball-2.png", checker_picture(320, 200, 160, 90)},
      {"demo-ball-3.png", checker_picture(320, 200, 240, 100)},
  };
  // Stops at the first failure; pictures already written stay in the folder.
  for (const auto& p : pictures) {
    const auto written = orv::flmc::write_picture_png(folder / p.name, p.picture);
    if (!written) {
      std::fprintf(stderr, "demofilms: %s\n", written.error().c_str());
      return 1;
    }
  }
  // The scripts come last, so they are written only when the pictures they name are in place. If
  // about.txt fails, demo.txt is not tried.
  return write_text(folder / "about.txt", kAboutScript) && write_text(folder / "demo.txt", kDemoScript) ? 0 : 1;
}
