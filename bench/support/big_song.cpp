/*
 * Builds a format 1 MIDI file in memory, 480 ticks to the quarter note. Each track's events go
 * into a buffer of their own first, because the chunk header in front of them must state their
 * length. One generator with a fixed seed runs through all tracks, so they differ from each other
 * but not from call to call.
 */
#include "support/big_song.h"

namespace orv::bench {

namespace {

// Seven bits a byte, highest group first, with the top bit set on all but the last: 200 becomes
// 0x81 0x48.
void vlq(std::vector<std::uint8_t>& out, std::uint32_t v) {
  std::uint8_t groups[5];
  int n = 0;
  do {
    groups[n++] = v & 0x7F;
    v >>= 7;
  } while (v != 0);
  while (n > 1) out.push_back(groups[--n] | 0x80);
  out.push_back(groups[0]);
}

}  // namespace

std::vector<std::uint8_t> big_song(int tracks, int notes_per_track) {
  std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, static_cast<std::uint8_t>(tracks), 0x01, 0xE0};
  std::uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245 + 12345, (seed >> 16) & 0x7FFF; };
  for (int t = 0; t < tracks; ++t) {
    std::vector<std::uint8_t> events;
    const auto channel = static_cast<std::uint8_t>(t % 16);
    for (int i = 0; i < notes_per_track; ++i) {
      const auto key = static_cast<std::uint8_t>(36 + next() % 60);
      vlq(events, next() % 200);
      events.insert(events.end(), {static_cast<std::uint8_t>(0x90 | channel), key, 100});
      vlq(events, next() % 200);
      // Velocity 0 ends the note, so the 0x90 status still holds and can be left out.
      events.insert(events.end(), {key, 0});  // running status
      if (i % 8 == 0) {
        vlq(events, 0);
        events.insert(events.end(), {static_cast<std::uint8_t>(0xB0 | channel), 7, static_cast<std::uint8_t>(next() % 128)});
        vlq(events, 5);
        events.insert(events.end(), {static_cast<std::uint8_t>(0xE0 | channel), 0, 64});
      }
      if (i % 64 == 0) {
        vlq(events, 0);
        events.insert(events.end(), {0xFF, 0x05, 4, 'l', 'a', 'l', 'a'});
      }
    }
    // Added before the length is taken, as the chunk length includes the end-of-track event.
    events.insert(events.end(), {0, 0xFF, 0x2F, 0});
    const auto length = static_cast<std::uint32_t>(events.size());
    file.insert(file.end(), {'M', 'T', 'r', 'k', static_cast<std::uint8_t>(length >> 24),
                             static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 8),
                             static_cast<std::uint8_t>(length)});
    file.insert(file.end(), events.begin(), events.end());
  }
  return file;
}

}  // namespace orv::bench
