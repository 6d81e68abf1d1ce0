// The largest size of a picture's aspect ratio that fits an area, as the suite's windows have
// always computed it: the side that is the picture's shorter one is tried first against the
// area, and the quotients are truncating 32-bit ones, so a picture or film shows the same size on
// every screen. Picture windows and play windows share it.
#pragma once

#include <cstdint>

namespace orv::base {

struct FitSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool operator==(const FitSize&) const = default;
};

// `width` and `height` (the picture's) are not 0.
constexpr FitSize aspect_fit(std::int32_t area_w, std::int32_t area_h, std::int32_t width, std::int32_t height) {
  FitSize fit;
  if (width < height) {
    fit.width = area_w;
    fit.height = area_w * height / width;
    if (fit.height > area_h) {
      fit.height = area_h;
      fit.width = area_h * width / height;
    }
  } else {
    fit.height = area_h;
    fit.width = area_h * width / height;
    if (fit.width > area_w) {
      fit.width = area_w;
      fit.height = area_w * height / width;
    }
  }
  return fit;
}

static_assert(aspect_fit(400, 400, 320, 200) == FitSize{400, 250});

}  // namespace orv::base
