// The first device failure of this process, kept for take_device_failure()
// (<platform/device_listing.h>), so that a program can say why what it played did not all arrive.
#pragma once

#include <string>
#include <string_view>

namespace orv::mm {

// "cannot write PATH: <strerror(error_number)>".
std::string write_failure(const std::string& host_path, int error_number);

// Keeps `text` as the device failure unless one is kept already.
void note_device_failure(std::string text);

// A device that failed while it played, as the user knows it from `pdtool devices`:
// `SERVICE "NAME" failed: WHY` ("MIDI output", "wave output"); a `why` left empty says the device
// went away.
void note_playing_device_failed(std::string_view service, std::string_view name, std::string_view why);

}  // namespace orv::mm
