// How pdtool names a picture that IMGLIB did not read: the library's text, and for a file that a
// reader declined for a feature it does not read, that feature.
#pragma once

#include <imglib/picture.h>

#include <string>

namespace pdtool {

inline std::string declined_feature(const orv::imglib::DecodeOutcome& outcome) {
  if (outcome.declined.empty()) return {};
  return "the " + std::string(outcome.declined_by) + " reader does not read " + outcome.declined;
}

}  // namespace pdtool
