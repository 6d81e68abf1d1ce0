// CMF songs ("CTMF", little-endian header): one stream of Standard MIDI File events.
#include <base/byte_reader.h>
#include "readers/readers.h"
#include "readers/smf_events.h"

namespace orv::seqlib {

namespace {
constexpr std::size_t kMusicOffsetAt = 8;
constexpr std::size_t kDivisionAt = 12;
constexpr std::size_t kTitleOffsetAt = 14;
constexpr std::size_t kComposerOffsetAt = 16;
constexpr std::size_t kTempoAt = 38;
constexpr std::size_t kHeaderBytes = 40;
}  // namespace

ReadResult read_cmf(std::span<const std::uint8_t> image, TMidiSong& song, const ImageOrigin& origin) {
  if (image.size() < kHeaderBytes) return ReadResult::corrupt;
  const std::uint16_t music = *base::le16_at(image, kMusicOffsetAt);
  const std::uint16_t title = *base::le16_at(image, kTitleOffsetAt);
  const std::uint16_t composer = *base::le16_at(image, kComposerOffsetAt);
  // Music data that starts outside the image cannot be a song.
  if (music >= image.size()) return ReadResult::corrupt;

  song.Division = *base::le16_at(image, kDivisionAt);
  song.Tempo = *base::le16_at(image, kTempoAt);
  song.TimeSigA = 0x0402;
  song.TimeSigB = 0x1808;
  song.TrackCount = 0;
  song.WavetableName[0] = '\0';

  // A text offset outside the image counts as no text.
  if (title != 0 && title < image.size()) {
    set_text(song.Title, text_at(image, title));
  } else if (origin.file_name != nullptr) {
    set_text(song.Title, file_name_part(origin.file_name));
  }
  if (composer != 0) set_text(song.Notice, text_at(image, composer));

  SmfEventParser parser(song, Routing::by_channel, 1);
  parser.parse_track(image.subspan(music), 0);
  parser.apply_programs_and_names();
  return ReadResult::ok;
}

}  // namespace orv::seqlib
