// PDECK from start to its panel painted on the X display and closed again, beside the platform's
// bare window doing the same: wall and processor time, and peak resident memory. It runs in X:
// without a display it starts itself again under xvfb-run.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "support/compare.h"

int main(int, char** argv) {
  if (std::getenv("DISPLAY") == nullptr) {
    execlp("xvfb-run", "xvfb-run", "-a", "-s", "-screen 0 1024x768x24", argv[0], static_cast<char*>(nullptr));
    std::fprintf(stderr, "pdeck_start_bench: needs an X display, and xvfb-run could not start one\n");
    return 1;
  }
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "pdeck_start_bench";
  std::filesystem::create_directories(dir);
  // The script's first line runs once the start-up has painted and every queue is idle.
  const std::string script = (dir / "quit.txt").string();
  std::ofstream(script) << "idle\nquit\n";
  const std::string windows = "ORVANE_WINDOWS_DIR=" + dir.string();

  const orv::bench::Side pdeck{"pdeck", [&] {
    return orv::bench::peer_figures({"env", windows, "ORVANE_DISPLAY=sdl", ORVANE_PDECK, "--script", script});
  }};
  const orv::bench::Side bare{"bare window", [&] {
    return orv::bench::peer_figures({"env", "ORVANE_DISPLAY=sdl", ORVANE_BARE_WINDOW});
  }};
  const orv::bench::Comparison c =
      orv::bench::compare("start to first paint and exit, in X", pdeck, &bare, {.repetitions = 9});
  orv::bench::print(c);
  std::filesystem::remove_all(dir);
  return c.ours.ok() && c.peer && c.peer->ok() ? 0 : 1;
}
