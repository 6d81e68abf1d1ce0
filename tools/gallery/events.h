// What happened in the gallery, one line each on stdout ("clicked: Button1"), flushed at once
// so that a driver reading the pipe sees every line as it happens.
#pragma once

#include <string_view>

namespace orv::gallery {

void report(std::string_view kind, std::string_view what);

}  // namespace orv::gallery
