// wtbuild: writes a wavetable file, from the procedural instrument set or from a SoundFont 2.
//   wtbuild OUT.WTB
//   wtbuild --from-sf2 FONT.sf2 OUT.WTB
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "procedural.h"
#include "sf2_import.h"

namespace {

int write_file(const std::string& path, const std::vector<std::uint8_t>& image) {
  const std::string temporary = path + ".tmp";
  std::ofstream out(temporary, std::ios::binary);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  out.close();
  if (!out || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "wtbuild: cannot write %s\n", path.c_str());
    std::remove(temporary.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") != 0) return write_file(argv[1], wtb::write(wtb::procedural_set()));
  if (argc == 4 && std::strcmp(argv[1], "--from-sf2") == 0) {
    std::string error;
    const auto set = wtb::import_sf2_file(argv[2], error);
    if (!set) {
      std::fprintf(stderr, "wtbuild: %s: %s\n", argv[2], error.c_str());
      return 1;
    }
    return write_file(argv[3], wtb::write(*set));
  }
  std::fprintf(stderr, "usage: wtbuild OUT.WTB | wtbuild --from-sf2 FONT.sf2 OUT.WTB\n");
  return 2;
}
