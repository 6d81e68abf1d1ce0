// Playing the program (play list) entry by entry, loading program files, the command line and
// files dropped on the panel.
#include "app/display_layout.h"
#include "app/kinds.h"
#include "app/media/engine.h"
#include "app/media/mci_calls.h"
#include "app/media/program_reader.h"
#include "app/media_window.h"
#include "app/ui/messages.h"

#include <platform/shell.h>

#include <cstdlib>
#include <strings.h>

namespace orv::pdeck {

using framework::TMessage;

namespace {

// Counts the "file^" prefix too, which leaves 250 characters for a dropped file's path.
constexpr std::size_t kEntryLimit = 255;
// A device track's play ends this much before the track's end, so its notification arrives first.
constexpr DWORD kTrackEndMarginMs = 500;

bool same_text(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }
bool is_program_file(const std::string& path) { return same_text(media::extension_of(path), ".pgm"); }

}  // namespace

// Plays the entry at ProgramIndex and then advances the index. An entry is a prefix, a caret and
// an argument: "file^" with a path opens that file, while "cdaudio^3" plays track 3 of that
// device. If the entry has no caret or the medium does not open, the index stays where it is.
void MediaWindow::PlayNext(TMessage& msg) {
  if (Program.empty()) {
    // Command 100 gets one chance to fill an empty program.
    SendCommand(100);
    if (Program.empty()) return;
  }
  const int count = static_cast<int>(Program.size());
  // After the last of three entries the index is 3: the loop message restarts at 0, while
  // PD_PLAYNEXT ends the program below.
  if (ProgramIndex >= count && msg.Message == PD_PLAYNEXTLOOP) ProgramIndex = 0;
  if (ProgramIndex < 0 || ProgramIndex >= count) {
    PictureState = MCI_MODE_STOP;
    return;
  }
  const std::string entry = Program[static_cast<std::size_t>(ProgramIndex)];
  const std::size_t caret = entry.find('^');
  if (caret == std::string::npos) return;
  const std::string prefix = entry.substr(0, caret);
  const std::string argument = entry.substr(caret + 1);
  if (!same_text(prefix, "file")) {
    // An open CD stays open between its tracks; any other device is opened anew for each entry.
    const bool cd_stays = same_text(prefix, "cdaudio") && IsOpen() && Kind == MCI_DEVTYPE_CD_AUDIO;
    if (!cd_stays) OpenMedia(nullptr, prefix.c_str());
    if (!IsOpen()) return;
    const auto track = static_cast<DWORD>(std::strtol(argument.c_str(), nullptr, 10));
    DWORD from = 0;
    DWORD length = 0;
    media::mci_status(DeviceId(), MCI_STATUS_POSITION, MCI_WAIT | MCI_TRACK, from, track);
    media::mci_status(DeviceId(), MCI_STATUS_LENGTH, MCI_WAIT | MCI_TRACK, length, track);
    // A track from 120000 with length 60000 plays up to 179500.
    media::mci_play(DeviceId(), MCI_NOTIFY | MCI_FROM | MCI_TO, HWindow, from, from + length - kTrackEndMarginMs);
  } else {
    OpenMedia(argument.c_str(), nullptr);
    if (!IsOpen()) return;
    Play(true);
  }
  PostMessage(HWindow, WM_TIMER, 0, 0);
  ++ProgramIndex;
  // OpenMedia sets the flag when it closes the previous medium; left set, it would keep the end of
  // this one from leading on to the next entry.
  if (msg.WParam == 0) StopRequested = false;
  if (Kind == KindPicture) StartPictureTimer();
}

// Replaces the program only once the file's header has been accepted, so an unreadable or foreign
// file leaves the old entries in place. A file that breaks off among its entries still delivers
// those read before, but is not started.
void MediaWindow::LoadProgram(const std::string& file, bool start) {
  SendCommand(111);
  media::LoadedProgram loaded = media::load_program(file);
  using Status = media::LoadedProgram::Status;
  if (loaded.status == Status::not_opened || loaded.status == Status::header_failed) return;
  if (loaded.status == Status::bad_signature) {
    MessageBeep(MB_ICONHAND);
    const std::vector<ui::MessageArg> args{ui::FileNameOf(file)};
    ui::ShowMessage(HWindow, 145, 144, MB_ICONHAND, &args);
    return;
  }
  Program = std::move(loaded.entries);
  if (loaded.status != Status::ok || !start) return;
  settings.play_mode = 1;
  ShowIndicator(layout::kPlayModeIndicator.id, play_mode_bitmap(settings.play_mode));
  ProgramIndex = 0;
  PostMessage(HWindow, PD_PLAYNEXT, 0, 0);
}

void MediaWindow::Startup(TMessage&) {
  if (command_line_.empty()) {
    BuildDisplay();
    FitWindow();
    return;
  }
  settings.play_mode = 0;
  // "/cdaudio" opens the device type "cdaudio"; anything else is a program file or a medium.
  if (command_line_.front() == '/') {
    settings.current_file = command_line_.substr(1);
    OpenMedia(nullptr, settings.current_file.c_str());
  } else if (is_program_file(command_line_)) {
    LoadProgram(command_line_, true);
  } else {
    OpenMedia(command_line_.c_str(), nullptr);
  }
  // Sets up the empty panel if nothing opened. This also happens after a program is loaded, as its
  // first entry is only posted and plays once this handler has returned.
  if (!IsOpen()) OpenMedia(nullptr, nullptr);
  SetFocus(HWindow);
}

// Several files become a new program in play mode 1, even if one of them is itself a program file.
// A single file is loaded as a program or opened and started.
void MediaWindow::DropFiles(TMessage& msg) {
  auto drop = reinterpret_cast<HDROP>(msg.WParam);
  if (IsIconic(HWindow)) ShowWindow(HWindow, SW_SHOW);
  SendCommand(111);
  const UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
  std::vector<std::string> files;
  for (UINT i = 0; i < count; ++i) {
    char name[256] = {};
    DragQueryFile(drop, i, name, sizeof name);
    files.emplace_back(name);
  }
  // Frees the drop data, so the names have to be copied before it.
  DragFinish(drop);
  if (files.size() > 1) {
    Program.clear();
    settings.play_mode = 1;
    ProgramIndex = 0;
    ShowIndicator(layout::kPlayModeIndicator.id, play_mode_bitmap(settings.play_mode));
    for (const std::string& f : files) Program.push_back(("file^" + f).substr(0, kEntryLimit));
    PostMessage(HWindow, PD_PLAYNEXT, 0, 0);
  } else if (files.size() == 1) {
    if (is_program_file(files.front())) {
      LoadProgram(files.front(), true);
      return;
    }
    OpenMedia(files.front().c_str(), nullptr);
    settings.play_mode = 0;
    ShowIndicator(layout::kPlayModeIndicator.id, play_mode_bitmap(settings.play_mode));
    SendCommand(110);
  }
}

}  // namespace orv::pdeck
