/*
 * Offers one file to the readers in table order until one returns something other than
 * not_this_format, releasing the sink after each failure.
 */
#include "readers/readers.h"

#include <array>

namespace orv::imglib {

namespace {

constexpr std::array kReaders{
    ReaderEntry{"GIF", &read_gif}, ReaderEntry{"BMP", &read_bmp}, ReaderEntry{"CEL", &read_cel},
    ReaderEntry{"PCX", &read_pcx}, ReaderEntry{"TGA", &read_tga}, ReaderEntry{"PCD", &read_pcd},
};

}  // namespace

std::span<const ReaderEntry> picture_readers() { return kReaders; }

SearchOutcome read_picture(PictureSource& file, PictureSink& sink) {
  SearchOutcome outcome;
  for (const ReaderEntry& reader : kReaders) {
    // Each reader opens the file anew: it starts at the first byte.
    const ReadResult result = file.seek(0) ? reader.read(file, sink) : ReadResult::error;
    // Only the first reader to decline is kept, even if a later one succeeds.
    if (!outcome.declined_by && !sink.declined().empty()) outcome.declined_by = &reader;
    if (result == ReadResult::ok) {
      outcome.result = result;
      outcome.reader = &reader;
      return outcome;
    }
    sink.release();
    // A failed seek also ends the search here, naming a reader that never ran.
    if (result != ReadResult::not_this_format) {
      outcome.result = result;
      outcome.reader = &reader;
      return outcome;
    }
  }
  return outcome;
}

}  // namespace orv::imglib
