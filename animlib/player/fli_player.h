// TFliPlayer: FLI and FLC animations, one frame decoded per tick into the frame buffer, streamed
// through the chunk buffer.
#pragma once

#include "flic/flic_header.h"
#include "flic/frame_canvas.h"
#include "flic/frame_decoder.h"
#include "player/animviewer.h"

namespace orv::animlib {

class TFliPlayer : public TAnimviewer {
 public:
  using TAnimviewer::TAnimviewer;

  bool Step(bool show) override;
  void Rewind() override;
  bool Open(bool from_memory, const TFilmSource* source) override;
  BYTE FilmKind() override { return kKindFlic; }

 private:
  // Repaints what the frame changed.
  void invalidate(const FrameChanges& changes);

  LONG first_frame_ = 0;   // position of frame 0 in the film
  LONG saved_period_ = 0;  // the film's own period, which Rewind restores
  Palette colours_{};      // the decoder's view of the logical palette
};

}  // namespace orv::animlib
