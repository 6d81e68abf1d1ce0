// pdtool mci devices|info|play: the media-control devices, what they hold, and playing them as a
// program does, through mciSendCommand.
#include <platform/mci_driver.h>
#include <platform/mmsystem.h>
#include <platform/user.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "commands.h"
#include "interrupt.h"
#include "notify_window.h"

namespace pdtool {

namespace {

// Drives media-control devices through mciSendCommand: it lists them, reports a medium's length
// and tracks, or plays a range of it. Device opens in its constructor and closes in its
// destructor; an open failure is kept in error(), which callers check before sending anything
// else. read_tracks switches the device to milliseconds, and the positions and lengths used after
// it rely on that. During a play, run_play and play_proc share one Playing record through
// g_playing, and the MM_MCINOTIFY message stores the outcome there and ends the message loop.
constexpr UINT kProgressTimer = 1;
constexpr UINT kProgressMs = 100;

std::string error_text(MCIERROR error) {
  char text[256] = "";
  // Falls back to the bare number when the system has no text for the code.
  if (!mciGetErrorString(error, text, sizeof text)) return "MCI error " + std::to_string(error);
  return text;
}

// An open device: "/NAME" opens the device of that name, anything else is a file for the device
// its extension names. Closed when it goes.
class Device {
 public:
  explicit Device(const std::string& target) : target_(target) {
    MCI_OPEN_PARMS p{};
    DWORD flags = MCI_WAIT;
    // Declared outside the branch because p.lpstrElementName points into it and must still be
    // valid at MCI_OPEN.
    std::string element;
    // A name has one slash, at the front, and no dot: "/cdaudio" opens the device cdaudio, while
    // "/tmp/a.mid", "/a.mid" and a lone "/" are taken as files.
    if (target.size() > 1 && target[0] == '/' && target.find('/', 1) == std::string::npos &&
        target.find('.') == std::string::npos) {
      p.lpstrDeviceType = target.c_str() + 1;
      flags |= MCI_OPEN_TYPE | MCI_OPEN_SHAREABLE;
    } else {
      std::error_code ignored;
      // This overload reports failure through the error code instead of throwing; an empty result
      // makes the next line use the target as given.
      const auto absolute = std::filesystem::absolute(target, ignored);
      element = absolute.empty() ? target : absolute.string();
      p.lpstrElementName = element.c_str();
      flags |= MCI_OPEN_ELEMENT;
    }
    error_ = mciSendCommand(0, MCI_OPEN, flags, reinterpret_cast<DWORD_PTR>(&p));
    // id_ stays 0 after a failed open, which keeps the destructor from closing anything.
    if (error_ == 0) id_ = p.wDeviceID;
  }
  ~Device() {
    if (id_ != 0) mciSendCommand(id_, MCI_CLOSE, MCI_WAIT, 0);
  }
  // Two copies would each send MCI_CLOSE for the same id.
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  MCIDEVICEID id() const { return id_; }
  MCIERROR error() const { return error_; }
  int fail_with(MCIERROR error) const { return fail(target_ + ": " + error_text(error)); }

  MCIERROR use_milliseconds() {
    MCI_SET_PARMS p{};
    p.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
    return mciSendCommand(id_, MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&p));
  }
  // A status item, of track `track` when it is not 0.
  MCIERROR status(DWORD item, DWORD& value, DWORD track = 0) {
    MCI_STATUS_PARMS p{};
    p.dwItem = item;
    p.dwTrack = track;
    p.dwReturn = 1;  // as programs preset the number of tracks
    // Without MCI_TRACK the item is asked for the whole medium, which is how run_info gets the
    // total length.
    const MCIERROR e = mciSendCommand(id_, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT | (track ? MCI_TRACK : 0),
                                      reinterpret_cast<DWORD_PTR>(&p));
    // Set even when the command failed, so callers must look at the returned error first.
    value = static_cast<DWORD>(p.dwReturn);
    return e;
  }

 private:
  std::string target_;
  MCIDEVICEID id_ = 0;
  MCIERROR error_ = 0;
};

struct TrackSpan {
  DWORD start = 0;
  DWORD length = 0;
};

// The tracks in milliseconds; an error when the device cannot say.
MCIERROR read_tracks(Device& device, std::vector<TrackSpan>& tracks) {
  // Has to come before the queries, whose answers are in the time format then in force.
  if (MCIERROR e = device.use_milliseconds()) return e;
  DWORD count = 0;
  if (MCIERROR e = device.status(MCI_STATUS_NUMBER_OF_TRACKS, count)) return e;
  // MCI counts tracks from 1, so track t ends up at tracks[t - 1]. An error part way leaves the
  // earlier tracks in the vector, and callers give up on it.
  for (DWORD t = 1; t <= count; ++t) {
    TrackSpan span;
    if (MCIERROR e = device.status(MCI_STATUS_POSITION, span.start, t)) return e;
    if (MCIERROR e = device.status(MCI_STATUS_LENGTH, span.length, t)) return e;
    tracks.push_back(span);
  }
  return 0;
}

int run_devices(Args& args) {
  if (!args.positional().empty()) return usage_error(args, "takes no arguments");
  for (const auto& d : orv::mci::describe_devices()) {
    std::string behind;
    if (d.driver.empty()) {
      behind = "none";
    } else {
      behind = d.driver + (d.argument.empty() ? "" : ":" + d.argument);
      if (!d.installed) behind += " (no such driver in this program)";
    }
    // The columns are name, type, driver with its argument after a colon, and in brackets the
    // origin of the entry. A device without a driver shows "none".
    std::printf("%-13s %-15s %s (%s)\n", d.name.c_str(), orv::mci::device_type_text(d.type), behind.c_str(),
                d.origin.c_str());
  }
  return kExitSuccess;
}

int run_info(Args& args) {
  if (args.positional().size() != 1) return usage_error(args, "expected one FILE or /NAME");
  Device device(args.positional()[0]);
  if (device.error()) return device.fail_with(device.error());
  MCI_GETDEVCAPS_PARMS caps{};
  caps.dwItem = MCI_GETDEVCAPS_DEVICE_TYPE;
  if (MCIERROR e = mciSendCommand(device.id(), MCI_GETDEVCAPS, MCI_GETDEVCAPS_ITEM | MCI_WAIT,
                                  reinterpret_cast<DWORD_PTR>(&caps))) {
    return device.fail_with(e);
  }
  std::vector<TrackSpan> tracks;
  DWORD length = 0;
  if (MCIERROR e = read_tracks(device, tracks)) return device.fail_with(e);
  // Asked after read_tracks, which has set the milliseconds this length is printed in.
  if (MCIERROR e = device.status(MCI_STATUS_LENGTH, length)) return device.fail_with(e);
  // Printing starts only when all queries have succeeded, so a failure leaves no partial report.
  std::printf("type: %s\n", orv::mci::device_type_text(static_cast<UINT>(caps.dwReturn)));
  std::printf("length: %lu ms\n", static_cast<unsigned long>(length));
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    std::printf("track %zu: start %lu ms, length %lu ms\n", i + 1, static_cast<unsigned long>(tracks[i].start),
                static_cast<unsigned long>(tracks[i].length));
  }
  return kExitSuccess;
}

// Lives on run_play's stack for one play. total_ms is the length of the chosen range and from_ms
// its start on the medium.
struct Playing {
  MCIDEVICEID id = 0;
  DWORD total_ms = 0;
  DWORD from_ms = 0;
  StatusLine* status = nullptr;
  WPARAM ended = 0;  // the notification's code once it came
};
// Null except during a play, and play_proc then leaves its messages to DefWindowProc. Being a
// single pointer, it allows one play at a time.
Playing* g_playing = nullptr;

LRESULT CALLBACK play_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_playing == nullptr) return DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case MM_MCINOTIFY:
      // A notification for another device is dropped without ending the loop.
      if (static_cast<MCIDEVICEID>(lParam) != g_playing->id) return 0;
      g_playing->ended = wParam;
      PostQuitMessage(0);
      return 0;
    case WM_TIMER:
      // The stop's notification (aborted) ends the loop.
      if (interrupted()) mciSendCommand(g_playing->id, MCI_STOP, MCI_WAIT, 0);
      if (g_playing->status->visible()) {
        MCI_STATUS_PARMS p{};
        p.dwItem = MCI_STATUS_POSITION;
        if (mciSendCommand(g_playing->id, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&p)) == 0) {
          char text[96];
          // The position counts from the start of the medium, so from_ms is taken off: with a
          // start at 60000, a position of 62500 shows as 2.5 s.
          std::snprintf(text, sizeof text, "%7.1f s / %.1f s",
                        (static_cast<double>(p.dwReturn) - g_playing->from_ms) / 1000.0, g_playing->total_ms / 1000.0);
          g_playing->status->show(text);
        }
      }
      return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

int run_play(Args& args) {
  // The defaults of these three lie outside the ranges accepted from the user, so 0 for the track
  // and -1 for the times mean that the option was not given.
  const long track = args.number("track", 0, 1, 99);
  const long from = args.number("from", -1, 0, 0xFFFFFFFFL);
  const long to = args.number("to", -1, 0, 0xFFFFFFFFL);
  if (!args.ok()) return usage_error(args, args.error());
  if (args.positional().size() != 1) return usage_error(args, "expected one FILE or /NAME");
  if (from >= 0 && to >= 0 && to < from) return usage_error(args, "--to must not lie before --from");
  // Set before the device is opened, so the choice is already in the environment when the driver
  // starts.
  if (auto device = args.value("wave-out")) ::setenv("ORVANE_WAVE_OUT", device->c_str(), 1);
  Device device(args.positional()[0]);
  if (device.error()) return device.fail_with(device.error());
  std::vector<TrackSpan> tracks;
  if (MCIERROR e = read_tracks(device, tracks)) return device.fail_with(e);
  // front() and back() below need at least one track.
  if (tracks.empty()) return device.fail_with(MCIERR_DEVICE_NOT_READY);
  if (track > static_cast<long>(tracks.size())) {
    return fail(args.positional()[0] + ": there is no track " + std::to_string(track) + " (" +
                std::to_string(tracks.size()) + " tracks)");
  }
  // --from and --to count from the start of the medium, or of the track with --track.
  const DWORD base = track ? tracks[static_cast<std::size_t>(track - 1)].start : tracks.front().start;
  // With track 2 starting at 180000 and 240000 long, --track 2 gives a base of 180000 and an end
  // of 420000, and --from 5000 then starts at 185000. Without --track the range spans the first
  // track's start to the last one's end.
  const DWORD end =
      track ? base + tracks[static_cast<std::size_t>(track - 1)].length : tracks.back().start + tracks.back().length;
  MCI_PLAY_PARMS p{};
  p.dwFrom = from >= 0 ? static_cast<DWORD>(base + from) : base;
  p.dwTo = to >= 0 ? static_cast<DWORD>(base + to) : end;
  if (p.dwFrom > end || p.dwTo > end) {
    // The limit is shown relative to the base, in the same terms as --from and --to.
    return fail(args.positional()[0] + ": the range lies past the end (" + std::to_string(end - base) + " ms)");
  }

  HWND window = make_notify_window("Orv_PdtoolMci", &play_proc);
  if (window == nullptr) return fail("cannot make the notification window");
  InterruptScope interrupt_scope;
  StatusLine status;
  Playing playing{device.id(), p.dwTo - p.dwFrom, p.dwFrom, &status, 0};
  // In place before MCI_PLAY, because play_proc needs the id to recognise the notification.
  g_playing = &playing;
  p.dwCallback = reinterpret_cast<DWORD_PTR>(window);
  // Sent without MCI_WAIT, so it returns once the play has started and the end arrives as a
  // message to the window.
  MCIERROR e = mciSendCommand(device.id(), MCI_PLAY, MCI_NOTIFY | MCI_FROM | MCI_TO, reinterpret_cast<DWORD_PTR>(&p));
  // The loop is entered only if the play started; otherwise no notification would come to end it.
  if (e == 0) {
    SetTimer(window, kProgressTimer, kProgressMs, nullptr);
    run_message_loop();
    KillTimer(window, kProgressTimer);
  }
  status.end();
  // Cleared before DestroyWindow, so messages sent while the window goes no longer reach the
  // record.
  g_playing = nullptr;
  DestroyWindow(window);
  if (e) return device.fail_with(e);
  // Tested before the outcome, because a play stopped by Ctrl-C does not end as successful either
  // and would otherwise be reported as a failure.
  if (interrupted()) return kExitInterrupted;
  if (playing.ended != MCI_NOTIFY_SUCCESSFUL) return fail(args.positional()[0] + ": the play did not finish");
  return kExitSuccess;
}

constexpr Option kPlayOptions[] = {
    {"track", "N", "play track N alone"},
    {"from", "MS", "start MS milliseconds in (into the track with --track)"},
    {"to", "MS", "stop MS milliseconds in (into the track with --track; default: its end)"},
    {"wave-out", "DEVICE", "the wave output to play to, as the device settings name it"},
};

}  // namespace

const Command commands::mci_devices{
    "mci", "devices", "", "list the media-control devices and what stands behind each", {}, &run_devices};
const Command commands::mci_info{
    "mci", "info", "FILE|/NAME", "show a medium's device type, length and tracks (in ms)", {}, &run_info};
const Command commands::mci_play{"mci",          "play",
                                 "FILE|/NAME",   "play a file or a device's medium through its media-control driver",
                                 {kPlayOptions}, &run_play};

}  // namespace pdtool
