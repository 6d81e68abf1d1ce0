// The decompiler: a film back as a script that compiles to the same bytes. Pictures are written
// beside the script as palette PNGs, songs as .mid and samples as .wav files; whatever the
// script's words cannot say exactly is written as hex data.
#pragma once

#include <base/byte_reader.h>
#include <base/expected.h>

#include <filesystem>
#include <string>

namespace orv::flmc {

// The files go beside `script_path`, named after its stem ("intro-01.png"); the script text is
// returned for the caller to write.
[[nodiscard]] base::Expected<std::string, std::string> decompile_film(base::Bytes film,
                                                                      const std::filesystem::path& script_path);

}  // namespace orv::flmc
