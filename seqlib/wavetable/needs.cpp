/*
 * Scans a song's tracks and collects the instruments they use into the set that load() takes to
 * decide whose sample bytes to read.
 */
#include "wavetable/needs.h"

#include "model/kinds.h"

namespace orv::seqlib::wavetable {

Needs instruments_needed(const TMidiSong* song) {
  Needs needs;
  if (song == nullptr) return needs.set();
  for (int slot = 0; slot < song->TrackCount; ++slot) {
    const TMidiTrack* track = song->Tracks[slot];
    if (track == nullptr || track->Events == nullptr) continue;
    const bool drums = track->Channel == kDrumChannel;
    if (!drums) needs.set(track->Program);
    // Used counts bytes; the division drops a partial event at the end.
    const std::size_t count = track->Used / kEventSize;
    for (std::size_t i = 0; i < count; ++i) {
      const TMidiEvent& e = track->Events[i];
      if (is_end_marker(e)) break;
      if (drums) {
        const int instrument = instrument_of(kDrumChannel, e.Data[0], 0);
        // A note on with velocity 0 is a note off and needs no instrument. The range test must
        // come first, since bitset::set throws for 256 and above.
        if (e.Kind == kind::kNoteOn && e.Data[1] != 0 && instrument < kInstruments) needs.set(static_cast<std::size_t>(instrument));
      } else if (e.Kind == kind::kProgramChange) {
        needs.set(e.Data[0]);
      }
    }
  }
  return needs;
}

}  // namespace orv::seqlib::wavetable
