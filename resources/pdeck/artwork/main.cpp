// pdeck_artwork: draws PDECK's bitmaps and icons and writes them as one pack for the program to
// compile in; with --sheets FOLDER it also writes the contact sheets.
//
//   pdeck_artwork OUT.pack [--sheets FOLDER]
#include "artwork.h"

#include <base/output_file.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--sheets") == 0)) {
    std::fprintf(stderr, "usage: pdeck_artwork OUT.pack [--sheets FOLDER]\n");
    return 2;
  }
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
  if (argc == 4) {
    std::string error;
    if (orv::pdeck::artwork::write_contact_sheets(pieces, argv[3], &error).empty()) {
      std::fprintf(stderr, "pdeck_artwork: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
