// A CD drive as the cdaudio driver uses it: the door, the disc, its table of contents and its
// audio sectors. The Linux drive (CD-ROM ioctls, audio read digitally through libcdio-paranoia)
// stands behind it in the product; tests put a drive of their own in its place.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orv::mci {

enum class DriveState { no_disc, tray_open, not_ready, disc };

struct TocEntry {
  int number = 0;
  bool data = false;
  std::uint32_t lba = 0;  // the track's first sector
};

struct Toc {
  std::vector<TocEntry> tracks;  // in order
  std::uint32_t lead_out = 0;    // the sector after the last track
};

inline constexpr std::uint32_t kAudioSectorBytes = 2352;

class CdDrive {
 public:
  virtual ~CdDrive() = default;
  virtual DriveState state() = 0;
  // True once after the disc has been changed (or the tray opened) since the last call.
  virtual bool media_changed() = 0;
  virtual bool read_toc(Toc& toc) = 0;
  virtual bool eject() = 0;
  virtual bool close_tray() = 0;
  // Reads whole audio sectors from `lba` into `out` (a multiple of kAudioSectorBytes).
  virtual bool read_audio(std::uint32_t lba, std::span<std::uint8_t> out) = 0;
};

// A disc's audio read digitally, sector by sector, with the reads checked and corrected.
class CdAudioReader {
 public:
  virtual ~CdAudioReader() = default;
  virtual bool read(std::uint32_t lba, std::span<std::uint8_t> out) = 0;
};

// The drive at `device` ("/dev/sr0"), or null with `why` when it cannot be opened.
std::unique_ptr<CdDrive> open_linux_drive(const std::string& device, std::string& why);
// The first CD drive the host has ("/dev/sr0" ...), if any.
std::optional<std::string> first_host_drive();

// Replaces how the driver opens a drive by its device name (empty: the Linux drive again).
using DriveOpener = std::function<std::unique_ptr<CdDrive>(const std::string& device)>;
void set_drive_opener(DriveOpener opener);

}  // namespace orv::mci
