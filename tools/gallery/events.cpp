/*
 * Prints an event as "kind: what", bounding each view by its length, and flushes stdout.
 */
#include "events.h"

#include <cstdio>

namespace orv::gallery {

void report(std::string_view kind, std::string_view what) {
  std::printf("%.*s: %.*s\n", static_cast<int>(kind.size()), kind.data(), static_cast<int>(what.size()), what.data());
  std::fflush(stdout);
}

}  // namespace orv::gallery
