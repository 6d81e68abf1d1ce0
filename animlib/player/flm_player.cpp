#include "player/flm_player.h"

#include <pcmlib/pcmlib.h>
#include <seqlib/playback.h>
#include <seqlib/seqlib.h>

#include <cstdlib>

#include "exports/platform_glue.h"
#include "resources/animlib/strings.h"

namespace orv::animlib {

namespace {

constexpr LONG kFlmFramePeriodMs = 50;
constexpr DWORD kMusicBits = FO_MUSIC | 0x0020;  // both bits enable a film's songs
constexpr WORD kWaveOutDone = 957;               // MM_WOM_DONE, as PCMLIB's call-back takes it

}  // namespace

TFlmPlayer::TFlmPlayer(HWND window, HWND notify, LONG chunk_buffer_size, DWORD options, LPTIMECALLBACK tick_routine)
    : TAnimviewer(window, notify, chunk_buffer_size, options, tick_routine) {
  frame_period_ = kFlmFramePeriodMs;
}

TFlmPlayer::~TFlmPlayer() {
  if ((options_ & kMusicBits) != 0) MIDI_RESET();
  if ((options_ & FO_SAMPLES) != 0) VOICE_STOP();
}

bool TFlmPlayer::Open(bool from_memory, const TFilmSource* source) {
  frame_count_ = -1;
  if (!TAnimviewer::Open(from_memory, source)) return false;
  close_file();
  glue::show_stop_message(strings::kNotAnimation);
  return false;
}

bool TFlmPlayer::Step(bool) { return false; }

void TFlmPlayer::Rewind() { frames_shown_ = 0; }

void TFlmPlayer::DrawPicture(std::int16_t, std::int16_t, std::int16_t, std::int16_t, const BITMAPINFOHEADER*,
                             std::uint8_t*, bool) {}

void TFlmPlayer::InvalidatePicture() { InvalidateRect(window_, nullptr, FALSE); }

void TFlmPlayer::key_down(WPARAM virtual_key) { last_key_ = static_cast<LONG>(virtual_key); }

LRESULT TFlmPlayer::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // PCMLIB reports finished wave buffers to this window; any message gives it the chance to
  // refill them.
  if ((options_ & FO_SAMPLES) != 0) VOICE_CALLBACK(kWaveOutDone);
  switch (message) {
    case SM_PLAYEND: {
      // A song of the film ended or was stopped: it is the film's to release.
      auto* song = reinterpret_cast<TMidiSong*>(lParam);
      if (song != nullptr) {
        MIDI_DELETEFILE(song);
        std::free(song);  // the interpreter allocates each song record with std::malloc
      }
      return 0;
    }
    case WM_KEYDOWN: key_down(wParam); return 0;
    default: return TAnimviewer::HandleMessage(message, wParam, lParam);
  }
}

}  // namespace orv::animlib
