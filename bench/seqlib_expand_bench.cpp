// MIDI_EXPANDFILE throughput on a large Standard MIDI File, beside midicsv reading the same file.
//
// The song: 16 tracks of notes, controllers, pitch bends and lyrics, with running status, about
// 8 MB. Both sides read the file from disk (the page cache); midicsv also writes its text to
// /dev/null, which is the cheapest it can do. Nine runs of each side, alternating; the ratio is
// midicsv's median time over SEQLIB's, by the clock and by processor time (the latter is steadier
// on a shared machine).
#include <seqlib/seqlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/big_song.h"
#include "support/compare.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Fixture {
  std::filesystem::path path;
  Bytes image;
  Fixture() {
    image = orv::bench::big_song(16, 60000);
    path = std::filesystem::temp_directory_path() / ("seqlib_bench_" + std::to_string(::getpid()) + ".mid");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                                static_cast<std::streamsize>(image.size()));
  }
  ~Fixture() { std::filesystem::remove(path); }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// One MIDI_EXPANDFILE of the song, from the file or from its image in memory.
std::optional<orv::bench::Figures> expand_once(const void* source, DWORD size) {
  TMidiSong song;
  std::memset(&song, 0, sizeof song);
  BOOL ok = FALSE;
  const orv::bench::Timing timing =
      orv::bench::time_call([&] { ok = MIDI_EXPANDFILE(source, size, &song, nullptr, FALSE); });
  if (!ok) return std::nullopt;
  MIDI_DELETEFILE(&song);
  return orv::bench::time_figures(timing, 1, "s");
}

// Song megabytes per second from a comparison's median seconds.
void print_rates(const orv::bench::SideResult& side, double mb) {
  const orv::bench::Spread* wall = side.figure("wall s");
  const orv::bench::Spread* cpu = side.figure("cpu s");
  if (wall && cpu && wall->median > 0 && cpu->median > 0) {
    std::printf("  %-10s %7.1f MB/s wall, %7.1f MB/s cpu (medians)\n", side.name.c_str(), mb / wall->median,
                mb / cpu->median);
  }
}

}  // namespace

int main() {
  Fixture& f = fixture();
  const double mb = static_cast<double>(f.image.size()) / 1e6;
  const std::string path = f.path.string();
  const orv::bench::Side from_file{"ours", [&] { return expand_once(path.c_str(), 0); }};
  const orv::bench::Side from_image{"ours",
                                    [&] { return expand_once(f.image.data(), static_cast<DWORD>(f.image.size())); }};
  // midicsv big.mid /dev/null: the peer reads the same file and writes its text nowhere.
  const orv::bench::Side midicsv{"midicsv", [&] { return orv::bench::peer_figures({"midicsv", path, "/dev/null"}); }};
  if (std::system("command -v midicsv >/dev/null 2>&1") != 0) {
    std::fprintf(stderr, "seqlib_expand_bench: midicsv is needed as the peer (Debian package midicsv)\n");
    return 1;
  }

  const orv::bench::Comparison file_result =
      orv::bench::compare("MIDI_EXPANDFILE of a " + std::to_string(static_cast<int>(mb)) + " MB song file", from_file,
                          &midicsv, {.repetitions = 9});
  orv::bench::print(file_result);
  print_rates(file_result.ours, mb);
  print_rates(*file_result.peer, mb);
  std::printf("  goal: midicsv/ours at least 20\n");

  const orv::bench::Comparison image_result =
      orv::bench::compare("MIDI_EXPANDFILE of the same song from memory", from_image, nullptr, {.repetitions = 9});
  orv::bench::print(image_result);
  print_rates(image_result.ours, mb);
  const bool ok = file_result.ours.ok() && file_result.peer->ok() && image_result.ours.ok();
  return ok ? 0 : 1;
}
