// Opening media: the engine choice, closing what was open, the song engine's life time and the
// MCI error box.
#include "app/kinds.h"
#include "app/media/engine.h"
#include "app/media/mci_calls.h"
#include "app/media/mci_messages.h"
#include "app/media/wait_cursor.h"
#include "app/media_window.h"
#include "app/ui/messages.h"

#include <animlib/animlib.h>
#include <imglib/imglib.h>
#include <seqlib/seqlib.h>

#include <cstdint>
#include <string>

namespace orv::pdeck {

namespace {

constexpr const char* kCaption = "Orvane PlayDeck Light";
constexpr std::int16_t kDefaultPlace = INT16_MIN;  // the platform's default position and size

struct Place {
  std::int16_t x = kDefaultPlace, y = kDefaultPlace, width = kDefaultPlace, height = kDefaultPlace;
};

}  // namespace

// May be called before every use: once SeqlibReady is set it does nothing, and after a failed
// MIDI_INIT the flag stays false, so the next call tries again.
void MediaWindow::InitSeqlib() {
  if (!SeqlibReady) SeqlibReady = MIDI_INIT(MIDI_DEVICE_NONE, MIDI_DEVICE_MAPPER, MIDI_DEVICE_MAPPER, 10, 10) != FALSE;
}

void MediaWindow::DoneSeqlib() {
  if (!SeqlibReady) return;
  MIDI_DONE();
  if (IsOpen() && is_song_kind(Kind)) MIDI_RESET();
  SeqlibReady = false;
}

// The same error code selects both the text and its argument, so the name or extension shown fits
// the wording.
void MediaWindow::ShowMciError(DWORD error, const std::string& file) {
  MessageBeep(MB_ICONHAND);
  const std::vector<ui::MessageArg> args{media::mci_error_subject(error, file)};
  ui::ShowMessage(HWindow, media::mci_error_text(error), 116, MB_ICONHAND, &args);
}

// Releases the medium according to Kind, so Kind must still describe the old medium here. A window
// may already be gone, hence the IsWindow test; a song gives back the memory MIDI_EXPANDFILE
// filled into Song.
void MediaWindow::CloseMedium() {
  if (Kind == KindPicture || Kind == KindFilm) {
    if (IsWindow(MediaHwnd())) DestroyWindow(MediaHwnd());
  } else if (is_song_kind(Kind)) {
    MIDI_RESET();
    MIDI_DELETEFILE(&Song);
  } else {
    media::mci_close(DeviceId());
  }
  Handle = 0;
}

// Replaces the open medium. A `file` goes to the engine chosen for its name, a `device` alone is
// opened through MCI, and two nulls leave the empty panel; when both are given, `file` wins. The
// old medium is let go first, the new one is opened into `opened`, and only a nonzero `opened`
// reaches the common part at the end.
void MediaWindow::OpenMedia(const char* file, const char* device) {
  UpdateWindow(HWindow);
  media::WaitCursor wait;
  Place place;
  // Copied because `file` may point into settings.current_file, as it does when Play reopens a
  // closed window, and that string is assigned below.
  const std::string name = file != nullptr ? std::string(file) : std::string();
  const bool animated_cel = file != nullptr && media::is_animated_cel(name);
  const media::Engine engine =
      file != nullptr ? media::choose_engine(name, settings, media::library_formats(), animated_cel) : media::Engine::mci;

  HWND kept = nullptr;
  if (IsOpen()) {
    // Marks the end of the old medium as wanted, so that EndOfMedium does not move on to the next
    // entry or repeat because of it.
    StopRequested = true;
    if ((Kind == KindFilm || Kind == KindPicture) && IsWindow(MediaHwnd())) {
      // A new window takes over the old one's place: left 100 and right 420 give x 100 and width
      // 320. Without an old window, Place keeps the defaults.
      RECT r{};
      GetWindowRect(MediaHwnd(), &r);
      place = {static_cast<std::int16_t>(r.left), static_cast<std::int16_t>(r.top),
               static_cast<std::int16_t>(r.right - r.left), static_cast<std::int16_t>(r.bottom - r.top)};
    }
    // The window is kept only if old and new medium are of the same kind; otherwise CloseMedium
    // destroys it.
    const bool reuse = file != nullptr && IsWindow(MediaHwnd()) &&
                       ((Kind == KindPicture && engine == media::Engine::picture) ||
                        (Kind == KindFilm && engine == media::Engine::film));
    // A delay still running for the old picture would otherwise report an end while the new medium
    // is showing.
    if (Kind == KindPicture) {
      PictureState = MCI_MODE_STOP;
      KillTimer(HWindow, kPictureTimer);
    }
    if (reuse) {
      kept = MediaHwnd();
      Handle = 0;
    } else {
      CloseMedium();
    }
    // The next poll then sees a change of mode even if both media are stopped, and SetMode reads
    // the new lengths.
    Mode = MCI_MODE_NOT_READY;
  } else {
    Kind = 0;
  }
  // With these values the first poll that reports a real track rewrites all the digits in
  // UpdateDisplay.
  TrackCount = 0;
  CurrentTrack = 0;
  LastPosition = -1;

  if (file == nullptr && device == nullptr) {
    Kind = 0;
    DoneSeqlib();
    SetWindowText(HWindow, kCaption);
    MediaStart = 0;
    AnimFrame = 0;
    Handle = 0;
    BuildDisplay();
    FitWindow();
    InvalidateRect(HWindow, nullptr, FALSE);
    UpdateControls();
    return;
  }

  bool through_mci = false;
  MCIERROR mci_error = 0;
  MCIDEVICEID device_id = 0;
  std::uintptr_t opened = 0;
  int new_kind = 0;
  if (file == nullptr) {
    DoneSeqlib();
    through_mci = true;
    mci_error = media::mci_open_device(device, device_id);
    SetWindowText(HWindow, kCaption);
  } else {
    settings.current_file = name;
    SetWindowText(HWindow, ui::FileNameOf(name).c_str());
    switch (engine) {
      case media::Engine::film: {
        // An FLM film's music plays through SEQLIB; FLIC films have none.
        if (media::in_pattern_list(media::extension_of(name), "*.flm")) {
          InitSeqlib();
        } else {
          DoneSeqlib();
        }
        HWND w = kept != nullptr ? kept
                                 : FLM_INITWINDOW(nullptr, nullptr, HWindow, place.x, place.y, place.width, place.height,
                                                  WS_OVERLAPPEDWINDOW, settings.film_options);
        if (w != nullptr) {
          ShowWindow(w, SW_SHOW);
          SendMessage(w, FM_SETOPTIONS, 0, settings.film_options);
          TFilmSource source{name.c_str(), 0, 0};
          if (SendMessage(w, FM_OPEN, 0, reinterpret_cast<LPARAM>(&source)) != 0) {
            opened = reinterpret_cast<std::uintptr_t>(w);
          } else {
            // This also destroys a kept window; `opened` stays 0 and the failure branch below
            // cleans up the panel.
            DestroyWindow(w);
          }
        }
        new_kind = KindFilm;
        break;
      }
      case media::Engine::song: {
        InitSeqlib();
        BYTE format = 0;
        // A song has neither window nor device id, so 1 merely stands for success. The song engine
        // setting does not affect the loading, only the Kind that Play later acts on.
        if (MIDI_EXPANDFILE(name.c_str(), 0, &Song, &format, TRUE) != FALSE) opened = 1;
        ResumePosition = 0;
        new_kind = settings.song_engine == 0 ? KindSongMidi : KindSongWavetable;
        break;
      }
      case media::Engine::picture: {
        DoneSeqlib();
        HWND w = kept != nullptr ? kept
                                 : PIC_INITWINDOW(nullptr, nullptr, HWindow, place.x, place.y, place.width, place.height,
                                                  WS_OVERLAPPEDWINDOW, static_cast<DWORD>(settings.picture_options));
        if (w != nullptr) {
          if (SendMessage(w, PM_LOADPICTURE, 0, reinterpret_cast<LPARAM>(name.c_str())) != 0) {
            ShowWindow(w, SW_SHOW);
            InvalidateRect(w, nullptr, TRUE);
            opened = reinterpret_cast<std::uintptr_t>(w);
          } else {
            DestroyWindow(w);
          }
        }
        // Timer reports PictureState as the mode of a picture, so in play modes 1 and 2 a picture
        // counts as playing while its delay runs.
        PictureState = settings.play_mode == 1 || settings.play_mode == 2 ? MCI_MODE_PLAY : MCI_MODE_STOP;
        new_kind = KindPicture;
        break;
      }
      case media::Engine::mci:
        DoneSeqlib();
        through_mci = true;
        mci_error = media::mci_open_element(name.c_str(), device_id);
        break;
    }
  }
  if (through_mci && mci_error == 0) opened = device_id;

  // Only MCI failures have an error code to show; a film, song or picture that fails returns to
  // the empty caption without a box.
  if (opened == 0) {
    DoneSeqlib();
    SetWindowText(HWindow, kCaption);
    MediaStart = 0;
    AnimFrame = 0;
    Handle = 0;
    if (through_mci) ShowMciError(mci_error, name);
    BuildDisplay();
    FitWindow();
    UpdateControls();
    InvalidateRect(HWindow, nullptr, TRUE);
    return;
  }

  AnimFrame = 0;
  MediaStart = 0;
  // Depending on Kind this holds a window handle, the 1 of a song or an MCI device id.
  Handle = opened;
  TrackCount = 1;
  if (through_mci) {
    // Positions and lengths are read in milliseconds from here on; the end margin in PlayNext
    // relies on that.
    media::mci_set(device_id, MCI_SET_TIME_FORMAT | MCI_WAIT, MCI_FORMAT_MILLISECONDS);
    DWORD tracks = 1;
    media::mci_status(device_id, MCI_STATUS_NUMBER_OF_TRACKS, MCI_WAIT, tracks);
    TrackCount = static_cast<int>(tracks);
    new_kind = static_cast<int>(media::mci_device_type(device_id, MCI_DEVTYPE_OTHER));
  }
  // Media of the same kind share a display, so it is rebuilt only when the kind changes. Without a
  // medium before, Kind is 0 here.
  if (new_kind != Kind) {
    Kind = new_kind;
    BuildDisplay();
    FitWindow();
    InvalidateRect(HWindow, nullptr, FALSE);
    UpdateControls();
  }
  FillSongText();
  if (animated_cel) Play(true);
}

}  // namespace orv::pdeck
