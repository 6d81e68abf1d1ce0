// What a media-control driver offers the MCI service. The platform installs its own drivers from
// one explicit list; a program adds drivers of its own with install_driver (the sequencer, which
// plays songs through SEQLIB, is installed by the programs that link SEQLIB).
//
// The service does the bookkeeping of every device: ids, time formats, tracks, from/to checks,
// notification and waiting. A driver only plays, stops and reports, in units of its own (samples
// for wave audio and CD audio) counted from the start of its medium.
#pragma once

#include <base/expected.h>
#include <platform/mmsystem_mci.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orv::mci {

struct Track {
  std::uint64_t start = 0;   // units from the start of the medium
  std::uint64_t length = 0;  // units
  bool audio = true;         // false: a data track of a disc, which does not play
};

// How a play ended: MCI_NOTIFY_SUCCESSFUL at its end, MCI_NOTIFY_FAILURE when the device it
// sounds through went away.
using PlayEnded = std::function<void(WPARAM code)>;

// One open device. Calls come one at a time from the service; `ended` callbacks from any thread.
class Medium {
 public:
  virtual ~Medium() = default;
  virtual std::uint32_t units_per_second() const = 0;
  // Bytes per unit, for MCI_FORMAT_BYTES; 0 when the medium has no bytes to count.
  virtual std::uint32_t bytes_per_unit() const { return 0; }
  // The tracks in order, back to back; empty while there is nothing to play (no disc, tray out).
  virtual std::vector<Track> tracks() = 0;
  virtual DWORD mode() = 0;  // MCI_MODE_*
  virtual std::uint64_t position() = 0;
  // Starts playing [from, to) (the service has checked both against the tracks) and returns.
  // `ended` is called once when the play reaches `to` or its output fails, from whatever thread
  // sees it, and never after stop(), seek(), another play() or the destructor has returned.
  virtual MCIERROR play(std::uint64_t from, std::uint64_t to, PlayEnded ended) = 0;
  // Stops; the position stays where the play had come to.
  virtual void stop() = 0;
  virtual MCIERROR seek(std::uint64_t to) = 0;
  virtual MCIERROR set_door(bool open) {
    (void)open;
    return MCIERR_UNSUPPORTED_FUNCTION;
  }
  // What MCI_INFO_PRODUCT reports.
  virtual std::string product() const = 0;
};

struct OpenRequest {
  std::string argument;  // what the device's setting names after the driver ("image:X.cue": X.cue)
  std::string element;   // the host path of the file for MCI_OPEN_ELEMENT, else empty
};

using OpenResult = base::Expected<std::unique_ptr<Medium>, MCIERROR>;

struct Driver {
  std::string name;  // as settings name it: "waveaudio", "image", "folder", "test", "sequencer"
  bool uses_files = false;  // opened with an element (a file)
  bool has_audio = true;
  bool has_video = false;
  bool can_eject = false;
  DWORD default_time_format = MCI_FORMAT_MILLISECONDS;
  std::vector<DWORD> time_formats{MCI_FORMAT_MILLISECONDS};
  std::function<OpenResult(const OpenRequest&)> open;
};

// Adds a driver after those of the platform; one of the same name replaces the earlier one.
// Devices already open keep the driver they were opened with.
void install_driver(Driver driver);

// A device name MCI knows and what stands behind it, for listings.
struct DeviceDescription {
  std::string name;      // "cdaudio"
  UINT type = 0;         // MCI_DEVTYPE_*
  std::string driver;    // the driver its setting names, empty: none
  std::string argument;  // what follows the driver's name in the setting
  std::string origin;    // where the setting came from: "default", "ORVANE_CDAUDIO", a profile key
  bool installed = false;  // its driver is there: MCI_SYSINFO counts it
};
// Every device name, in MCI_SYSINFO's order.
std::vector<DeviceDescription> describe_devices();
// "CD audio", "digital video": the kind of device an MCI_DEVTYPE_* stands for.
const char* device_type_text(UINT type);

}  // namespace orv::mci
