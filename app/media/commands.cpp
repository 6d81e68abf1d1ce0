// The commands of the Playback and File menus, the panel's keys and the visual help, per Kind.
#include "app/devices.h"
#include "app/display_layout.h"
#include "app/kinds.h"
#include "app/media/mci_calls.h"
#include "app/media/open_dialog.h"
#include "app/media_window.h"
#include "app/ui/help.h"

#include <animlib/animlib.h>
#include <platform/shell.h>
#include <seqlib/seqlib.h>

namespace orv::pdeck {

using framework::TMessage;

namespace {

constexpr UINT kOpenCaption = 153;
constexpr DWORD kOpenOptions = 57;
constexpr UINT kOpenHelp = 7;
constexpr long kWindMs = 10000;

// Every code outside the four own kinds counts as MCI, even KindNone, so the commands check
// IsOpen() before they rely on this.
bool is_mci_kind(int kind) { return !is_own_kind(kind); }

// The panel's keys and the commands they give.
constexpr std::pair<int, int> kButtonCommands[] = {
    {200, 110}, {201, 111}, {202, 116}, {203, 112}, {204, 114}, {205, 115},
    {206, 113}, {208, 118}, {209, 119}, {211, 100}, {212, 117}, {213, 101},
};

// Returns 0 for a kind without a help topic, such as a VCR or DAT device; VisualHelp() then opens
// nothing.
int help_context(bool open, int kind) {
  if (!open) return 13;
  switch (kind) {
    case MCI_DEVTYPE_OVERLAY:
    case MCI_DEVTYPE_ANIMATION:
    case MCI_DEVTYPE_DIGITAL_VIDEO:
    case KindFilm: return 8;
    case MCI_DEVTYPE_CD_AUDIO: return 10;
    case MCI_DEVTYPE_WAVEFORM_AUDIO: return 12;
    case MCI_DEVTYPE_SEQUENCER:
    case KindSongMidi:
    case KindSongWavetable: return 9;
    case KindPicture: return 11;
    default: return 0;
  }
}

}  // namespace

// Runs the command before returning, along the same WM_SYSCOMMAND path as a menu choice.
// PostCommand() queues it instead, so the current handler finishes first.
void MediaWindow::SendCommand(int command) { SendMessage(HWindow, WM_SYSCOMMAND, static_cast<WPARAM>(command), 0); }
void MediaWindow::PostCommand(int command) { PostMessage(HWindow, WM_SYSCOMMAND, static_cast<WPARAM>(command), 0); }

// Connects messages, menu commands and panel keys to their handlers. The end messages of MCI, the
// song library and the film library share EndOfMedium(), so that handler must cope with all three
// sources.
void MediaWindow::RespondToPlayback() {
  RespondTo(WM_TIMER, &MediaWindow::Timer);
  RespondTo(MM_MCINOTIFY, &MediaWindow::EndOfMedium);
  RespondTo(SM_PLAYEND, &MediaWindow::EndOfMedium);
  RespondTo(FN_DONE, &MediaWindow::EndOfMedium);
  RespondTo(PD_REPLAY, &MediaWindow::Replay);
  RespondTo(PD_PLAYNEXT, &MediaWindow::PlayNext);
  RespondTo(PD_PLAYNEXTLOOP, &MediaWindow::PlayNext);
  RespondTo(WM_DROPFILES, &MediaWindow::DropFiles);
  RespondToCommand(101, &MediaWindow::CommandOpen);
  RespondToCommand(102, [this](TMessage&) { OpenMedia(nullptr, nullptr); });
  RespondToCommand(110, &MediaWindow::CommandStart);
  RespondToCommand(111, &MediaWindow::CommandStop);
  RespondToCommand(112, &MediaWindow::CommandPrevious);
  RespondToCommand(113, &MediaWindow::CommandNext);
  RespondToCommand(114, &MediaWindow::CommandWindBack);
  RespondToCommand(115, &MediaWindow::CommandWindForward);
  RespondToCommand(116, &MediaWindow::CommandEject);
  RespondToCommand(117, &MediaWindow::CommandPause);
  RespondToCommand(118, &MediaWindow::CommandTimeMode);
  RespondToCommand(119, &MediaWindow::CommandPlayMode);
  RespondToCommand(901, &MediaWindow::VisualHelp);
  for (int k = 0; k <= 100; ++k) {
    RespondToCommand(kFirstDeviceCommand + k, [this, k](TMessage&) {
      // The device list is read when the command arrives, not when it is registered, so an index
      // past the current end is simply ignored.
      if (static_cast<std::size_t>(k) < DeviceNames().size()) OpenMedia(nullptr, DeviceNames()[static_cast<std::size_t>(k)].c_str());
    });
  }
  for (const auto& [button, command] : kButtonCommands) {
    // The command number is copied into the handler because the handler outlives this loop.
    RespondToChild(button, [this, c = command](TMessage&) { SendCommand(c); });
  }
}

void MediaWindow::CommandOpen(TMessage&) {
  std::string name = settings.current_file;
  // The dialog works on a copy of the name, so cancelling leaves settings.current_file as it was.
  if (!media::choose_media_file(this, kOpenCaption, MediaFilter(), kOpenOptions, settings.media_file_type, kOpenHelp, name)) return;
  settings.current_file = name;
  OpenMedia(name.c_str(), nullptr);
  if (IsOpen() && Kind == KindPicture) SetFocus(MediaHwnd());
}

void MediaWindow::CommandStart(TMessage&) {
  StopRequested = false;
  ProgramIndex = 0;
  // Mode 0 plays directly. The other modes post a message, so their work starts after this handler
  // has returned, with StopRequested cleared and ProgramIndex back at 0.
  switch (settings.play_mode) {
    case 0: Play(true); break;
    case 1: PostMessage(HWindow, PD_PLAYNEXT, 0, 0); break;
    case 2: PostMessage(HWindow, PD_PLAYNEXTLOOP, 0, 0); break;
    case 3:
      if (IsOpen()) PostMessage(HWindow, PD_REPLAY, 0, 0);
      break;
    default: break;
  }
}

void MediaWindow::CommandStop(TMessage&) {
  if (!IsOpen()) return;
  Paused = false;
  // Set before the medium is halted, so a message handled during the stop already finds the
  // request.
  StopRequested = true;
  if (Kind == KindPicture) {
    if (PictureState != MCI_MODE_STOP) {
      PictureState = MCI_MODE_STOP;
      KillTimer(HWindow, kPictureTimer);
    }
  } else if (Kind == KindFilm) {
    SendMessage(MediaHwnd(), FM_STOP, 0, 0);
    SendMessage(MediaHwnd(), FM_SEEK, 0, 0);
  } else if (is_song_kind(Kind)) {
    // Stop discards the resume position, whereas CommandPause() saves it.
    ResumePosition = 0;
    MIDI_RESET();
  } else {
    media::mci_stop(DeviceId());
    media::mci_seek(DeviceId(), MCI_SEEK_TO_START);
  }
  SetMode(MCI_MODE_STOP, true);
}

// Works as a toggle: the first call halts the medium and keeps its place, the second clears both
// flags and continues with Play(false), where CommandStart() uses Play(true). A picture also needs
// its timer started again, since pausing killed it.
void MediaWindow::CommandPause(TMessage&) {
  if (!IsOpen()) return;
  if (Paused) {
    StopRequested = false;
    Paused = false;
    Play(false);
    if (Kind == KindPicture) {
      PictureState = MCI_MODE_PLAY;
      StartPictureTimer();
    }
    return;
  }
  Paused = true;
  StopRequested = true;
  if (is_song_kind(Kind)) {
    // The position has to be read first, because the reset ends playback.
    ResumePosition = MIDI_GETPLAYPOSITION();
    MIDI_RESET();
  } else if (Kind == KindPicture) {
    if (PictureState == MCI_MODE_PLAY) {
      PictureState = MCI_MODE_STOP;
      KillTimer(HWindow, kPictureTimer);
    }
  } else if (Kind == KindFilm) {
    SendMessage(MediaHwnd(), FM_STOP, 0, 0);
  } else {
    media::mci_stop(DeviceId());
  }
}

void MediaWindow::CommandPrevious(TMessage&) {
  if (!IsOpen()) return;
  if (settings.play_mode == 1 || settings.play_mode == 2) {
    StopRequested = true;
    // The index already names the entry after the current one, so going back takes two steps. In a
    // program of five entries 3 becomes 1, while 1 or 0 wraps to 4, the last entry.
    ProgramIndex = ProgramIndex > 1 ? ProgramIndex - 2 : static_cast<int>(Program.size()) - 1;
    PostMessage(HWindow, settings.play_mode == 1 ? PD_PLAYNEXT : PD_PLAYNEXTLOOP, Kind == KindFilm ? 0 : 1, 0);
    return;
  }
  if (TrackCount < 2) {
    if (Kind == KindFilm) {
      SendMessage(MediaHwnd(), FM_SEEK, 0, 0);
    } else if (is_song_kind(Kind)) {
      // A playing song is moved at once; otherwise only the stored resume position changes.
      if (Mode == MCI_MODE_PLAY) {
        MIDI_SEEK(0);
      } else {
        ResumePosition = 0;
      }
    } else if (is_mci_kind(Kind)) {
      media::mci_seek(DeviceId(), MCI_SEEK_TO_START);
      if (Mode == MCI_MODE_PLAY && !StopRequested) PostCommand(110);
    }
    return;
  }
  // Wraps around: with 12 tracks, track 5 leads to 4 and track 1 leads to 12.
  const int target = CurrentTrack <= 1 ? TrackCount : CurrentTrack - 1;
  DWORD start = 0;
  media::mci_status(DeviceId(), MCI_STATUS_POSITION, MCI_WAIT | MCI_TRACK, start, static_cast<DWORD>(target));
  media::mci_seek_to(DeviceId(), start);
  if (Mode == MCI_MODE_PLAY) PostCommand(110);
  // A posted timer message runs Timer() without waiting for the next 900 ms tick.
  PostMessage(HWindow, WM_TIMER, 0, 0);
}

void MediaWindow::CommandNext(TMessage&) {
  if (!IsOpen()) return;
  if (settings.play_mode == 1 || settings.play_mode == 2) {
    // A stopped program does not move forward, although CommandPrevious() does act in that state.
    if (Mode == MCI_MODE_STOP) return;
    StopRequested = true;
    // Past the last entry the program continues with the first.
    if (ProgramIndex >= static_cast<int>(Program.size())) ProgramIndex = 0;
    PostMessage(HWindow, settings.play_mode == 1 ? PD_PLAYNEXT : PD_PLAYNEXTLOOP, Kind == KindFilm ? 0 : 1, 0);
    return;
  }
  if (TrackCount < 2) {
    // With fewer than two tracks only an MCI device reacts, by going to its end.
    if (is_mci_kind(Kind)) media::mci_seek(DeviceId(), MCI_SEEK_TO_END);
    return;
  }
  // The last track is followed by track 1.
  const int target = CurrentTrack >= TrackCount ? 1 : CurrentTrack + 1;
  DWORD start = 0;
  media::mci_status(DeviceId(), MCI_STATUS_POSITION, MCI_WAIT | MCI_TRACK, start, static_cast<DWORD>(target));
  media::mci_seek_to(DeviceId(), start + 100);
  if (Mode == MCI_MODE_PLAY) PostCommand(110);
  PostMessage(HWindow, WM_TIMER, 0, 0);
}

void MediaWindow::CommandWindBack(TMessage&) {
  if (!IsOpen()) return;
  // Winds back ten seconds if that stays inside the track. With the track starting at 12000,
  // position 25000 goes to 15000; from 20000 the target 10000 lies before the start, so the
  // previous track is chosen, or the beginning if there is only one.
  if (LastPosition - kWindMs > TrackStart) {
    if (is_song_kind(Kind)) {
      // MIDI_SEEK() takes song positions, not milliseconds, hence the conversion of the ten
      // seconds.
      MIDI_SEEK(MIDI_GETPLAYPOSITION() - MIDI_TIMETOPOS(&Song, kWindMs));
    } else if (is_mci_kind(Kind)) {
      media::mci_seek_to(DeviceId(), static_cast<DWORD>(LastPosition - kWindMs));
    }
  } else if (TrackCount > 1) {
    PostCommand(112);
  } else if (is_song_kind(Kind)) {
    MIDI_SEEK(0);
  } else if (is_mci_kind(Kind)) {
    media::mci_seek(DeviceId(), MCI_SEEK_TO_START);
  }
  // An MCI seek stops the device.
  if (Mode == MCI_MODE_PLAY && is_mci_kind(Kind)) PostCommand(110);
}

void MediaWindow::CommandWindForward(TMessage&) {
  if (!IsOpen()) return;
  // Compares time within the track, not on the whole medium. For a track starting at 12000 with
  // length 60000, position 50000 gives 48000 and seeks to 60000; position 70000 gives 68000 and
  // moves to the next track.
  if (LastPosition - TrackStart + kWindMs < TrackLength) {
    if (is_song_kind(Kind)) {
      MIDI_SEEK(MIDI_GETPLAYPOSITION() + MIDI_TIMETOPOS(&Song, kWindMs));
    } else if (is_mci_kind(Kind)) {
      media::mci_seek_to(DeviceId(), static_cast<DWORD>(LastPosition + kWindMs));
      // Only this seek needs a restart here; command 113 deals with playback itself, and a seek to
      // the end is meant to leave the device there.
      if (Mode == MCI_MODE_PLAY) PostCommand(110);
    }
  } else if (TrackCount > 1) {
    PostCommand(113);
  } else if (is_mci_kind(Kind)) {
    media::mci_seek(DeviceId(), MCI_SEEK_TO_END);
  }
}

void MediaWindow::CommandEject(TMessage&) {
  if (!IsOpen() || !is_mci_kind(Kind)) return;
  // MCI_MODE_OPEN means the door is open, so the same key closes it then and opens it in any other
  // mode.
  media::mci_set(DeviceId(), Mode == MCI_MODE_OPEN ? MCI_SET_DOOR_CLOSED : MCI_SET_DOOR_OPEN);
}

void MediaWindow::CommandTimeMode(TMessage&) {
  // Cycles through 0 to 4; a larger value from the settings also returns to 0.
  settings.time_mode = settings.time_mode >= 4 ? 0 : static_cast<std::uint8_t>(settings.time_mode + 1);
  // No real position is negative, so -1 marks the last position as outdated before the posted
  // timer message runs.
  LastPosition = -1;
  ShowIndicator(layout::kTimeModeIndicator.id, time_mode_bitmap(settings.time_mode));
  PostMessage(HWindow, WM_TIMER, 0, 0);
}

void MediaWindow::CommandPlayMode(TMessage&) {
  // Cycles through 0 to 3, the same values CommandStart() switches on. The new mode does not start
  // or stop anything by itself.
  settings.play_mode = settings.play_mode >= 3 ? 0 : static_cast<std::uint8_t>(settings.play_mode + 1);
  ShowIndicator(layout::kPlayModeIndicator.id, play_mode_bitmap(settings.play_mode));
  UpdateControls();
}

void MediaWindow::VisualHelp(TMessage&) {
  if (const int context = help_context(IsOpen(), Kind)) ui::ShowHelpContext(static_cast<std::uint32_t>(context));
}

}  // namespace orv::pdeck
