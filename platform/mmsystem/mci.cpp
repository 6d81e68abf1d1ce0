// mciSendCommand: device ids, the commands PDECK and the films send, notification and waiting,
// over the drivers of platform/mci and those a program installs.
#include <platform/clock.h>
#include <platform/mci_driver.h>
#include <platform/mmsystem_mci.h>
#include <platform/user.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include "mci/mci_drivers.h"
#include "mmsystem/host_path.h"
#include "mmsystem/mci_config.h"
#include "mmsystem/mci_errors.h"
#include "mmsystem/mci_time.h"

namespace orv::mci {
namespace {

// The notification owed for a device's play, and which play is current. Shared with the `ended`
// callback a driver holds, so that a late callback finds it even after the device has closed.
struct PlayState {
  // Guards the fields below. Nobody posts or calls a driver while holding it: the handlers copy
  // out the window, let go, and post afterwards.
  std::mutex mutex;
  std::condition_variable changed;
  // Play numbers come from Service::next_play and start at 1, so 0 can mean "none" and a number
  // stays tied to one play. Waiters and callbacks compare numbers to tell their own play from a
  // later one.
  std::uint64_t play = 0;  // the current play, 0 when none
  HWND window = nullptr;   // where its notification goes, when one is owed
  bool owed = false;
};

// One open device, held by Service::devices and by any command still running on it, so a close
// from another thread does not free it under that command. Devices without files may share one
// medium, but each keeps its own time format and play state.
struct Device {
  MCIDEVICEID id = 0;
  DeviceSetting setting;
  // A copy: install_driver() may replace or move the entries of Service::drivers while the device
  // is open.
  Driver driver;
  std::shared_ptr<Medium> medium;
  std::string element;
  bool shareable = false;
  DWORD time_format = MCI_FORMAT_MILLISECONDS;
  std::shared_ptr<PlayState> state = std::make_shared<PlayState>();
  std::mutex command;  // one command of this device at a time
};

// The open devices and known drivers of the process. Locks nest in the order Device::command,
// PlayState::mutex, then this mutex (play() takes all three), so code holding this one must not
// take either of the others; close() therefore collects its devices first and locks them
// afterwards.
struct Service {
  std::mutex mutex;
  std::vector<Driver> drivers;
  bool loaded = false;
  std::map<MCIDEVICEID, std::shared_ptr<Device>> devices;
  MCIDEVICEID next_id = 1;
  std::uint64_t next_play = 1;

  // Caller holds mutex.
  const Driver* driver(const std::string& name) {
    // Loaded on first use. The load assigns the whole list, so it has to come before anything is
    // added to it. The pointer returned points into that list and is good only while the mutex is
    // held.
    if (!loaded) {
      drivers = builtin_drivers();
      loaded = true;
    }
    for (const auto& d : drivers) {
      if (d.name == name) return &d;
    }
    return nullptr;
  }
};

Service& service() {
  static Service s;
  return s;
}

// A null window means no notification is owed, so callers can pass what they found without a test.
void post(HWND window, WPARAM code, MCIDEVICEID id) {
  if (window) PostMessage(window, MM_MCINOTIFY, code, static_cast<LPARAM>(id));
}

// Reads the window through the generic block: every MCI parameter block begins with dwCallback,
// whichever command it belongs to.
HWND callback_window(DWORD_PTR param) {
  return param ? reinterpret_cast<HWND>(reinterpret_cast<const MCI_GENERIC_PARMS*>(param)->dwCallback) : nullptr;
}

// Ends the current play's claim: its owed notification goes out with `code`.
void interrupt(Device& dev, WPARAM code) {
  // The play number is cleared before the caller stops or moves the medium, so a driver that then
  // reports the end finds no matching play and posts nothing more. Waiters wake because the number
  // has changed.
  HWND window = nullptr;
  {
    std::lock_guard guard(dev.state->mutex);
    dev.state->play = 0;
    if (dev.state->owed) window = dev.state->window;
    dev.state->owed = false;
  }
  dev.state->changed.notify_all();
  post(window, code, dev.id);
}

// Builds what the driver calls when a play ends. It holds the state and the id rather than the
// device, so it does not keep a closed device or its medium alive.
PlayEnded ended_callback(const std::shared_ptr<PlayState>& state, std::uint64_t play, MCIDEVICEID id) {
  return [state, play, id](WPARAM code) {
    HWND window = nullptr;
    {
      std::lock_guard guard(state->mutex);
      // A stale end: play 7 was stopped or replaced by play 8 before the driver reported it.
      // Without this test it would end play 8 and use up its notification.
      if (state->play != play) return;
      state->play = 0;
      if (state->owed) window = state->window;
      state->owed = false;
    }
    state->changed.notify_all();
    post(window, code, id);
  };
}

// Returns once `play` is no longer current, whether it ended, was interrupted or was replaced; at
// once if that happened before the call. The caller must not hold the device's command lock, or no
// other thread could stop the play.
void wait_for_end(PlayState& state, std::uint64_t play) {
  if (orv::clock::kind() == orv::clock::Kind::manual) {
    // Nothing else moves the manual clock while we wait: step it to each event until the end.
    for (;;) {
      {
        std::lock_guard guard(state.mutex);
        if (state.play != play) return;
      }
      // The state's lock is released by now, since the event may run the ended callback, which
      // takes it. With no event left nothing could end the play, so the wait gives up instead of
      // looping forever.
      if (!orv::clock::run_next_event()) return;
    }
  }
  std::unique_lock lock(state.mutex);
  state.changed.wait(lock, [&] { return state.play != play; });
}

// Asked of the medium again by each command that needs it, so the tracks are those present now.
// Callers refuse an empty track list before they convert or compare positions.
Timeline timeline_of(Device& dev) {
  return {dev.medium->units_per_second(), dev.medium->bytes_per_unit(), dev.medium->tracks()};
}

MCIERROR copy_text(const std::string& text, LPSTR out, DWORD size) {
  if (!out || size == 0) return MCIERR_PARAM_OVERFLOW;
  // The terminator counts: "cdaudio" needs a size of 8. Text that does not fit is refused whole,
  // not cut short.
  if (text.size() + 1 > size) return MCIERR_PARAM_OVERFLOW;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return 0;
}

// Extension without its dot, in the case given: "FILMS\INTRO.AVI" gives "AVI". A dot before the
// last separator belongs to a directory, so "C:\A.B\CLIP" gives "".
std::string extension_of(const std::string& name) {
  const auto dot = name.rfind('.');
  const auto slash = name.find_last_of("/\\:");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return name.substr(dot + 1);
}

// ---- The commands

MCIERROR open(DWORD flags, MCI_OPEN_PARMS* p) {
  if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
  if (flags & MCI_OPEN_TYPE_ID) return MCIERR_UNSUPPORTED_FUNCTION;
  const bool by_type = flags & MCI_OPEN_TYPE;
  const bool by_element = flags & MCI_OPEN_ELEMENT;
  if (by_type && !p->lpstrDeviceType) return MCIERR_MISSING_PARAMETER;
  if (by_element && (!p->lpstrElementName || !*p->lpstrElementName)) return MCIERR_FILENAME_REQUIRED;
  std::string name;
  // A type given by the caller wins over the extension, so a file with an unknown extension can
  // still be opened by naming its device.
  if (by_type) {
    name = p->lpstrDeviceType;
  } else if (by_element) {
    auto device = device_for_extension(extension_of(p->lpstrElementName));
    if (!device) return MCIERR_EXTENSION_NOT_FOUND;
    name = *device;
  } else {
    return MCIERR_MISSING_PARAMETER;
  }
  auto setting = device_setting(name);
  if (!setting) return MCIERR_INVALID_DEVICE_NAME;

  auto& s = service();
  std::unique_lock lock(s.mutex);
  // Two different failures: a name missing from the settings was refused above as invalid, while a
  // known name whose setting has no installed driver ends here.
  const Driver* driver = setting->driver.empty() ? nullptr : s.driver(setting->driver);
  if (!driver) return MCIERR_DEVICE_NOT_INSTALLED;
  auto dev = std::make_shared<Device>();
  dev->setting = *setting;
  dev->driver = *driver;
  dev->shareable = flags & MCI_OPEN_SHAREABLE;
  dev->time_format = driver->default_time_format;
  OpenRequest request{setting->argument, ""};
  if (driver->uses_files) {
    if (!by_element) return MCIERR_FILENAME_REQUIRED;
    dev->element = p->lpstrElementName;
    request.element = orv::mm::host_path(dev->element);
    // The error_code overload returns false instead of throwing when the path cannot be examined,
    // so such a path is reported as not found too.
    std::error_code ignored;
    if (request.element.empty() || !std::filesystem::is_regular_file(request.element, ignored)) {
      return MCIERR_FILE_NOT_FOUND;
    }
  } else {
    // A device without files is one medium: every open of it shares it, when all of them agree.
    for (auto& [id, other] : s.devices) {
      // Settings are compared by their table name, so "CDAudio" and "cdaudio" meet here. The first
      // match decides: a second device of that name could only have been opened if both were
      // shareable.
      if (other->setting.name != setting->name) continue;
      if (!other->shareable || !dev->shareable) return MCIERR_MUST_USE_SHAREABLE;
      dev->medium = other->medium;
      break;
    }
  }
  if (!dev->medium) {
    // Opening may take a while (a disc image is read): not under the service's lock.
    lock.unlock();
    // Uses the device's own copy of the driver, because the pointer into the service's list may go
    // stale once the lock is released. On failure nothing has been entered in the table and no id
    // is spent.
    auto opened = dev->driver.open ? dev->driver.open(request) : OpenResult(base::unexpected(MCIERR_CANNOT_LOAD_DRIVER));
    if (!opened) return opened.error();
    dev->medium = std::move(*opened);
    lock.lock();
  }
  while (s.devices.count(s.next_id) || s.next_id == 0 || s.next_id == MCI_ALL_DEVICE_ID) ++s.next_id;
  // The loop above skips 0, the id that means all devices and ids still open, so the counter may
  // wrap around without hitting a live device.
  dev->id = s.next_id++;
  s.devices[dev->id] = dev;
  p->wDeviceID = dev->id;
  lock.unlock();
  // Sent after the device is in the table and its id is in the parameter block, so a window that
  // reacts at once can already use it.
  if (flags & MCI_NOTIFY) post(reinterpret_cast<HWND>(p->dwCallback), MCI_NOTIFY_SUCCESSFUL, dev->id);
  return 0;
}

MCIERROR close(MCIDEVICEID id, DWORD flags, DWORD_PTR param) {
  auto& s = service();
  std::vector<std::shared_ptr<Device>> closing;
  {
    std::lock_guard guard(s.mutex);
    for (auto it = s.devices.begin(); it != s.devices.end();) {
      if (id == MCI_ALL_DEVICE_ID || it->first == id) {
        closing.push_back(it->second);
        // Out of the table first: from here new commands get an invalid id, and the lock below
        // waits for a command already running.
        it = s.devices.erase(it);
      } else {
        ++it;
      }
    }
  }
  if (closing.empty()) return MCIERR_INVALID_DEVICE_ID;
  for (auto& dev : closing) {
    std::lock_guard guard(dev->command);
    interrupt(*dev, MCI_NOTIFY_ABORTED);
    // The last of the devices sharing a medium stops it.
    if (dev->medium.use_count() == 1) dev->medium->stop();
    // Gives up this device's share at once, so that the count is right for the next one. Closing
    // all with two devices on one disc: the first sees a count of 2 and leaves it playing, the
    // second sees 1 and stops it.
    dev->medium.reset();
  }
  // Closing all devices sends no success notification of its own; the aborted plays above still
  // report.
  if ((flags & MCI_NOTIFY) && id != MCI_ALL_DEVICE_ID) post(callback_window(param), MCI_NOTIFY_SUCCESSFUL, id);
  return 0;
}

// Returns the play to wait for with MCI_WAIT, or 0.
MCIERROR play(Device& dev, DWORD flags, const MCI_PLAY_PARMS* p, std::uint64_t& wait_play) {
  if ((flags & (MCI_NOTIFY | MCI_FROM | MCI_TO)) && !p) return MCIERR_NULL_PARAMETER_BLOCK;
  const Timeline t = timeline_of(dev);
  if (t.tracks.empty()) return MCIERR_DEVICE_NOT_READY;
  // The default start is where the medium stands, held to the end of the timeline in case the
  // position reads beyond it.
  std::uint64_t from = std::min(dev.medium->position(), t.end());
  std::uint64_t to = t.end();
  if (flags & MCI_FROM) {
    auto f = from_format(dev.time_format, t, p->dwFrom);
    if (!f) return f.error();
    from = *f;
  }
  if (flags & MCI_TO) {
    auto e = from_format(dev.time_format, t, p->dwTo);
    if (!e) return e.error();
    to = *e;
  }
  // Equal ends are allowed. On a timeline from 0 to 1000, 400 to 300 is refused, while 400 to 400
  // goes to the driver. These checks precede any change of state, so a refused play leaves the
  // current one and its notification alone.
  if (from < t.start() || from > t.end() || to > t.end() || to < from) return MCIERR_OUTOFRANGE;

  std::uint64_t play = 0;
  HWND superseded = nullptr;
  {
    std::lock_guard guard(dev.state->mutex);
    if (dev.state->owed) superseded = dev.state->window;
    {
      std::lock_guard service_guard(service().mutex);
      play = service().next_play++;
    }
    // Recorded before the driver starts: a very short play may report its end before
    // medium->play() returns, and the callback ignores a number that is not current.
    dev.state->play = play;
    dev.state->owed = flags & MCI_NOTIFY;
    dev.state->window = (flags & MCI_NOTIFY) ? reinterpret_cast<HWND>(p->dwCallback) : nullptr;
  }
  // The earlier play's window hears "superseded" when the new play wants a notification as well,
  // "aborted" when it does not.
  post(superseded, (flags & MCI_NOTIFY) ? MCI_NOTIFY_SUPERSEDED : MCI_NOTIFY_ABORTED, dev.id);
  if (MCIERROR error = dev.medium->play(from, to, ended_callback(dev.state, play, dev.id))) {
    std::lock_guard guard(dev.state->mutex);
    // Withdraws the claim only if it is still this play's, as the driver may already have called
    // back. The caller gets the error code, so no notification is owed.
    if (dev.state->play == play) {
      dev.state->play = 0;
      dev.state->owed = false;
    }
    return error;
  }
  if (flags & MCI_WAIT) wait_play = play;
  return 0;
}

MCIERROR seek(Device& dev, DWORD flags, const MCI_SEEK_PARMS* p) {
  const DWORD how = flags & (MCI_SEEK_TO_START | MCI_SEEK_TO_END | MCI_TO);
  if (how == 0) return MCIERR_MISSING_PARAMETER;
  // Exactly one target is accepted; to-start together with to-end, for example, matches none of
  // the three values.
  if (how != MCI_SEEK_TO_START && how != MCI_SEEK_TO_END && how != MCI_TO) return MCIERR_FLAGS_NOT_COMPATIBLE;
  if (how == MCI_TO && !p) return MCIERR_NULL_PARAMETER_BLOCK;
  const Timeline t = timeline_of(dev);
  if (t.tracks.empty()) return MCIERR_DEVICE_NOT_READY;
  std::uint64_t to = how == MCI_SEEK_TO_START ? t.start() : t.end();
  if (how == MCI_TO) {
    auto target = from_format(dev.time_format, t, p->dwTo);
    if (!target) return target.error();
    if (*target < t.start() || *target > t.end()) return MCIERR_OUTOFRANGE;
    to = *target;
  }
  // After all the checks, so that a refused seek leaves the play running, and before the medium
  // moves, so that its notification says aborted.
  interrupt(dev, MCI_NOTIFY_ABORTED);
  return dev.medium->seek(to);
}

MCIERROR set(Device& dev, DWORD flags, const MCI_SET_PARMS* p) {
  const bool door_open = flags & MCI_SET_DOOR_OPEN;
  const bool door_closed = flags & MCI_SET_DOOR_CLOSED;
  if (door_open && door_closed) return MCIERR_FLAGS_NOT_COMPATIBLE;
  if (flags & MCI_SET_TIME_FORMAT) {
    if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
    const auto& formats = dev.driver.time_formats;
    if (std::find(formats.begin(), formats.end(), p->dwTimeFormat) == formats.end()) return MCIERR_BAD_TIME_FORMAT;
    // A medium without a byte size per unit cannot convert to bytes, even if its driver lists the
    // format.
    if (p->dwTimeFormat == MCI_FORMAT_BYTES && dev.medium->bytes_per_unit() == 0) return MCIERR_BAD_TIME_FORMAT;
    dev.time_format = p->dwTimeFormat;
  }
  if (door_open || door_closed) {
    if (!dev.driver.can_eject) return MCIERR_UNSUPPORTED_FUNCTION;
    // Opening the door ends the play; closing it leaves the play state as it is.
    if (door_open) interrupt(dev, MCI_NOTIFY_ABORTED);
    return dev.medium->set_door(door_open);
  }
  // Reached without a door flag: either the time format was set above, or the caller asked for
  // nothing handled here.
  if (!(flags & MCI_SET_TIME_FORMAT)) return MCIERR_MISSING_PARAMETER;
  return 0;
}

MCIERROR status(Device& dev, DWORD flags, MCI_STATUS_PARMS* p) {
  if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
  if (!(flags & MCI_STATUS_ITEM)) return MCIERR_MISSING_PARAMETER;
  // These items are answered before the timeline is needed, so they work with no medium present;
  // the items further down then return "not ready".
  switch (p->dwItem) {
    case MCI_STATUS_MODE: p->dwReturn = dev.medium->mode(); return 0;
    case MCI_STATUS_TIME_FORMAT: p->dwReturn = dev.time_format; return 0;
    case MCI_STATUS_READY: {
      const DWORD mode = dev.medium->mode();
      p->dwReturn = mode != MCI_MODE_NOT_READY && mode != MCI_MODE_OPEN;
      return 0;
    }
    case MCI_STATUS_MEDIA_PRESENT: p->dwReturn = !dev.medium->tracks().empty(); return 0;
    default: break;
  }
  const Timeline t = timeline_of(dev);
  if (t.tracks.empty()) return MCIERR_DEVICE_NOT_READY;
  const bool of_track = flags & MCI_TRACK;
  // Tracks count from 1 for the caller and from 0 in the list: with 12 tracks, 1 to 12 pass and 12
  // reads index 11.
  if (of_track && (p->dwTrack < 1 || p->dwTrack > t.tracks.size())) return MCIERR_OUTOFRANGE;
  const Track* track = of_track ? &t.tracks[p->dwTrack - 1] : nullptr;
  switch (p->dwItem) {
    case MCI_STATUS_NUMBER_OF_TRACKS: p->dwReturn = static_cast<DWORD>(t.tracks.size()); return 0;
    case MCI_STATUS_CURRENT_TRACK:
      p->dwReturn = static_cast<DWORD>(t.track_at(std::min(dev.medium->position(), t.end())));
      return 0;
    case MCI_STATUS_POSITION: {
      std::uint64_t at = std::min(dev.medium->position(), t.end());
      if (track) at = track->start;
      // MCI_STATUS_START comes last and so overrides both the current position and a given track.
      if (flags & MCI_STATUS_START) at = t.start();
      p->dwReturn = to_format(dev.time_format, t, at, false);
      return 0;
    }
    case MCI_STATUS_LENGTH:
      // A track's own length, or the span from the first track's start to the end: a timeline from
      // 150 to 1000 has length 850.
      p->dwReturn = to_format(dev.time_format, t, track ? track->length : t.end() - t.start(), true);
      return 0;
    default: return MCIERR_UNSUPPORTED_FUNCTION;
  }
}

MCIERROR getdevcaps(Device& dev, DWORD flags, MCI_GETDEVCAPS_PARMS* p) {
  if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
  if (!(flags & MCI_GETDEVCAPS_ITEM)) return MCIERR_MISSING_PARAMETER;
  // Answered from the driver's description and the setting, without asking the medium.
  const Driver& d = dev.driver;
  switch (p->dwItem) {
    case MCI_GETDEVCAPS_DEVICE_TYPE: p->dwReturn = dev.setting.type; return 0;
    case MCI_GETDEVCAPS_CAN_PLAY: p->dwReturn = TRUE; return 0;
    case MCI_GETDEVCAPS_CAN_RECORD:
    case MCI_GETDEVCAPS_CAN_SAVE: p->dwReturn = FALSE; return 0;
    case MCI_GETDEVCAPS_COMPOUND_DEVICE: p->dwReturn = d.uses_files; return 0;
    case MCI_GETDEVCAPS_HAS_AUDIO: p->dwReturn = d.has_audio; return 0;
    case MCI_GETDEVCAPS_HAS_VIDEO: p->dwReturn = d.has_video; return 0;
    case MCI_GETDEVCAPS_USES_FILES: p->dwReturn = d.uses_files; return 0;
    case MCI_GETDEVCAPS_CAN_EJECT: p->dwReturn = d.can_eject; return 0;
    default: return MCIERR_UNSUPPORTED_FUNCTION;
  }
}

MCIERROR info(Device& dev, DWORD flags, MCI_INFO_PARMS* p) {
  if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
  // The product wins if both flags are given.
  if (flags & MCI_INFO_PRODUCT) return copy_text(dev.medium->product(), p->lpstrReturn, p->dwRetSize);
  if (flags & MCI_INFO_FILE) {
    if (!dev.driver.uses_files) return MCIERR_NONAPPLICABLE_FUNCTION;
    // The name as the caller gave it to open, not the host path it was mapped to.
    return copy_text(dev.element, p->lpstrReturn, p->dwRetSize);
  }
  return MCIERR_MISSING_PARAMETER;
}

// The installed devices of a type (0: of every type), in MCI_SYSINFO's order.
std::vector<std::string> installed(UINT type, bool only_open) {
  auto& s = service();
  std::vector<std::string> names;
  // Settings are read before the lock is taken, so other threads do not wait on profile reads.
  const auto settings = device_settings();
  std::lock_guard guard(s.mutex);
  for (const auto& setting : settings) {
    if (type != 0 && setting.type != type) continue;
    if (setting.driver.empty() || !s.driver(setting.driver)) continue;
    if (only_open && std::none_of(s.devices.begin(), s.devices.end(),
                                  [&](const auto& d) { return d.second->setting.name == setting.name; })) {
      continue;
    }
    names.push_back(setting.name);
  }
  return names;
}

MCIERROR sysinfo(DWORD flags, MCI_SYSINFO_PARMS* p) {
  if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
  const auto names = installed(p->wDeviceType, flags & MCI_SYSINFO_OPEN);
  if (flags & MCI_SYSINFO_QUANTITY) {
    // The count goes into the text buffer as a binary DWORD, not as digits. This flag is tested
    // first, so it wins over MCI_SYSINFO_NAME.
    if (!p->lpstrReturn || p->dwRetSize < sizeof(DWORD)) return MCIERR_PARAM_OVERFLOW;
    const DWORD count = static_cast<DWORD>(names.size());
    std::memcpy(p->lpstrReturn, &count, sizeof count);
    return 0;
  }
  if (flags & MCI_SYSINFO_NAME) {
    // Numbered from 1 within the filtered list, so a number is valid only for the same type and
    // open flag as the count it came from.
    if (p->dwNumber < 1 || p->dwNumber > names.size()) return MCIERR_OUTOFRANGE;
    return copy_text(names[p->dwNumber - 1], p->lpstrReturn, p->dwRetSize);
  }
  return MCIERR_MISSING_PARAMETER;
}

std::shared_ptr<Device> find(MCIDEVICEID id) {
  auto& s = service();
  std::lock_guard guard(s.mutex);
  auto it = s.devices.find(id);
  return it == s.devices.end() ? nullptr : it->second;
}

}  // namespace

void install_driver(Driver driver) {
  auto& s = service();
  std::lock_guard guard(s.mutex);
  // Called for its side effect, the first load. A driver added before that would be lost when the
  // load assigns the list.
  s.driver(driver.name);  // the platform's own come first
  // A driver of the same name replaces the earlier one for later opens; devices already open go on
  // with their copy.
  auto it = std::find_if(s.drivers.begin(), s.drivers.end(), [&](const Driver& d) { return d.name == driver.name; });
  if (it != s.drivers.end()) {
    *it = std::move(driver);
  } else {
    s.drivers.push_back(std::move(driver));
  }
}

std::vector<DeviceDescription> describe_devices() {
  auto& s = service();
  const auto settings = device_settings();
  std::vector<DeviceDescription> out;
  std::lock_guard guard(s.mutex);
  for (const auto& setting : settings) {
    // Devices with no usable driver are listed too, marked as not installed, unlike in
    // installed().
    const bool installed = !setting.driver.empty() && s.driver(setting.driver) != nullptr;
    out.push_back({setting.name, setting.type, setting.driver, setting.argument, setting.origin, installed});
  }
  return out;
}

const char* device_type_text(UINT type) {
  switch (type) {
    case MCI_DEVTYPE_VCR: return "VCR";
    case MCI_DEVTYPE_VIDEODISC: return "videodisc";
    case MCI_DEVTYPE_OVERLAY: return "overlay";
    case MCI_DEVTYPE_CD_AUDIO: return "CD audio";
    case MCI_DEVTYPE_DAT: return "DAT";
    case MCI_DEVTYPE_SCANNER: return "scanner";
    case MCI_DEVTYPE_ANIMATION: return "animation";
    case MCI_DEVTYPE_DIGITAL_VIDEO: return "digital video";
    case MCI_DEVTYPE_WAVEFORM_AUDIO: return "waveform audio";
    case MCI_DEVTYPE_SEQUENCER: return "sequencer";
    default: return "other";
  }
}

}  // namespace orv::mci

MCIERROR mciSendCommand(MCIDEVICEID id, UINT message, DWORD flags, DWORD_PTR param) {
  using namespace orv::mci;
  // These three do not go through find(): open and sysinfo have no device yet, and close must also
  // accept the id for all devices.
  switch (message) {
    case MCI_OPEN: return open(flags, reinterpret_cast<MCI_OPEN_PARMS*>(param));
    case MCI_SYSINFO: return sysinfo(flags, reinterpret_cast<MCI_SYSINFO_PARMS*>(param));
    case MCI_CLOSE: return close(id, flags, param);
    default: break;
  }
  auto dev = find(id);
  if (!dev) return MCIERR_INVALID_DEVICE_ID;
  if ((flags & MCI_NOTIFY) && !param) return MCIERR_NULL_PARAMETER_BLOCK;
  MCIERROR result = 0;
  std::uint64_t wait_play = 0;
  {
    std::lock_guard guard(dev->command);
    switch (message) {
      case MCI_PLAY: result = play(*dev, flags, reinterpret_cast<const MCI_PLAY_PARMS*>(param), wait_play); break;
      case MCI_STOP:
      case MCI_PAUSE:
        // Interrupt first, then stop: in the other order the driver could report the end while the
        // play is still current, and its code would go out instead of "aborted".
        interrupt(*dev, MCI_NOTIFY_ABORTED);
        dev->medium->stop();
        break;
      case MCI_SEEK: result = seek(*dev, flags, reinterpret_cast<const MCI_SEEK_PARMS*>(param)); break;
      case MCI_SET: result = set(*dev, flags, reinterpret_cast<const MCI_SET_PARMS*>(param)); break;
      case MCI_STATUS: result = status(*dev, flags, reinterpret_cast<MCI_STATUS_PARMS*>(param)); break;
      case MCI_GETDEVCAPS: result = getdevcaps(*dev, flags, reinterpret_cast<MCI_GETDEVCAPS_PARMS*>(param)); break;
      case MCI_INFO: result = info(*dev, flags, reinterpret_cast<MCI_INFO_PARMS*>(param)); break;
      default: result = MCIERR_UNRECOGNIZED_COMMAND; break;
    }
  }
  // Outside the command lock, so that another thread can send the stop that ends this wait.
  if (wait_play != 0) wait_for_end(*dev->state, wait_play);
  // A play with MCI_NOTIFY reports when it ends; every other command when it is done.
  if (result == 0 && (flags & MCI_NOTIFY) && message != MCI_PLAY) {
    post(callback_window(param), MCI_NOTIFY_SUCCESSFUL, id);
  }
  return result;
}

BOOL mciGetErrorString(MCIERROR error, LPSTR text, UINT length) {
  const char* message = orv::mci::error_text(error);
  if (text && length > 0) {
    // Cut to fit with its terminator: a length of 8 holds 7 characters. An unknown error writes an
    // empty string and returns FALSE; a shortened text still returns TRUE.
    const std::size_t n = message ? std::min<std::size_t>(std::strlen(message), length - 1) : 0;
    if (n) std::memcpy(text, message, n);
    text[n] = '\0';
  }
  return message != nullptr;
}
