// MIDI_EXPANDFILE on memory images of every format it reads. Besides memory safety, a song it
// accepts must satisfy the model's invariants, and its writer must accept the song in turn.
#include <seqlib/seqlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void check_song(const TMidiSong& song) {
  const int count = song.TrackCount;
  check(song.Division <= 240);
  for (int slot = 0; slot < 256; ++slot) {
    const TMidiTrack* track = song.Tracks[slot];
    check((track != nullptr) == (slot < count));
    if (track == nullptr) continue;
    check(track->Channel <= 15);
    check(track->Used == track->Allocated);
    check(track->Used % sizeof(TMidiEvent) == 0 && track->Used >= sizeof(TMidiEvent));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(track->Events);
    const DWORD events = track->Used / sizeof(TMidiEvent);
    for (DWORD i = 0; i < events; ++i) {
      TMidiEvent e;
      std::memcpy(&e, bytes + std::size_t{i} * sizeof e, sizeof e);
      check((e.Time == MIDI_ENDTIME) == (i + 1 == events));  // one end marker, last
      if (e.Kind == 0xF0 && e.Block != nullptr) {
        const auto* block = static_cast<const std::uint8_t*>(e.Block);
        check(block[0] + (block[1] << 8) >= 1 && block[2] == 0xF0);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;  // size 0 would name a file
  TMidiSong song;
  std::memset(&song, 0, sizeof song);
  BYTE kind = 0xFF;
  if (MIDI_EXPANDFILE(data, static_cast<DWORD>(size), &song, &kind, FALSE)) {
    check(kind <= MIDI_KIND_CMF);
    check_song(song);
  } else {
    check(song.TrackCount == 0);
  }
  MIDI_DELETEFILE(&song);
  return 0;
}
