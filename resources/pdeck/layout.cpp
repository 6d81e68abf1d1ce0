/*
 * Builds, on first request, the list of numbered bitmaps with their pixel sizes from the geometry
 * constants, so a changed rectangle reaches the list by itself.
 */
#include "resources/pdeck/layout.h"

#include <vector>

namespace orv::pdeck::layout {

namespace {

std::vector<BitmapSize> all_sizes() {
  std::vector<BitmapSize> sizes;
  for (int n : {kBackgroundCd, kBackgroundSong, kBackgroundVideo, kBackgroundTape, kBackgroundPicture,
                kBackgroundEmpty}) {
    sizes.push_back({n, kPanelWidth, kPanelHeight});
  }
  sizes.push_back({kBackgroundSongText, kPanelWidth, kSongPanelHeight});
  // Runs from 8 to 19: dash, blank, then the ten digits.
  for (int n = kDigitDash; n <= kDigitZero + 9; ++n) sizes.push_back({n, kDigitWidth, kDigitHeight});
  for (int n = 0; n < 5; ++n) sizes.push_back({kTimeModeBitmap + n, kTimeModeIndicator.width, kTimeModeIndicator.height});
  for (int n = 0; n < 5; ++n) sizes.push_back({kStateBitmap + n, kStateIndicator.width, kStateIndicator.height});
  for (int n = 0; n < 4; ++n) sizes.push_back({kPlayModeBitmap + n, kPlayModeIndicator.width, kPlayModeIndicator.height});
  for (const DevicePicture& d : {kCdPicture, kSongPicture, kVideoPicture, kTapePicture}) {
    for (int n = 0; n < d.bitmaps; ++n) sizes.push_back({d.first_bitmap + n, d.place.width, d.place.height});
  }
  for (const Place& b : kButtons) {
    // Each button has two faces of its own size: button 203 gives bitmaps 1203 and 3203.
    sizes.push_back({1000 + b.id, b.width, b.height});
    sizes.push_back({3000 + b.id, b.width, b.height});
  }
  return sizes;
}

}  // namespace

std::span<const BitmapSize> bitmap_sizes() {
  // The static vector owns the entries; the returned span only points into it.
  static const std::vector<BitmapSize> sizes = all_sizes();
  return sizes;
}

}  // namespace orv::pdeck::layout
