// Standard MIDI Files, formats 0, 1 and 2 (big-endian chunks "MThd" and "MTrk").
#include <base/byte_reader.h>
#include "readers/readers.h"
#include "readers/smf_events.h"

#include <algorithm>

namespace orv::seqlib {

ReadResult read_smf(std::span<const std::uint8_t> image, TMidiSong& song) {
  base::ByteReader header(image);
  if (!header.expect("MThd")) return ReadResult::corrupt;
  const auto header_length = header.u32be();
  const auto format = header.u16be();
  const auto track_count = header.u16be();
  const auto division = header.u16be();
  if (!header_length || !format || !track_count || !division) return ReadResult::corrupt;

  song.Tempo = 120;
  song.TimeSigA = 0x0402;
  song.TimeSigB = 0x1808;
  song.Division = *division;  // an SMPTE division (negative high byte) is taken as a plain number

  // Only the low bytes count.
  const bool format0 = (*format & 0xFF) == 0;
  const std::uint8_t sources = format0 ? 1 : static_cast<std::uint8_t>(*track_count & 0xFF);
  SmfEventParser parser(song, format0 ? Routing::by_channel : Routing::by_track, sources);

  std::size_t chunk = 8 + std::size_t{*header_length};
  for (int source = 0; source < sources; ++source) {
    base::ByteReader chunk_header(image, std::min(chunk, image.size()));
    if (!chunk_header.expect("MTrk")) return ReadResult::corrupt;
    const auto length = chunk_header.u32be();
    if (!length) return ReadResult::corrupt;
    // A length past the end of the image is cut to the bytes present.
    const std::size_t begin = chunk + 8;
    const std::size_t end = std::min(begin + std::size_t{*length}, image.size());
    parser.parse_track(image.subspan(begin, end - begin), static_cast<std::uint8_t>(source));
    chunk = begin + std::size_t{*length};
  }
  parser.apply_programs_and_names();
  return ReadResult::ok;
}

}  // namespace orv::seqlib
