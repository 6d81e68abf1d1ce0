// TFlmPlayer: the player of FLM films. It has the class's two extra operations and answers the
// sound notifications of the film's songs and samples; the film interpreter (opening, stepping
// and rewinding an FLM script, drawing its pictures and effects) is not built yet, so an FLM film
// does not open: Open reports it as a file this library cannot play.
#pragma once

#include "player/animviewer.h"

namespace orv::animlib {

class TFlmPlayer : public TAnimviewer {
 public:
  TFlmPlayer(HWND window, HWND notify, LONG chunk_buffer_size, DWORD options, LPTIMECALLBACK tick_routine);
  ~TFlmPlayer() override;

  bool Step(bool show) override;
  void Rewind() override;
  bool Open(bool from_memory, const TFilmSource* source) override;
  BYTE FilmKind() override { return kKindFlm; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Draws a picture of the film into `destination` (a frame buffer of `stride` x `height`).
  virtual void DrawPicture(std::int16_t x, std::int16_t y, std::int16_t stride, std::int16_t height,
                           const BITMAPINFOHEADER* picture, std::uint8_t* destination, bool repaint);
  virtual void InvalidatePicture();

 protected:
  // The key a film waits for (WM_KEYDOWN's virtual-key code), -1 for none yet.
  void key_down(WPARAM virtual_key);

  LONG last_key_ = -1;
};

}  // namespace orv::animlib
