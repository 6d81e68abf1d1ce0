// A CD drive through the Linux CD-ROM ioctls: door, disc state and table of contents. Its audio is
// read through libcdio-paranoia (a host module), which corrects what a plain read gets wrong.
#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/host_backends.h"
#include "mci/cd_drive.h"

namespace orv::mci {
namespace {

// Owns the descriptor used for the ioctls. The audio reader is separate: it is opened from the
// device path at the first audio read and dropped whenever the disc may change.
class LinuxDrive final : public CdDrive {
 public:
  LinuxDrive(std::string device, int fd) : device_(std::move(device)), fd_(fd) {}
  ~LinuxDrive() override { ::close(fd_); }

  DriveState state() override {
    switch (::ioctl(fd_, CDROM_DRIVE_STATUS, CDSL_CURRENT)) {
      case CDS_DISC_OK: return DriveState::disc;
      case CDS_TRAY_OPEN: return DriveState::tray_open;
      case CDS_DRIVE_NOT_READY: return DriveState::not_ready;
      // Also covers a failed ioctl (-1) and a drive that gives no information.
      default: return DriveState::no_disc;
    }
  }

  bool media_changed() override {
    // Only 1 means changed; an error counts as no change and keeps the reader.
    const bool changed = ::ioctl(fd_, CDROM_MEDIA_CHANGED, CDSL_CURRENT) == 1;
    // A new disc needs its audio reader opened again.
    if (changed) reader_.reset();
    return changed;
  }

  bool read_toc(Toc& toc) override {
    cdrom_tochdr header{};
    if (::ioctl(fd_, CDROMREADTOCHDR, &header) != 0) return false;
    // Cleared only once the header is read. A later failure leaves a partial list, so `toc` is
    // usable only when the result is true.
    toc = {};
    for (int n = header.cdth_trk0; n <= header.cdth_trk1; ++n) {
      cdrom_tocentry entry{};
      entry.cdte_track = static_cast<__u8>(n);
      // Asks for sector numbers, which is why the lba member of the address union is read below.
      entry.cdte_format = CDROM_LBA;
      if (::ioctl(fd_, CDROMREADTOCENTRY, &entry) != 0) return false;
      toc.tracks.push_back(
          {n, (entry.cdte_ctrl & CDROM_DATA_TRACK) != 0, static_cast<std::uint32_t>(entry.cdte_addr.lba)});
    }
    // The lead-out is where the last track ends; no later entry gives that bound.
    cdrom_tocentry lead_out{};
    lead_out.cdte_track = CDROM_LEADOUT;
    lead_out.cdte_format = CDROM_LBA;
    if (::ioctl(fd_, CDROMREADTOCENTRY, &lead_out) != 0) return false;
    toc.lead_out = static_cast<std::uint32_t>(lead_out.cdte_addr.lba);
    return true;
  }

  bool eject() override {
    // Dropped before the tray moves, so no reader of the old disc is used for the next one.
    reader_.reset();
    return ::ioctl(fd_, CDROMEJECT, 0) == 0;
  }
  bool close_tray() override { return ::ioctl(fd_, CDROMCLOSETRAY, 0) == 0; }

  bool read_audio(std::uint32_t lba, std::span<std::uint8_t> out) override {
    // A failed open leaves reader_ null, so the next read tries again.
    if (!reader_) {
      std::string why;
      reader_ = orv::host::open_cd_audio_reader(device_, why);
      if (!reader_) return false;
    }
    return reader_->read(lba, out);
  }

 private:
  std::string device_;
  int fd_;
  std::unique_ptr<CdAudioReader> reader_;
};

}  // namespace

std::unique_ptr<CdDrive> open_linux_drive(const std::string& device, std::string& why) {
  // O_NONBLOCK: the drive opens without a disc, and with its tray out.
  const int fd = ::open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return nullptr;
  }
  // Another kind of device fails this query. The descriptor is closed by hand because no
  // LinuxDrive owns it yet.
  if (::ioctl(fd, CDROM_GET_CAPABILITY, 0) < 0) {
    ::close(fd);
    why = "not a CD drive";
    return nullptr;
  }
  return std::make_unique<LinuxDrive>(device, fd);
}

std::optional<std::string> first_host_drive() {
  for (const char* name : {"/dev/sr0", "/dev/sr1", "/dev/sr2", "/dev/sr3", "/dev/cdrom"}) {
    struct stat st {};
    // stat follows links, so /dev/cdrom counts when it points to a block device. The first match
    // wins, with or without a disc in it.
    if (::stat(name, &st) == 0 && S_ISBLK(st.st_mode)) return std::string(name);
  }
  return std::nullopt;
}

}  // namespace orv::mci
