// The picture readers and the order in which a picture file is tried against them.
//
// Each reader takes the whole file's bytes and fills the sink's header and pixel block. A reader
// that returns anything but ok may leave allocations in the sink; its caller releases them.
#pragma once

#include "core/byte_reader.h"
#include "core/picture_sink.h"

#include <span>
#include <string_view>

namespace orv::img {

ReadResult read_gif(Bytes file, PictureSink& sink);
ReadResult read_bmp(Bytes file, PictureSink& sink);
ReadResult read_cel(Bytes file, PictureSink& sink);
ReadResult read_pcx(Bytes file, PictureSink& sink);
ReadResult read_tga(Bytes file, PictureSink& sink);
ReadResult read_pcd(Bytes file, PictureSink& sink);

struct ReaderEntry {
  std::string_view name;  // "GIF", "BMP" ...
  ReadResult (*read)(Bytes file, PictureSink& sink);
};

// GIF, BMP, CEL, PCX, TGA, PCD: the order of the search.
std::span<const ReaderEntry> picture_readers();

struct SearchOutcome {
  ReadResult result = ReadResult::not_this_format;
  const ReaderEntry* reader = nullptr;  // the reader whose result ended the search; null if none did
};

// Tries the readers in order; the next one is tried only after not_this_format. Whatever the
// outcome, the sink holds a picture only when the result is ok.
SearchOutcome read_picture(Bytes file, PictureSink& sink);

}  // namespace orv::img
