// wtbuild: writes a wavetable file, from the procedural instrument set or from a SoundFont 2.
//   wtbuild OUT.WTB
//   wtbuild --from-sf2 FONT.sf2 OUT.WTB
#include <base/output_file.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "procedural.h"
#include "sf2_import.h"

namespace {

// Builds an instrument set, serializes it in memory and only then opens the output, so a font that
// fails to import leaves the output path untouched. Exit status is 0 when written, 1 when import
// or output fails, 2 for bad usage.
int write_file(const std::string& path, const std::vector<std::uint8_t>& image) {
  auto out = orv::base::OutputFile::create(path);
  if (!out) {
    std::fprintf(stderr, "wtbuild: %s\n", out.error().c_str());
    return 1;
  }
  // The short circuit keeps a failed write from being committed.
  if (!out->write(image) || !out->commit()) {
    std::fprintf(stderr, "wtbuild: %s\n", out->error().c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Any other lone argument is taken as the output path, even "--from-sf2"; "--help" falls through
  // to the usage text and status 2.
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
