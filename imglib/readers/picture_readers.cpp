#include "readers/readers.h"

#include <array>

namespace orv::img {

namespace {

constexpr std::array kReaders{
    ReaderEntry{"GIF", &read_gif}, ReaderEntry{"BMP", &read_bmp}, ReaderEntry{"CEL", &read_cel},
    ReaderEntry{"PCX", &read_pcx}, ReaderEntry{"TGA", &read_tga}, ReaderEntry{"PCD", &read_pcd},
};

}  // namespace

std::span<const ReaderEntry> picture_readers() { return kReaders; }

SearchOutcome read_picture(Bytes file, PictureSink& sink) {
  for (const ReaderEntry& reader : kReaders) {
    const ReadResult result = reader.read(file, sink);
    if (result == ReadResult::ok) return {result, &reader};
    sink.release();
    if (result != ReadResult::not_this_format) return {result, &reader};
  }
  return {ReadResult::not_this_format, nullptr};
}

}  // namespace orv::img
