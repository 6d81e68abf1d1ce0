// The display per Kind: background, class icon, client size and the children beyond the common set.
#pragma once

#include "resources/pdeck/layout.h"

#include <optional>

namespace orv::pdeck {

struct ClientSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const ClientSize&, const ClientSize&) = default;
};

// What a Kind adds to the common children: a device picture, the CD's eject button, the song text.
struct KindChildren {
  std::optional<layout::DevicePicture> picture;
  bool eject = false;
  bool song_text = false;
};

// `open` is false while nothing is open (Handle 0).
int background_bitmap(bool open, int kind, bool song_text);
int class_icon(bool open, int kind);
ClientSize client_size(bool open, int kind, bool song_text);
KindChildren kind_children(bool open, int kind, bool song_text);

// Indicator bitmaps for settings read from the file unchecked: a value past the indicator's
// pictures shows the first one instead of another indicator's bitmap.
int time_mode_bitmap(int time_mode);
int play_mode_bitmap(int play_mode);

}  // namespace orv::pdeck
