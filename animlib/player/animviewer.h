// TAnimviewer: the film player inside a play window. It holds the film's source (a file, a film
// at an offset inside a file, or a block of memory), the frame buffer and its palette, the
// multimedia timer that posts FM_TICK, and the playing state, and it answers the window messages
// that control playback. TFliPlayer and TFlmPlayer fill in how a film is opened and stepped.
//
// Everything here runs on the play window's thread; the timer call-back only posts FM_TICK.
#pragma once

#include <animlib/animlib.h>
#include <platform/frame_painter.h>
#include <platform/gdi.h>
#include <platform/logical_palette.h>
#include <platform/mmsystem.h>
#include <platform/scaled_frame_painter.h>
#include <platform/types.h>
#include <platform/user.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orv::animlib {

// What FilmKind() answers.
inline constexpr BYTE kKindFlic = 1;
inline constexpr BYTE kKindFlm = 2;

// The chunk buffer size a play window asks for (-1, that is 65535).
inline constexpr LONG kDefaultChunkBuffer = -1;

class TAnimviewer {
 public:
  TAnimviewer(HWND window, HWND notify, LONG chunk_buffer_size, DWORD options, LPTIMECALLBACK tick_routine);
  virtual ~TAnimviewer();
  TAnimviewer(const TAnimviewer&) = delete;
  TAnimviewer& operator=(const TAnimviewer&) = delete;

  // The operations in their slot order. `show` is 1 from playback and 0 from fast seeking.
  virtual bool Step(bool show) = 0;
  virtual void Rewind() = 0;
  virtual void SetFrameSize(std::int16_t width, std::int16_t height, std::int16_t bits, bool adapt_window);
  // -1 stops the timer; otherwise (re)starts it with `period_ms` (0 becomes 10 ms).
  virtual void SetTimer(LONG period_ms);
  virtual void Paint(const PAINTSTRUCT& paint);
  // Refills the chunk buffer: see the definition for the look-ahead rule.
  virtual bool FillBuffer(LONG& remaining, std::uint8_t*& cursor, LONG look_ahead);
  // Positions count from the film's start.
  virtual void Seek(LONG position);
  virtual LONG Tell();
  virtual LONG TellAbsolute();
  virtual bool Read(void* buffer, LONG count);
  virtual bool Open(bool from_memory, const TFilmSource* source);
  virtual BYTE FilmKind() = 0;
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // FM_SETOPTIONS of the play window.
  void set_options(DWORD options) { options_ = options; }

 protected:
  // The frame buffer as the decoders write it; empty before the first SetFrameSize.
  std::uint8_t* lock_frame();
  void unlock_frame();
  std::size_t frame_bytes() const { return frame_bytes_; }
  // The 16-bit colour table entries become the palette indices 0..255.
  void index_colour_table();
  // Copies the logical palette into the GDI palette and realises it.
  void palette_changed();
  void realize_palette();
  // Whole-window repaint is needed instead of a rectangle: scaled, iconic or maximised.
  bool coordinates_differ() const;
  // Invalidates what shows `area` of the frame: the rectangle itself unscaled, the pixels that
  // sample it when stretched or zoomed, the whole window when iconic or maximised.
  void invalidate_frame_area(const RECT& area);
  void close_file();

  HWND window_ = nullptr;
  HWND notify_ = nullptr;
  std::unique_ptr<BITMAPINFO> bitmap_info_;
  gdi::FramePainter frame_painter_;  // unscaled paints draw only what changed
  gdi::ScaledFramePainter scaled_painter_;  // and so do stretched ones
  std::vector<std::uint8_t> chunk_buffer_;
  HPALETTE palette_ = nullptr;
  gdi::LogicalPalette logical_palette_;
  LONG frame_period_ = 0;
  UINT timer_ = 0;
  LONG frame_count_ = 0;
  LONG frames_shown_ = 0;
  std::string file_name_;
  bool playing_ = false;
  WORD width_ = 0;
  WORD stride_ = 0;
  WORD height_ = 0;
  LONG elapsed_ = 0;
  DWORD start_tick_ = 0;
  bool memory_mode_ = false;
  const std::uint8_t* memory_base_ = nullptr;
  LONG memory_position_ = 0;
  LONG memory_size_ = 0;
  RECT client_{};
  LONG file_size_ = 0;
  DWORD options_ = 0;
  HMMIO file_ = nullptr;
  LONG film_start_ = 0;
  LPTIMECALLBACK tick_routine_ = nullptr;

 private:
  void fill_info(TFilmInfo& info);
  // The size a stretched or zoomed frame is drawn at, from the window's top-left corner.
  SIZE stretched_size() const;
  void play();
  void stop();
  void seek_frame(LONG frame);
  void tick();
  LONG time_played();
  // The film cannot go on: stopped, and the notify window told.
  void finish();

  HGLOBAL frame_buffer_ = nullptr;
  std::uint8_t* locked_frame_ = nullptr;
  std::size_t frame_bytes_ = 0;
};

// The multimedia timer call-back of every playing film: posts FM_TICK to the play window given
// as the timer's user value, and nothing else.
void CALLBACK film_tick(UINT id, UINT message, DWORD_PTR user, DWORD, DWORD);

}  // namespace orv::animlib
