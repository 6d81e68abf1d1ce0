// The film compiler: a film script in, the film's bytes out.
#pragma once

#include <base/expected.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orv::flmc {

// Files named in the script are found beside it. On failure the error reads
// "SCRIPT:LINE: what is wrong".
[[nodiscard]] base::Expected<std::vector<std::uint8_t>, std::string> compile_script(
    const std::string& text, const std::filesystem::path& script_path);

}  // namespace orv::flmc
