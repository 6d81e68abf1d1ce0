// cdaudio over a CD drive ("drive:/dev/sr0", or just "/dev/sr0"): tracks from the disc's table of
// contents, the door, and the audio read digitally and played through the wave output, as drives
// no longer have an analogue path. Positions count in samples from the start of the first track.
// The disc is looked at again with every command, so that a tray opened or a disc changed by hand
// shows at once.
#include <mutex>

#include "mci/cd_drive.h"
#include "mci/cd_tracks.h"
#include "mci/mci_drivers.h"
#include "mci/wave_player.h"

namespace orv::mci {
namespace {

std::mutex g_opener_mutex;
DriveOpener g_opener;

std::unique_ptr<CdDrive> open_drive(const std::string& device) {
  {
    std::lock_guard guard(g_opener_mutex);
    if (g_opener) return g_opener(device);
  }
  std::string why;
  return open_linux_drive(device, why);
}

// The drive, shared by the medium and the reads of its sound; one call to it at a time.
struct SharedDrive {
  std::mutex mutex;
  std::unique_ptr<CdDrive> drive;
  std::uint32_t first_lba = 0;  // where position 0 lies
};

class DriveSource final : public PcmSource {
 public:
  explicit DriveSource(std::shared_ptr<SharedDrive> shared) : shared_(std::move(shared)) {}

  bool read(std::uint64_t frame, std::span<std::uint8_t> out) override {
    const std::uint64_t first_sector = frame / kFramesPerSector;
    const std::size_t skip = static_cast<std::size_t>(frame % kFramesPerSector) * kCdFrameBytes;
    const std::size_t sectors = (skip + out.size() + kAudioSectorBytes - 1) / kAudioSectorBytes;
    sectors_.resize(sectors * kAudioSectorBytes);
    std::lock_guard guard(shared_->mutex);
    const auto lba = static_cast<std::uint32_t>(shared_->first_lba + first_sector);
    if (!shared_->drive->read_audio(lba, sectors_)) return false;
    std::copy_n(sectors_.begin() + static_cast<long>(skip), out.size(), out.begin());
    return true;
  }

 private:
  std::shared_ptr<SharedDrive> shared_;
  std::vector<std::uint8_t> sectors_;
};

class DriveAudio final : public Medium {
 public:
  explicit DriveAudio(std::unique_ptr<CdDrive> drive)
      : shared_(std::make_shared<SharedDrive>()), player_(kCdFormat, std::make_shared<DriveSource>(shared_)) {
    shared_->drive = std::move(drive);
  }
  ~DriveAudio() override { player_.stop(); }

  std::uint32_t units_per_second() const override { return kCdFormat.rate_hz; }
  std::uint32_t bytes_per_unit() const override { return kCdFrameBytes; }
  std::vector<Track> tracks() override { return refresh() == DriveState::disc ? tracks_ : std::vector<Track>{}; }
  DWORD mode() override {
    switch (refresh()) {
      case DriveState::tray_open: return MCI_MODE_OPEN;
      case DriveState::disc: return player_.playing() ? MCI_MODE_PLAY : MCI_MODE_STOP;
      default: return MCI_MODE_NOT_READY;
    }
  }
  std::uint64_t position() override { return player_.position(); }
  MCIERROR play(std::uint64_t from, std::uint64_t to, PlayEnded ended) override {
    if (refresh() != DriveState::disc) return MCIERR_DEVICE_NOT_READY;
    if (MCIERROR e = audio_range(tracks_, from, to)) return e;
    return player_.play(from, to, std::move(ended));
  }
  void stop() override { player_.stop(); }
  MCIERROR seek(std::uint64_t to) override {
    player_.set_position(to);
    return 0;
  }
  MCIERROR set_door(bool open) override {
    player_.stop();
    bool done = false;
    {
      std::lock_guard guard(shared_->mutex);
      done = open ? shared_->drive->eject() : shared_->drive->close_tray();
      have_toc_ = false;
    }
    player_.set_position(0);
    return done ? 0 : MCIERR_HARDWARE;
  }
  std::string product() const override { return "Orvane CD drive"; }

 private:
  // Asks the drive what it holds now; reads the table of contents of a disc not seen before.
  DriveState refresh() {
    bool changed = false;
    DriveState state = DriveState::no_disc;
    {
      std::lock_guard guard(shared_->mutex);
      CdDrive& drive = *shared_->drive;
      changed = drive.media_changed();
      state = drive.state();
      if (changed || state != DriveState::disc) have_toc_ = false;
      if (state == DriveState::disc && !have_toc_) {
        Toc toc;
        if (drive.read_toc(toc) && !toc.tracks.empty() && toc.lead_out > toc.tracks.back().lba) {
          tracks_ = tracks_of(toc);
          shared_->first_lba = toc.tracks.front().lba;
          have_toc_ = true;
        } else {
          state = DriveState::not_ready;
        }
      }
    }
    if (changed || state != DriveState::disc) {
      // What was playing came from the disc that has gone.
      if (player_.playing()) player_.stop();
      if (changed) player_.set_position(0);
    }
    return state;
  }

  static std::vector<Track> tracks_of(const Toc& toc) {
    std::vector<Track> tracks;
    const std::uint32_t first = toc.tracks.front().lba;
    for (std::size_t i = 0; i < toc.tracks.size(); ++i) {
      const std::uint32_t begin = toc.tracks[i].lba;
      const std::uint32_t end = i + 1 < toc.tracks.size() ? toc.tracks[i + 1].lba : toc.lead_out;
      if (end <= begin || begin < first) break;  // a table out of order: keep what is sound
      tracks.push_back({std::uint64_t{begin - first} * kFramesPerSector, std::uint64_t{end - begin} * kFramesPerSector,
                        !toc.tracks[i].data});
    }
    return tracks;
  }

  std::shared_ptr<SharedDrive> shared_;
  WavePlayer player_;
  std::vector<Track> tracks_;
  bool have_toc_ = false;
};

OpenResult open_cd_drive(const OpenRequest& request) {
  if (request.argument.empty()) return base::unexpected(MCIERR_DEVICE_NOT_READY);
  auto drive = open_drive(request.argument);
  if (!drive) return base::unexpected(MCIERR_HARDWARE);
  return std::unique_ptr<Medium>(std::make_unique<DriveAudio>(std::move(drive)));
}

}  // namespace

void set_drive_opener(DriveOpener opener) {
  std::lock_guard guard(g_opener_mutex);
  g_opener = std::move(opener);
}

Driver cd_drive_driver() { return cd_driver("drive", open_cd_drive); }

}  // namespace orv::mci
