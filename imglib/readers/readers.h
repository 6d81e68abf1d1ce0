// The picture readers and the order in which a picture file is tried against them.
//
// Each reader pulls the file's bytes from the source (from its start) and fills the sink's header
// and pixel block. A reader that returns anything but ok may leave allocations in the sink; its
// caller releases them.
#pragma once

#include "core/picture_sink.h"
#include "core/picture_source.h"

#include <span>
#include <string_view>

namespace orv::imglib {

ReadResult read_gif(PictureSource& file, PictureSink& sink);
ReadResult read_bmp(PictureSource& file, PictureSink& sink);
ReadResult read_cel(PictureSource& file, PictureSink& sink);
ReadResult read_pcx(PictureSource& file, PictureSink& sink);
ReadResult read_tga(PictureSource& file, PictureSink& sink);
ReadResult read_pcd(PictureSource& file, PictureSink& sink);

struct ReaderEntry {
  std::string_view name;  // "GIF", "BMP" ...
  ReadResult (*read)(PictureSource& file, PictureSink& sink);
};

// GIF, BMP, CEL, PCX, TGA, PCD: the order of the search.
std::span<const ReaderEntry> picture_readers();

struct SearchOutcome {
  ReadResult result = ReadResult::not_this_format;
  const ReaderEntry* reader = nullptr;       // the reader whose result ended the search; null if none did
  const ReaderEntry* declined_by = nullptr;  // the reader that named the feature in sink.declined()
};

// Tries the readers in order, each from the file's first byte; the next one is tried only after
// not_this_format. Whatever the outcome, the sink holds a picture only when the result is ok.
SearchOutcome read_picture(PictureSource& file, PictureSink& sink);

}  // namespace orv::imglib
