// pdeck_artwork: draws PDECK's bitmaps and icons and writes them as one pack for the program to
// compile in; with --sheets FOLDER it also writes the contact sheets, and with --icon SCALE FILE
// the program's icon for the desktop, SCALE times its 32 pixels.
//
//   pdeck_artwork OUT.pack [--sheets FOLDER] [--icon SCALE FILE.png]...
#include "artwork.h"

#include <base/output_file.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int usage() {
  std::fprintf(stderr, "usage: pdeck_artwork OUT.pack [--sheets FOLDER] [--icon SCALE FILE.png]...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const auto pieces = orv::pdeck::artwork::draw_artwork();
  const auto bytes = orv::pdeck::artwork::pack(pieces);
  auto out = orv::base::OutputFile::create(argv[1]);
  if (!out) {
    std::fprintf(stderr, "pdeck_artwork: %s\n", out.error().c_str());
    return 1;
  }
  if (!out->write(bytes) || !out->commit()) {
    std::fprintf(stderr, "pdeck_artwork: %s\n", out->error().c_str());
    return 1;
  }
  std::string error;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--sheets") == 0 && i + 1 < argc) {
      if (orv::pdeck::artwork::write_contact_sheets(pieces, argv[++i], &error).empty()) {
        std::fprintf(stderr, "pdeck_artwork: %s\n", error.c_str());
        return 1;
      }
    } else if (std::strcmp(argv[i], "--icon") == 0 && i + 2 < argc) {
      const int scale = std::atoi(argv[i + 1]);
      if (scale < 1 || scale > 16) return usage();
      if (!orv::pdeck::artwork::write_desktop_icon(pieces, scale, argv[i + 2], &error)) {
        std::fprintf(stderr, "pdeck_artwork: %s\n", error.c_str());
        return 1;
      }
      i += 2;
    } else {
      return usage();
    }
  }
  return 0;
}
