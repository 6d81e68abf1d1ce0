// The libcdio-paranoia backend: a drive's audio sectors, read with paranoia's overlap checks and
// retries, so that scratches and jitter do not reach the wave output as clicks.
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <cstring>

#include "host/host_modules.h"

namespace orv::host {
namespace {

class ParanoiaReader final : public mci::CdAudioReader {
 public:
  ParanoiaReader(cdrom_drive_t* drive, cdrom_paranoia_t* paranoia) : drive_(drive), paranoia_(paranoia) {}
  ~ParanoiaReader() override {
    cdio_paranoia_free(paranoia_);
    cdio_cddap_close(drive_);
  }

  bool read(std::uint32_t lba, std::span<std::uint8_t> out) override {
    if (out.size() % mci::kAudioSectorBytes != 0) return false;
    if (lba != next_) cdio_paranoia_seek(paranoia_, static_cast<int32_t>(lba), SEEK_SET);
    for (std::size_t at = 0; at < out.size(); at += mci::kAudioSectorBytes) {
      // A few retries: a sector that still fails plays as what paranoia made of it.
      const int16_t* sector = cdio_paranoia_read_limited(paranoia_, nullptr, 5);
      if (!sector) return false;
      std::memcpy(out.data() + at, sector, mci::kAudioSectorBytes);
    }
    next_ = lba + static_cast<std::uint32_t>(out.size() / mci::kAudioSectorBytes);
    return true;
  }

 private:
  cdrom_drive_t* drive_;
  cdrom_paranoia_t* paranoia_;
  std::uint32_t next_ = 0xFFFFFFFFu;
};

std::unique_ptr<mci::CdAudioReader> open_reader(std::string_view device_view, std::string& why) {
  const std::string device(device_view);
  char* messages = nullptr;
  cdrom_drive_t* drive = cdio_cddap_identify(device.c_str(), CDDA_MESSAGE_FORGETIT, &messages);
  if (messages) cdio_cddap_free_messages(messages);
  if (!drive) {
    why = "libcdio does not know the drive";
    return nullptr;
  }
  cdio_cddap_verbose_set(drive, CDDA_MESSAGE_FORGETIT, CDDA_MESSAGE_FORGETIT);
  if (cdio_cddap_open(drive) != 0) {
    cdio_cddap_close(drive);
    why = "the drive's audio cannot be read";
    return nullptr;
  }
  cdrom_paranoia_t* paranoia = cdio_paranoia_init(drive);
  if (!paranoia) {
    cdio_cddap_close(drive);
    why = "out of memory";
    return nullptr;
  }
  cdio_paranoia_modeset(paranoia, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
  return std::make_unique<ParanoiaReader>(drive, paranoia);
}

const CdioModule kModule{kHostModuleVersion, &open_reader};

}  // namespace
}  // namespace orv::host

extern "C" __attribute__((visibility("default"))) const orv::host::CdioModule* orvane_host_cdio_module() {
  return &orv::host::kModule;
}
