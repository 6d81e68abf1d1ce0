// Playing the open medium: Play per Kind, the 900 ms poll with its display and controls, the end
// of a medium and the play modes.
#include "app/display_layout.h"
#include "app/kinds.h"
#include "app/media/mci_calls.h"
#include "app/media/time_display.h"
#include "app/media/wait_cursor.h"
#include "app/media/wavetable_search.h"
#include "app/media_window.h"
#include "app/ui/messages.h"

#include <animlib/animlib.h>
#include <seqlib/seqlib.h>

#include <array>

namespace orv::pdeck {

using framework::TMessage;

namespace {

constexpr int kDevicePicture = 99;
constexpr WORD kSysexBuffer = 8192;

// Modes in which a medium has no usable position or length; SetMode, UpdateDisplay, UpdateControls
// and Timer all skip their queries or controls by this test.
bool excluded_mode(int mode) { return mode == MCI_MODE_OPEN || mode == MCI_MODE_NOT_READY || mode == MCI_MODE_SEEK; }

// `paused` matters only in stop mode: a paused medium shows 99 and a stopped one 96, which also
// serves unknown modes.
int state_bitmap(int mode, bool paused) {
  switch (mode) {
    case MCI_MODE_OPEN: return 98;
    case MCI_MODE_PLAY: return 97;
    case MCI_MODE_SEEK: return 95;
    case MCI_MODE_STOP: return paused ? 99 : 96;
    default: return 96;
  }
}

// The first frame of the device picture that moves while playing; 0 for kinds without one.
int device_frames(int kind) {
  switch (kind) {
    case MCI_DEVTYPE_CD_AUDIO: return 22;
    case KindFilm:
    case MCI_DEVTYPE_OVERLAY:
    case MCI_DEVTYPE_ANIMATION:
    case MCI_DEVTYPE_DIGITAL_VIDEO:
    case MCI_DEVTYPE_VCR: return 51;
    case MCI_DEVTYPE_WAVEFORM_AUDIO:
    case MCI_DEVTYPE_DAT: return 61;
    case KindSongMidi:
    case KindSongWavetable:
    case MCI_DEVTYPE_SEQUENCER: return 31;
    default: return 0;
  }
}

// The length of a medium PDECK plays itself: a film's by its info, a song's by its header tempo;
// a picture has none.
long own_length(int kind, const TMidiSong& song, HWND film) {
  // MIDI_GETMAXPOS gives a position within the song, which MIDI_POSTOTIME turns into a time.
  if (is_song_kind(kind)) return static_cast<long>(MIDI_POSTOTIME(&song, MIDI_GETMAXPOS(&song, -1)));
  if (kind != KindFilm) return 0;
  TFilmInfo info{};
  if (SendMessage(film, FM_GETINFO, 0, reinterpret_cast<LPARAM>(&info)) == 0) return 0;
  return static_cast<long>(info.Length);
}

}  // namespace

void MediaWindow::ShowIndicator(int id, int bitmap) { PostMessage(GetDlgItem(HWindow, id), PD_SETBITMAP, 0, bitmap); }

// The timer repeats by nature; Timer kills it at its first tick, so each call gives one delay.
void MediaWindow::StartPictureTimer() {
  SetTimer(HWindow, kPictureTimer, static_cast<UINT>(settings.picture_delay), nullptr);
}

// Starts the open medium in the way its Kind needs. Films and songs get repeat mode (play_mode 3)
// as a loop flag for their engine, while MCI media rely on the notification that EndOfMedium
// answers.
void MediaWindow::Play(bool show_text) {
  if (!IsOpen()) return;
  const bool loop = settings.play_mode == 3;
  switch (Kind) {
    case KindPicture:
      // Loading a picture already shows it, so there is nothing to start; only a window that has
      // been closed is opened again.
      if (!IsWindow(MediaHwnd())) {
        Handle = 0;
        OpenMedia(settings.current_file.c_str(), nullptr);
      }
      return;
    case KindFilm:
      if (!IsWindow(MediaHwnd())) {
        // The dead window is dropped before OpenMedia looks at the old medium. The file may then
        // fail to open or come back as another kind, and the film messages below must not be sent
        // in either case.
        Handle = 0;
        OpenMedia(settings.current_file.c_str(), nullptr);
        if (!IsOpen() || Kind != KindFilm) return;
      }
      // OpenMedia sends the plain film options; window fitting and looping are added at each play,
      // so a changed play mode takes effect here.
      SendMessage(MediaHwnd(), FM_SETOPTIONS, 0,
                  static_cast<LPARAM>(static_cast<DWORD>(settings.film_options) | FO_FITWINDOW | (loop ? FO_LOOP : 0)));
      SendMessage(MediaHwnd(), FM_PLAY, 0, 0);
      return;
    case KindSongMidi:
      if (show_text) FillSongText();
      MIDI_PLAYBUFFER(HWindow, 0, 0, FALSE, 0, 0, nullptr, &Song, ResumePosition, loop, 0, TRUE, kSysexBuffer);
      return;
    case KindSongWavetable: {
      if (show_text) FillSongText();
      media::WaitCursor wait;
      // The wavetable named by the song is looked up at every play, with the song's path and the
      // configured directory as places to start from.
      const std::optional<std::string> wavetable = media::find_wavetable(
          media::wavetable_name(Song.WavetableName), settings.current_file, settings.wavetable_directory);
      if (!wavetable) {
        // `wait` lives until the end of this block, so without this the wait cursor would stay up
        // behind the message box.
        wait.restore();
        MessageBeep(MB_ICONHAND);
        ui::ShowMessage(HWindow, 157, 158, MB_ICONHAND, nullptr);
        return;
      }
      if (MIDI_LOADWAVETABLE(wavetable->c_str(), &Song, TRUE, TRUE, TRUE) != FALSE) {
        MIDI_PLAYBUFFER(HWindow, static_cast<DWORD>(settings.sample_rate), settings.sample_bits, FALSE, settings.voices,
                        settings.buffer_size, nullptr, &Song, ResumePosition, loop, 0, TRUE, 0);
      }
      return;
    }
    default:
      // Without MCI_NOTIFY no end message arrives, so in play mode 0 nothing follows the medium.
      // Modes 1 and 2 ask for the notification and play from the current position; mode 3 names
      // its start, as the device stands at the end when it repeats.
      if (settings.play_mode == 0) {
        mciSendCommand(DeviceId(), MCI_PLAY, 0, 0);
      } else if (settings.play_mode == 3) {
        media::mci_play(DeviceId(), MCI_NOTIFY | MCI_FROM | MCI_TO, HWindow, static_cast<DWORD>(MediaStart),
                        static_cast<DWORD>(MediaLength));
      } else {
        media::mci_play(DeviceId(), MCI_NOTIFY, HWindow);
      }
      return;
  }
}

// Takes over a mode and refreshes what depends on it: indicators, lengths and controls. Unless
// `force` is set, an unchanged mode returns at once, so the poll does not ask the device for its
// lengths at every tick.
void MediaWindow::SetMode(int mode, bool force) {
  if (!force && mode == Mode) return;
  Mode = mode;
  ShowIndicator(layout::kStateIndicator.id, state_bitmap(Mode, Paused));
  if (Kind == MCI_DEVTYPE_CD_AUDIO) ShowIndicator(kDevicePicture, Mode == MCI_MODE_OPEN ? 21 : 22);
  // Lengths are only read from a medium that is there; the start is the first track's for MCI.
  MediaStart = 0;
  if (!excluded_mode(Mode)) {
    if (is_own_kind(Kind)) {
      MediaLength = own_length(Kind, Song, MediaHwnd());
    } else {
      DWORD tracks = 1;
      media::mci_status(DeviceId(), MCI_STATUS_NUMBER_OF_TRACKS, MCI_WAIT, tracks);
      TrackCount = static_cast<int>(tracks);
      // The old length goes in as the preset, so a device that does not answer keeps it.
      auto length = static_cast<DWORD>(MediaLength);
      media::mci_status(DeviceId(), MCI_STATUS_LENGTH, MCI_WAIT, length);
      MediaLength = static_cast<long>(length);
      DWORD start = 0;
      media::mci_status(DeviceId(), MCI_STATUS_POSITION, MCI_WAIT | MCI_TRACK, start, 1);
      MediaStart = static_cast<long>(start);
    }
  }
  UpdateControls();
}

// Writes only the digits that may have changed. Fields 300 to 303 show the upper time, 304 and 305
// the track, 306 to 309 the lower time, 310 and 311 the number of tracks.
void MediaWindow::UpdateDisplay(long position, int track) {
  auto digit = [this](int id, int value) { SendMessage(GetDlgItem(HWindow, id), PD_SETDIGIT, 0, value); };
  auto all_digits = [&](int value) {
    for (int id = 300; id <= 311; ++id) digit(id, value);
  };
  if (!IsOpen()) {
    all_digits(-1);
    LastPosition = -1;
    // No real track is -1, so the next update with a medium counts as a track change and rewrites
    // everything.
    CurrentTrack = -1;
    TrackStart = 0;
    return;
  }
  if (excluded_mode(Mode)) {
    all_digits(-2);
    LastPosition = -1;
    CurrentTrack = -1;
    TrackStart = 0;
    TrackLength = 0;
    return;
  }
  if (track != CurrentTrack) {
    // Track 12 puts 2 into field 305 and 1 into field 304.
    digit(305, track % 10);
    digit(304, track / 10);
    TrackStart = 0;
    if (is_own_kind(Kind)) {
      TrackLength = own_length(Kind, Song, MediaHwnd());
    } else {
      auto start = static_cast<DWORD>(TrackStart);
      auto length = static_cast<DWORD>(TrackLength);
      media::mci_status(DeviceId(), MCI_STATUS_POSITION, MCI_WAIT | MCI_TRACK, start, static_cast<DWORD>(track));
      media::mci_status(DeviceId(), MCI_STATUS_LENGTH, MCI_WAIT | MCI_TRACK, length, static_cast<DWORD>(track));
      TrackStart = static_cast<long>(start);
      TrackLength = static_cast<long>(length);
    }
    digit(311, TrackCount % 10);
    digit(310, TrackCount / 10);
  }
  // CurrentTrack still holds the previous track here, so a new track redraws the times even at an
  // equal position; it is updated only at the end.
  if (position != LastPosition || track != CurrentTrack) {
    LastPosition = position;
    const media::Times times{static_cast<std::int32_t>(position), static_cast<std::int32_t>(MediaStart),
                             static_cast<std::int32_t>(MediaLength), static_cast<std::int32_t>(TrackStart),
                             static_cast<std::int32_t>(TrackLength)};
    // The upper time counts from the start of the track: position 185000 in a track starting at
    // 180000 gives 5000.
    const std::array<int, 4> upper = media::time_digits(static_cast<std::int32_t>(position - TrackStart));
    const std::array<int, 4> lower = media::time_digits(media::lower_time(settings.time_mode, times));
    for (int i = 0; i < 4; ++i) {
      digit(300 + i, upper[static_cast<std::size_t>(i)]);
      digit(306 + i, lower[static_cast<std::size_t>(i)]);
    }
  }
  CurrentTrack = track;
}

// Keeps the button, the system menu and the popup menu in step. The button may be missing from the
// current display and the popup menu may not exist, so both are tested.
void MediaWindow::EnableControl(int button, int command, bool enable) {
  if (HWND b = GetDlgItem(HWindow, button)) EnableWindow(b, enable ? TRUE : FALSE);
  const UINT flags = MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED);
  EnableMenuItem(GetSystemMenu(HWindow, FALSE), static_cast<UINT>(command), flags);
  if (PopupMenu() != nullptr) EnableMenuItem(PopupMenu(), static_cast<UINT>(command), flags);
}

void MediaWindow::UpdateControls() {
  const bool ready = IsOpen() && !excluded_mode(Mode);
  const bool stopped = Mode == MCI_MODE_STOP && !Paused;
  const bool normal = settings.play_mode == 0;
  EnableControl(202, 116, ready || Mode == MCI_MODE_OPEN);
  EnableControl(209, 119, !ready || Mode == MCI_MODE_STOP);
  // With nothing open, a program that has entries is enough to enable this one.
  EnableControl(200, 110, ready ? stopped : !IsOpen() && !Program.empty());
  EnableControl(201, 111, ready && !stopped);
  EnableControl(212, 117, ready && !stopped);
  EnableControl(204, 114, ready && normal);
  EnableControl(205, 115, ready && normal);
  // False for a stopped medium in play modes 1 to 3, but true in mode 0 or while playing.
  const bool tracks = ready && !(!normal && Mode == MCI_MODE_STOP);
  EnableControl(203, 112, tracks);
  EnableControl(206, 113, tracks);
}

// Handles two timers: the picture delay, which stands for the end of a picture, and the regular
// poll. The poll finds the mode first, since SetMode decides whether a position can be read, and
// then updates the display and the animation.
void MediaWindow::Timer(TMessage& msg) {
  if (msg.WParam == kPictureTimer) {
    KillTimer(HWindow, kPictureTimer);
    // A picture sends no end message of its own. The zero WParam is not MCI_NOTIFY_FAILURE, so
    // EndOfMedium treats this as a normal end.
    SendMessage(HWindow, MM_MCINOTIFY, 0, 0);
    return;
  }
  if (!IsOpen()) return;
  int mode = Mode;
  if (Kind == KindFilm) {
    mode = SendMessage(MediaHwnd(), FM_ISPLAYING, 0, 0) == 1 ? MCI_MODE_PLAY : MCI_MODE_STOP;
  } else if (Kind == KindPicture) {
    mode = PictureState;
  } else if (is_song_kind(Kind)) {
    const BYTE engine = MIDI_GETMODE();
    mode = engine == MIDI_MODE_PLAYING || engine == MIDI_MODE_SYNTHESIS ? MCI_MODE_PLAY : MCI_MODE_STOP;
    // Mode is still that of the last update here, so the picture returns to its first frame one
    // poll after the stop is noticed.
    if (AnimFrame != 0 && Mode != MCI_MODE_PLAY) {
      AnimFrame = 0;
      ShowIndicator(kDevicePicture, 31);
    }
  } else {
    // If the device does not answer, the preset keeps the current mode, and SetMode then changes
    // nothing.
    auto m = static_cast<DWORD>(Mode);
    media::mci_status(DeviceId(), MCI_STATUS_MODE, 0, m);
    mode = static_cast<int>(m);
  }
  SetMode(mode, false);
  long position = LastPosition;
  int track = CurrentTrack;
  if (!excluded_mode(Mode)) {
    if (Kind == KindPicture) {
      position = 0;
      track = 1;
    } else if (Kind == KindFilm) {
      LONG played = 0;
      // While paused, the last position stands and the engine is not asked for its time.
      if (!Paused) SendMessage(MediaHwnd(), FM_GETTIME, 0, reinterpret_cast<LPARAM>(&played));
      position = Paused ? LastPosition : static_cast<long>(played);
      track = 1;
    } else if (is_song_kind(Kind)) {
      position = Paused ? LastPosition : static_cast<long>(MIDI_GETPLAYTIME());
      track = 1;
    } else {
      auto t = static_cast<DWORD>(CurrentTrack);
      auto p = static_cast<DWORD>(LastPosition);
      media::mci_status(DeviceId(), MCI_STATUS_CURRENT_TRACK, 0, t);
      media::mci_status(DeviceId(), MCI_STATUS_POSITION, 0, p);
      track = static_cast<int>(t);
      position = static_cast<long>(p);
    }
  }
  UpdateDisplay(position, track);
  if (Mode == MCI_MODE_PLAY) {
    if (const int first = device_frames(Kind)) ShowIndicator(kDevicePicture, first + AnimFrame);
    // Runs 0, 1, 2, 0, so a film shows the frames 51, 52 and 53 in turn.
    AnimFrame = AnimFrame >= 2 ? 0 : AnimFrame + 1;
  }
}

// Decides what follows the end of a medium. The next step is posted, not called, so this message
// is finished before a medium is closed or opened. StopRequested suppresses one end only and is
// cleared in either case.
void MediaWindow::EndOfMedium(TMessage& msg) {
  // A device that failed would fail again: the player stops there instead of going on or repeating.
  const bool device_failed = (msg.Message == SM_PLAYEND && msg.WParam == SM_PLAYEND_DEVICELOST) ||
                             (msg.Message == MM_MCINOTIFY && msg.WParam == MCI_NOTIFY_FAILURE);
  if (!StopRequested && !device_failed) {
    if (settings.play_mode == 1) PostMessage(HWindow, PD_PLAYNEXT, 0, 0);
    if (settings.play_mode == 2) PostMessage(HWindow, PD_PLAYNEXTLOOP, 0, 0);
    if (settings.play_mode == 3) PostMessage(HWindow, PD_REPLAY, 0, 0);
  }
  StopRequested = false;
}

void MediaWindow::Replay(TMessage&) {
  if (!IsOpen()) return;
  StopRequested = false;
  Play(true);
  // Polls at once, so the display does not wait for the next tick.
  PostMessage(HWindow, WM_TIMER, 0, 0);
}

}  // namespace orv::pdeck
