/*
 * Calls each driver factory once and returns the drivers as a new list.
 */
#include "mci/mci_drivers.h"

namespace orv::mci {

std::vector<Driver> builtin_drivers() {
  return {
      waveaudio_driver(),
      disc_image_driver(),
      wav_folder_driver(),
      cd_drive_driver(),
      digital_video_driver(),
      test_device_driver(),
  };
}

}  // namespace orv::mci
