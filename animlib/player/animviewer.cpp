/*
 * Plays a film in a window, from a file or from memory. Open selects the source, Read and
 * FillBuffer bring in its bytes, and SetFrameSize allocates the frame buffer that Paint puts on
 * the screen. Playing is driven by messages: the timer posts FM_TICK to the window, and tick calls
 * Step for the next frame until Step returns false, which ends the film or starts it again with
 * FO_LOOP. The messages share `playing_`, `elapsed_` and `start_tick_`, from which the time played
 * is worked out.
 */
#include "player/animviewer.h"

#include <animlib/flic_limits.h>
#include <base/aspect_fit.h>
#include <platform/fit_client.h>
#include <platform/global_memory.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "exports/platform_glue.h"
#include "flic/frame_canvas.h"
#include "resources/animlib/strings.h"

namespace orv::animlib {

namespace {

constexpr std::size_t kLargestChunkBuffer = 65535;
constexpr LONG kRaisedPeriodMs = 10;  // what a period of 0 becomes
constexpr UINT kTimerResolutionMs = 50;
constexpr std::size_t kFileNameBytes = 128;

}  // namespace

// Multimedia timer callbacks run outside the window's thread, so this only posts; the stepping
// happens when the window takes the message. `user` is the window handle that SetTimer passed on.
void CALLBACK film_tick(UINT, UINT, DWORD_PTR user, DWORD, DWORD) {
  PostMessage(reinterpret_cast<HWND>(user), FM_TICK, 0, 0);
}

TAnimviewer::TAnimviewer(HWND window, HWND notify, LONG chunk_buffer_size, DWORD options, LPTIMECALLBACK tick_routine)
    : window_(window),
      notify_(notify),
      bitmap_info_(std::make_unique<BITMAPINFO>()),
      // -1 (all bits of the old 16-bit size) is the largest buffer.
      chunk_buffer_(chunk_buffer_size < 0 ? kLargestChunkBuffer
                                          : std::min(static_cast<std::size_t>(chunk_buffer_size), kLargestChunkBuffer)),
      options_(options),
      tick_routine_(tick_routine) {
  palette_ = CreatePalette(logical_palette_.get());
  // Only the starting value; WM_SIZE keeps it current afterwards.
  GetClientRect(window_, &client_);
}

TAnimviewer::~TAnimviewer() {
  // The timer goes first, so that no new ticks are started for a window whose player is being
  // taken down.
  SetTimer(-1);
  close_file();
  if (frame_buffer_ != nullptr) GlobalFree(frame_buffer_);
  if (palette_ != nullptr) DeleteObject(palette_);
}

// The lock is kept between calls: repeated calls return the same pointer, and a single
// unlock_frame ends it. Null without a frame buffer, so callers must check.
std::uint8_t* TAnimviewer::lock_frame() {
  if (frame_buffer_ == nullptr) return nullptr;
  if (locked_frame_ == nullptr) locked_frame_ = static_cast<std::uint8_t*>(GlobalLock(frame_buffer_));
  return locked_frame_;
}

void TAnimviewer::unlock_frame() {
  if (locked_frame_ == nullptr) return;
  GlobalUnlock(frame_buffer_);
  locked_frame_ = nullptr;
}

// Fills the colour table with 16-bit palette indices, low byte first, instead of colours; Paint's
// DIB_PAL_COLORS reads it that way. Entry 200 takes bytes 400 and 401, holding 200 and 0.
void TAnimviewer::index_colour_table() {
  auto* table = reinterpret_cast<std::uint8_t*>(bitmap_info_->bmiColors);
  for (unsigned i = 0; i < gdi::LogicalPalette::kEntries; ++i) {
    table[2 * i] = static_cast<std::uint8_t>(i & 0xFF);
    table[2 * i + 1] = static_cast<std::uint8_t>(i >> 8);
  }
}

// The GDI palette holds its own copy of the entries, so a change in `logical_palette_` shows only
// after it is copied over and realised.
void TAnimviewer::palette_changed() {
  SetPaletteEntries(palette_, 0, gdi::LogicalPalette::kEntries, logical_palette_.entries());
  realize_palette();
}

void TAnimviewer::realize_palette() {
  HDC dc = GetDC(window_);
  SelectPalette(dc, palette_, FALSE);
  RealizePalette(dc);
  ReleaseDC(window_, dc);
  InvalidateRect(window_, nullptr, FALSE);
}

// True when a frame pixel may not land on the client pixel with the same coordinates.
bool TAnimviewer::coordinates_differ() const {
  return (options_ & (FO_STRETCH | FO_ZOOM2)) != 0 || IsIconic(window_) || IsZoomed(window_);
}

void TAnimviewer::close_file() {
  if (file_ == nullptr) return;
  mmioClose(file_, 0);
  file_ = nullptr;
}

// The same size with a buffer in place keeps the buffer and its picture. Otherwise the old buffer
// is freed first, and a refused size or a failed allocation leaves `frame_buffer_` null with the
// new width and height already set, so the buffer is what tells whether there is a frame.
void TAnimviewer::SetFrameSize(std::int16_t width, std::int16_t height, std::int16_t bits, bool adapt_window) {
  if (width == static_cast<std::int16_t>(width_) && height == static_cast<std::int16_t>(height_) &&
      frame_buffer_ != nullptr) {
    return;
  }
  unlock_frame();
  if (frame_buffer_ != nullptr) GlobalFree(frame_buffer_);
  frame_buffer_ = nullptr;
  frame_bytes_ = 0;
  const int w = std::max<int>(width, 0);
  const int h = std::max<int>(height, 0);
  if ((options_ & FO_FITWINDOW) != 0 && adapt_window) {
    const int factor = (options_ & FO_ZOOM2) != 0 ? 2 : 1;
    orv::fit_client_area(window_, w * factor, h * factor, TRUE);
  }
  width_ = static_cast<WORD>(w);
  height_ = static_cast<WORD>(h);
  stride_ = static_cast<WORD>(stride_for_width(w));
  // A size no real film has is refused like a block the system cannot give: no frame buffer.
  if (!frame_size_supported(width_, height_) || bits <= 0) return;
  frame_bytes_ = static_cast<std::size_t>(stride_) * height_ * static_cast<std::size_t>(bits) / 8;
  // At least one byte is asked for, so an empty frame still gets a real block and null keeps
  // meaning failure.
  frame_buffer_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, std::max<std::size_t>(frame_bytes_, 1));
  if (frame_buffer_ == nullptr) frame_bytes_ = 0;
  BITMAPINFOHEADER& header = bitmap_info_->bmiHeader;
  header = BITMAPINFOHEADER{};
  header.biSize = sizeof(BITMAPINFOHEADER);
  // The bitmap is declared as wide as its padded row, not as the film; `width_` keeps the film's
  // own width for scaling.
  header.biWidth = stride_;
  header.biHeight = height_;
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(bits);
  header.biCompression = BI_RGB;
  header.biSizeImage = static_cast<DWORD>(frame_bytes_);
}

// -1 stops the timer but leaves `frame_period_` alone, so play can start it again with the same
// value. A running timer that already has the period is not restarted, which would delay its next
// tick.
void TAnimviewer::SetTimer(LONG period_ms) {
  if (period_ms == -1) {
    if (timer_ != 0) timeKillEvent(timer_);
    timer_ = 0;
    return;
  }
  const LONG period = period_ms == 0 ? kRaisedPeriodMs : period_ms;
  if (timer_ != 0 && period == frame_period_) return;
  if (timer_ != 0) timeKillEvent(timer_);
  frame_period_ = period;
  timer_ = timeSetEvent(static_cast<UINT>(period), kTimerResolutionMs, tick_routine_,
                        reinterpret_cast<DWORD_PTR>(window_), TIME_PERIODIC);
}

void TAnimviewer::Paint(const PAINTSTRUCT& paint) {
  if (frame_buffer_ == nullptr) return;
  const orv::ScopedGlobalLock lock(frame_buffer_);
  if (lock.bytes() == nullptr) return;
  const BITMAPINFO* info = bitmap_info_.get();
  // 8-bit frames take their colours through the palette selected into the device context, by way
  // of the index table.
  const UINT colours = info->bmiHeader.biBitCount == 8 ? DIB_PAL_COLORS : DIB_RGB_COLORS;
  HDC dc = paint.hdc;
  if ((options_ & (FO_STRETCH | FO_ZOOM2)) == 0 && !IsIconic(window_)) {
    // The frame sits at the window's top-left corner: only its part in the invalid rectangle.
    frame_painter_.paint(dc, paint.rcPaint, info, lock.bytes(), colours);
    return;
  }
  const SIZE size = stretched_size();
  scaled_painter_.paint(dc, 0, 0, size.cx, size.cy, width_, height_, info, lock.bytes(), colours);
}

// FO_ZOOM2 wins over the other options and ignores the client area: a 320 x 200 film gives 640 x
// 400. The aspect fit is skipped for an empty frame, which has no ratio.
SIZE TAnimviewer::stretched_size() const {
  int w = client_.right - client_.left;
  int h = client_.bottom - client_.top;
  if ((options_ & FO_ZOOM2) != 0) {
    w = 2 * width_;
    h = 2 * height_;
  } else if ((options_ & FO_ASPECT) != 0 && width_ != 0 && height_ != 0) {
    const base::FitSize fit = base::aspect_fit(w, h, width_, height_);
    w = fit.width;
    h = fit.height;
  }
  return SIZE{w, h};
}

void TAnimviewer::invalidate_frame_area(const RECT& area) {
  // An empty frame has to leave here, as the scaling below divides by its width and height.
  if (IsIconic(window_) || IsZoomed(window_) || width_ == 0 || height_ == 0) {
    InvalidateRect(window_, nullptr, FALSE);
    return;
  }
  if ((options_ & (FO_STRETCH | FO_ZOOM2)) == 0) {
    InvalidateRect(window_, &area, FALSE);
    return;
  }
  // Destination step k samples frame pixel k * frame size / size, so the first step at or past
  // pixel p is p * size / frame size rounded up.
  const SIZE size = stretched_size();
  // Pixel 10 of a 320-pixel row shown 500 wide: (10 * 500 + 319) / 320 = 16, as 15.625 rounds up.
  // The product is 64-bit so that large sizes cannot overflow it.
  auto first_step = [](LONG p, LONG steps, LONG count) {
    return static_cast<LONG>((static_cast<long long>(p) * steps + count - 1) / count);
  };
  const RECT scaled{first_step(area.left, size.cx, width_), first_step(area.top, size.cy, height_),
                    first_step(area.right, size.cx, width_), first_step(area.bottom, size.cy, height_)};
  InvalidateRect(window_, &scaled, FALSE);
}

// `remaining` counts the chunk's bytes still in the film and `cursor` is the next byte to use. A
// look-ahead of -1 discards the buffer and fills it afresh; otherwise the unread bytes are kept.
// Success does not promise `look_ahead` bytes: near the chunk's end there may be fewer.
bool TAnimviewer::FillBuffer(LONG& remaining, std::uint8_t*& cursor, LONG look_ahead) {
  if (remaining == 0) return true;
  std::uint8_t* const start = chunk_buffer_.data();
  const auto size = static_cast<LONG>(chunk_buffer_.size());
  std::uint8_t* target = start;
  LONG room = size;
  if (look_ahead != -1) {
    // Measuring to the buffer's end is right only because a fill leaves the buffer full unless it
    // takes the chunk's last bytes, and then `remaining` is 0 and the function returns above. With
    // 1000 bytes and the cursor at 950, 50 are unread; a look-ahead of 100 moves them to the front
    // and reads up to 950 more.
    const LONG unread = static_cast<LONG>(start + size - cursor);
    if (unread >= look_ahead) return true;
    std::memmove(start, cursor, static_cast<std::size_t>(unread));
    target = start + unread;
    room = size - unread;
  }
  const LONG count = std::min(room, remaining);
  if (!Read(target, count)) return false;
  remaining -= count;
  cursor = start;
  return true;
}

// Positions count from the film's start, which in a file may lie behind other data. A position in
// memory is stored unchecked; Read refuses one out of range.
void TAnimviewer::Seek(LONG position) {
  if (memory_mode_) {
    memory_position_ = position;
    return;
  }
  if (file_ != nullptr) mmioSeek(file_, film_start_ + position, SEEK_SET);
}

LONG TAnimviewer::Tell() {
  if (memory_mode_) return memory_position_;
  return file_ == nullptr ? -1 : mmioSeek(file_, 0, SEEK_CUR) - film_start_;
}

// Counts from the start of the file, where Tell counts from the start of the film; in memory the
// two agree.
LONG TAnimviewer::TellAbsolute() {
  if (memory_mode_) return memory_position_;
  return file_ == nullptr ? -1 : mmioSeek(file_, 0, SEEK_CUR);
}

// All or nothing: false unless every byte asked for was there. In memory the count is compared
// with what is left, not added to the position, so a huge count cannot overflow: at 90 of 100
// bytes, 20 is more than 10 and fails without moving the position.
bool TAnimviewer::Read(void* buffer, LONG count) {
  if (count < 0) return false;
  if (memory_mode_) {
    // The film's size bounds every read: a film in memory never reads past its end.
    if (memory_position_ < 0 || count > memory_size_ - memory_position_) return false;
    std::memcpy(buffer, memory_base_ + memory_position_, static_cast<std::size_t>(count));
    memory_position_ += count;
    return true;
  }
  if (file_ == nullptr) return false;
  if (count == 0) return true;
  // A short read is the end of a cut-off film: the file goes, so every later step fails too.
  if (mmioRead(file_, static_cast<char*>(buffer), count) != count) {
    close_file();
    return false;
  }
  return true;
}

// Everything of the previous film is dropped before the new source is looked at, so a failed open
// leaves a stopped player without a film.
bool TAnimviewer::Open(bool from_memory, const TFilmSource* source) {
  playing_ = false;
  frame_count_ = 0;
  elapsed_ = 0;
  start_tick_ = 0;
  close_file();
  unlock_frame();
  // Freeing the buffer also defeats the early return in SetFrameSize, so a new film of the same
  // size starts with a zeroed frame.
  if (frame_buffer_ != nullptr) GlobalFree(frame_buffer_);
  frame_buffer_ = nullptr;
  frame_bytes_ = 0;
  memory_mode_ = from_memory;
  SetTimer(-1);
  if (source == nullptr) return false;
  if (from_memory) {
    memory_base_ = static_cast<const std::uint8_t*>(source->Source);
    memory_position_ = 0;
    // A null pointer counts as an empty film, and larger sizes are cut to what a LONG can hold.
    memory_size_ = memory_base_ == nullptr ? 0 : static_cast<LONG>(std::min<DWORD>(source->Size, 0x7FFFFFFF));
    file_size_ = 0;
    InvalidateRect(window_, nullptr, TRUE);
    return true;
  }
  const auto* name = static_cast<const char*>(source->Source);
  std::string path = name == nullptr ? "" : name;
  file_ = path.empty() ? nullptr : mmioOpen(path.data(), nullptr, MMIO_READ | MMIO_ALLOCBUF | MMIO_DENYWRITE);
  const LONG size = file_ == nullptr ? -1 : mmioSeek(file_, 0, SEEK_END);
  // A file that did not open has size -1, which ends the test before the null handle reaches
  // mmioSeek. The seek also undoes the move to the end made for the size.
  if (size < 0 || source->Offset < 0 || mmioSeek(file_, source->Offset, SEEK_SET) != source->Offset) {
    close_file();
    glue::show_stop_message(strings::kReadError);
    return false;
  }
  file_size_ = size;
  film_start_ = source->Offset;
  // The caller's name stays as it is; the window shows it lower-cased.
  for (char& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  file_name_ = path.substr(0, kFileNameBytes - 1);
  SetWindowText(window_, path.c_str());
  InvalidateRect(window_, nullptr, TRUE);
  return true;
}

LRESULT TAnimviewer::HandleMessage(UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      client_ = RECT{0, 0, LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam))};
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window_, &paint);
      Paint(paint);
      EndPaint(window_, &paint);
      return 0;
    }
    case WM_PALETTECHANGED: realize_palette(); return 0;
    case FM_GETINFO:
      if (frame_buffer_ == nullptr || lParam == 0) return 0;
      fill_info(*reinterpret_cast<TFilmInfo*>(lParam));
      return 1;
    case FM_PLAY: play(); return 0;
    case FM_STOP: stop(); return 0;
    case FM_SEEK: seek_frame(static_cast<LONG>(lParam)); return 0;
    case FM_ISPLAYING: return playing_ ? 1 : 0;
    case FM_GETFRAME: return frames_shown_;
    case FM_GETTIME:
      if (lParam != 0) *reinterpret_cast<LONG*>(lParam) = time_played();
      return 0;
    case FM_TICK: tick(); return 0;
    default: return 0;
  }
}

void TAnimviewer::fill_info(TFilmInfo& info) {
  GetWindowText(window_, info.Title, sizeof info.Title);
  info.Kind = FilmKind();
  info.FileSize = static_cast<DWORD>(file_size_);
  info.Width = stride_;
  info.Height = height_;
  info.BitsPerPixel = static_cast<BYTE>(bitmap_info_->bmiHeader.biBitCount);
  info.Frames = frame_count_;
  // The length needs a known frame count: 100 frames of 70 ms give 7000, while -1 gives 0.
  info.Length = frame_count_ == -1 ? 0 : static_cast<DWORD>(frame_period_) * static_cast<DWORD>(frame_count_);
}

// The first frame is stepped at once instead of a period later. When even that fails, FN_DONE is
// posted, not sent, so it is handled after this call and not inside it.
void TAnimviewer::play() {
  if (playing_) return;
  playing_ = true;
  start_tick_ = GetTickCount();
  if (Step(true)) {
    SetTimer(frame_period_);
    return;
  }
  playing_ = false;
  PostMessage(notify_, FN_DONE, 0, 0);
}

void TAnimviewer::stop() {
  if (!playing_) return;
  // The unsigned difference stays right when the tick count wraps round to zero.
  elapsed_ += static_cast<LONG>(GetTickCount() - start_tick_);
  playing_ = false;
  SetTimer(-1);
}

// With an unknown frame count only a rewind is allowed. Frames are reached by stepping from the
// start, so frame 3 costs a rewind and three steps; a step that fails on the way stops the film.
void TAnimviewer::seek_frame(LONG frame) {
  if (!(frame_count_ > 0 || (frame_count_ == -1 && frame == 0))) return;
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  Rewind();
  elapsed_ = 0;
  start_tick_ = GetTickCount();
  for (LONG i = 0; i < frame; ++i) {
    if (!Step(false)) {
      SetCursor(previous);
      SendMessage(window_, FM_STOP, 0, 0);
      return;
    }
  }
  SetCursor(previous);
}

LONG TAnimviewer::time_played() {
  if (frame_count_ == 0) return 0;
  if (!playing_) return elapsed_;
  return elapsed_ + static_cast<LONG>(GetTickCount() - start_tick_);
}

void TAnimviewer::finish() {
  // FM_STOP goes ahead of FN_DONE, so the film is stopped when the notify window hears of its end.
  // Both are sent, so their handlers run inside this call; tick touches no member afterwards, and
  // that should stay so.
  SendMessage(window_, FM_STOP, 0, 0);
  SendMessage(notify_, FN_DONE, 0, 0);
}

void TAnimviewer::tick() {
  // Ticks posted before a stop may still be in the queue and are dropped here.
  if (!playing_) return;
  if (!Step(true)) {
    if ((options_ & FO_LOOP) != 0) {
      SetTimer(-1);
      Rewind();
      start_tick_ = GetTickCount();
      playing_ = true;
      // If the film cannot give a frame even after the rewind, control falls through to finish, so
      // a broken film does not loop forever.
      if (Step(true)) {
        SetTimer(frame_period_);
        return;
      }
    }
    finish();
    return;
  }
  MSG waiting;
  // No further tick waiting means this one was handled in time.
  if (!PeekMessage(&waiting, window_, FM_TICK, FM_TICK, PM_NOREMOVE)) return;
  // Late: show this frame now, drop the ticks that piled up, let one other message through and
  // step again as soon as the queue allows. No frame is skipped.
  const HWND window = window_;  // the message let through may end this player with its window
  // WM_PAINT comes only when no posted messages are waiting, so without this call the piled-up
  // ticks would keep the frame off the screen.
  UpdateWindow(window);
  while (PeekMessage(&waiting, window, FM_TICK, FM_TICK, PM_REMOVE)) {
  }
  MSG other;
  if (PeekMessage(&other, nullptr, 0, 0, PM_REMOVE)) {
    if (other.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(other.wParam));  // the loop that reads it is the caller's
    } else {
      TranslateMessage(&other);
      DispatchMessage(&other);
    }
  }
  // One tick stands in for all those removed. From the dispatch on only the local `window` may be
  // used, as the player itself may be gone.
  if (IsWindow(window)) PostMessage(window, FM_TICK, 0, 0);
}

}  // namespace orv::animlib
