// The platform's own media-control drivers, one factory each, installed from the list in
// drivers.cpp.
#pragma once

#include <platform/mci_driver.h>

#include <vector>

namespace orv::mci {

std::vector<Driver> builtin_drivers();

Driver waveaudio_driver();
Driver disc_image_driver();  // "image": a CUE sheet with its BIN files
Driver wav_folder_driver();  // "folder": a folder of WAV tracks
Driver cd_drive_driver();    // "drive": a CD drive of the host
Driver digital_video_driver();  // "digitalvideo": video files through FFmpeg
Driver test_device_driver(); // "test": tracks of given lengths, timed by the clock, silent

}  // namespace orv::mci
