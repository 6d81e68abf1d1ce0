/*
 * Plays FLI and FLC animations on top of the base viewer's source, frame buffer and timer. Open
 * reads the header, sizes the frame and leaves the source at the first frame; Step then decodes
 * one frame from wherever the last one left the source, so the position must stay put between
 * steps. Rewind clears the picture and seeks back to that first frame. The decoder reaches the
 * film through PlayerSource and answers with what changed, which decides how much is repainted.
 */
#include "player/fli_player.h"

#include <algorithm>
#include <array>

#include "exports/platform_glue.h"
#include "flic/byte_source.h"
#include "flic/frame_decoder.h"
#include "resources/animlib/strings.h"

namespace orv::animlib {

namespace {

// The player's source operations as the decoder reads them.
class PlayerSource final : public ByteSource {
 public:
  explicit PlayerSource(TAnimviewer& player) : player_(player) {}
  bool read(std::span<std::uint8_t> out) override {
    if (out.size() > 0x7FFFFFFF) return false;
    return player_.Read(out.data(), static_cast<LONG>(out.size()));
  }
  bool seek(std::int64_t position) override {
    // The base takes a LONG, so a larger position is refused rather than cut to a wrong one. Seek
    // returns nothing; reading the position back shows whether it worked.
    if (position < 0 || position > 0x7FFFFFFF) return false;
    player_.Seek(static_cast<LONG>(position));
    return player_.Tell() == position;
  }
  std::int64_t tell() const override { return player_.Tell(); }

 private:
  TAnimviewer& player_;
};

}  // namespace

bool TFliPlayer::Open(bool from_memory, const TFilmSource* source) {
  frames_shown_ = 0;
  if (!TAnimviewer::Open(from_memory, source)) return false;
  std::array<std::uint8_t, kFlicHeaderSize> bytes{};
  const bool read = Read(bytes.data(), static_cast<LONG>(bytes.size()));
  const auto header = read ? parse_flic_header(bytes) : std::nullopt;
  if (header)
    SetFrameSize(static_cast<std::int16_t>(header->width), static_cast<std::int16_t>(header->height), 8, true);
  // A cut-off header, or frames larger than the library decodes (no frame buffer for them).
  if (!header || frame_bytes() == 0) {
    close_file();
    memory_size_ = 0;
    glue::show_stop_message(strings::kReadError);
    return false;
  }
  // An FLI film's frames follow the header directly. Other films name the position in the header,
  // capped here to fit a LONG.
  first_frame_ = header->kind == FlicKind::kFli
                     ? static_cast<LONG>(kFlicHeaderSize)
                     : static_cast<LONG>(std::min<std::uint32_t>(header->first_frame, 0x7FFFFFFF));
  Seek(first_frame_);
  std::fill(chunk_buffer_.begin(), chunk_buffer_.end(), std::uint8_t{0});
  frame_count_ = header->frames;
  index_colour_table();
  saved_period_ = static_cast<LONG>(std::min<std::uint32_t>(frame_period_ms(*header), 0x7FFFFFFF));
  frame_period_ = saved_period_;
  return true;
}

bool TFliPlayer::Step(bool) {
  // With 10 frames, the eleventh call fails and decodes nothing.
  if (!playing_ || frames_shown_ >= frame_count_) return false;
  std::uint8_t* pixels = lock_frame();
  if (pixels == nullptr) return false;
  const FrameCanvas canvas(std::span(pixels, frame_bytes()), width_, height_);
  PlayerSource source(*this);
  ChunkMemory memory(chunk_buffer_);
  const auto changes = decode_frame(source, canvas, colours_, memory);
  // Unlocked before the result is looked at, so a failed decode does not leave the buffer locked.
  unlock_frame();
  if (!changes) return false;
  invalidate(*changes);
  ++frames_shown_;
  return true;
}

void TFliPlayer::invalidate(const FrameChanges& changes) {
  if (changes.palette) {
    for (unsigned i = 0; i < colours_.size(); ++i)
      logical_palette_.set(i, colours_[i].red, colours_[i].green, colours_[i].blue);
    palette_changed();  // repaints the whole window
    return;
  }
  if (changes.whole) {
    InvalidateRect(window_, nullptr, FALSE);
    return;
  }
  if (changes.touched.empty()) return;
  const Rect& touched = changes.touched;
  invalidate_frame_area(RECT{touched.left, touched.top, touched.right, touched.bottom});
}

void TFliPlayer::Rewind() {
  elapsed_ = 0;
  start_tick_ = 0;
  frame_period_ = saved_period_;
  frames_shown_ = 0;
  if (std::uint8_t* pixels = lock_frame()) {
    // Pixels the first frame leaves alone would otherwise still show the old picture.
    std::fill(pixels, pixels + frame_bytes(), std::uint8_t{0});
    unlock_frame();
  }
  Seek(first_frame_);
  InvalidateRect(window_, nullptr, TRUE);
}

}  // namespace orv::animlib
