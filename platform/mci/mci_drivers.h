// The platform's own media-control drivers, one factory each, installed from the list in
// drivers.cpp.
#pragma once

#include <platform/mci_driver.h>

#include <vector>

namespace orv::mci {

std::vector<Driver> builtin_drivers();

Driver waveaudio_driver();

}  // namespace orv::mci
