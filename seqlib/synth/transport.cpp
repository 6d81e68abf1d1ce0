/*
 * Walks the song's tracks against a clock driven by output samples and turns due events into voice
 * changes and window messages. start and restart set a cursor on the first event of each playable
 * track. dispatch moves the cursors past what is due and keeps the earliest time still ahead,
 * while seek moves them without sounding notes. A null cursor means the track has nothing left to
 * play. A channel marked pending takes its track's program at the next note, unless a program
 * change comes first.
 */
#include "synth/transport.h"

#include <platform/user.h>

#include <cstring>
#include <cstdlib>

#include "model/kinds.h"
#include "wavetable/collection.h"

namespace orv::seqlib::synth {

namespace {

constexpr UINT kLyricMessage = WM_USER + 50;
constexpr UINT kCueMessage = WM_USER + 51;

const TMidiEvent* first_event(const TMidiTrack* track) {
  // Used counts bytes, so a block shorter than one event has nothing to read.
  if (track == nullptr || track->Events == nullptr || track->Used < kEventSize) return nullptr;
  return track->Events;
}

// A block that lacks its end marker ends where its used bytes end.
const TMidiEvent* block_end(const TMidiTrack& track) { return track.Events + track.Used / kEventSize; }
// The bound is tested first, so the marker test does not read past the used bytes.
bool at_end(const TMidiTrack& track, const TMidiEvent* e) { return e == block_end(track) || is_end_marker(*e); }

std::uint8_t channel_of(const TMidiTrack& track) { return track.Channel & 15; }

}  // namespace

int Transport::playable_tracks() const {
  if (song_ == nullptr) return 0;
  // The cap keeps each slot used as an index below kMaxTracks, whatever count the song claims.
  return song_->TrackCount < kMaxTracks ? song_->TrackCount : kMaxTracks;
}

void Transport::reset_clock() {
  const std::int64_t difference = static_cast<std::int64_t>(ticks_per_second_) - clocks_per_second_;
  accumulator_ = static_cast<std::int32_t>(std::llabs(difference));
}

void Transport::start(TMidiSong* song, HWND notify, std::uint32_t sample_rate_hz, bool loop, std::uint8_t solo) {
  song_ = song;
  notify_ = notify;
  loop_ = loop;
  clocks_per_second_ = sample_rate_hz;
  const int tracks = playable_tracks();
  // A solo number past the last track falls back to the last one: 9 in a song of 4 tracks becomes
  // 3.
  solo_ = tracks > 0 && solo > tracks - 1 ? static_cast<std::uint8_t>(tracks - 1) : solo;
  restart();
}

void Transport::restart() {
  current_.fill(nullptr);
  for (int slot = 0; slot < playable_tracks(); ++slot) current_[slot] = first_event(song_->Tracks[slot]);
  program_pending_.fill(true);
  position_ = 0;
  next_time_ = 0;
  // Division is ticks per quarter note and Tempo quarters per minute: 96 * 120 / 60 = 192 ticks
  // per second.
  ticks_per_second_ = song_ != nullptr ? static_cast<std::uint32_t>(song_->Division) * song_->Tempo / 60 : 0;
  reset_clock();
}

void Transport::set_tempo(const TMidiEvent& e) {
  const std::uint32_t us_per_quarter = (e.Data[0] << 16) | (e.Data[1] << 8) | e.Data[2];
  if (us_per_quarter == 0) return;  // no tempo at all: the event is ignored rather than divided by
  // The bytes 07 A1 20 give 500000 microseconds, and with a Division of 96 that is 192 ticks per
  // second. The product needs 64 bits: a Division of 5000 already makes it 5000000000.
  ticks_per_second_ = static_cast<std::uint32_t>(static_cast<std::uint64_t>(song_->Division) * 1000000u / us_per_quarter);
  reset_clock();
}

void Transport::seek(std::uint32_t position, Voices& voices) {
  if (static_cast<std::int32_t>(position) < 0) position = 0;
  program_pending_.fill(true);
  voices.silence();
  // Slot 0 stays where it is and catches up at the next dispatch.
  for (int slot = 1; slot < playable_tracks(); ++slot) {
    const TMidiTrack* track = song_->Tracks[slot];
    const TMidiEvent* e = first_event(track);
    if (e == nullptr) {
      current_[slot] = nullptr;
      continue;
    }
    // Stops before events at the position itself, which are left for dispatch to play. Notes on
    // the way are passed over, but program and tempo changes are applied so the song resumes in
    // the right state.
    for (; !at_end(*track, e) && static_cast<std::int32_t>(e->Time) < static_cast<std::int32_t>(position); ++e) {
      if (e->Kind == kind::kProgramChange) {
        voices.set_program(channel_of(*track), e->Data[0]);
        program_pending_[channel_of(*track)] = false;
      } else if (e->Kind == kind::kTempo) {
        set_tempo(*e);
      }
    }
    current_[slot] = at_end(*track, e) ? nullptr : e;
  }
  position_ = position;
  // Makes a dispatch due at the new position, whatever time was awaited before the seek.
  next_time_ = position;
}

void Transport::dispatch(Voices& voices, const TSampleCollection* samples) {
  // Rebuilt from scratch in each pass; it keeps this value if no playing track has an event left.
  next_time_ = kNothingDue;
  for (int slot = 0; slot < playable_tracks(); ++slot) {
    if (!plays(slot) || current_[slot] == nullptr) continue;
    const TMidiTrack& track = *song_->Tracks[slot];
    const TMidiEvent* e = current_[slot];
    // Events sharing a tick are handled in one pass, lower slots first, so a tempo change in slot
    // 0 comes before notes in later slots.
    while (!at_end(track, e) && static_cast<std::int32_t>(e->Time) <= static_cast<std::int32_t>(position_)) {
      handle(track, *e, voices, samples);
      ++e;
    }
    if (at_end(track, e)) {
      current_[slot] = nullptr;
    } else {
      current_[slot] = e;
      if (static_cast<std::int32_t>(e->Time) < static_cast<std::int32_t>(next_time_)) next_time_ = e->Time;
    }
  }
}

void Transport::handle(const TMidiTrack& track, const TMidiEvent& e, Voices& voices, const TSampleCollection* samples) {
  const std::uint8_t channel = channel_of(track);
  switch (e.Kind) {
    case kind::kLyric:
      // The message carries the block's address, not a copy, and posting does not wait, so the
      // block must still exist when the window reads it.
      if (notify_ != nullptr) PostMessage(notify_, kLyricMessage, 0, reinterpret_cast<LPARAM>(e.Block));
      return;
    case kind::kCueEvent:
      if (notify_ != nullptr) {
        DWORD data = 0;
        // Copied bytewise because the event data need not be aligned for a DWORD.
        std::memcpy(&data, e.Data, sizeof data);
        PostMessage(notify_, kCueMessage, 0, static_cast<LPARAM>(data));
      }
      return;
    case kind::kTempo:
      set_tempo(e);
      return;
    case kind::kProgramChange:  // also on a muted track
      voices.set_program(channel, e.Data[0]);
      program_pending_[channel] = false;
      return;
    case kind::kNoteOn:
    case kind::kNoteOff:
      break;
    default:
      return;
  }
  if (track.Mute != 0) return;
  if (e.Kind == kind::kNoteOn && e.Data[1] != 0) {
    if (program_pending_[channel]) {
      // Cleared so that later notes on the channel keep this program, even when they come from
      // another track.
      program_pending_[channel] = false;
      voices.set_program(channel, track.Program);
    }
    voices.note_on(samples, NoteOn{channel, e.Data[0], e.Data[1], track.Volume, position_});
  } else {
    voices.note_off(channel, e.Data[0]);
  }
}

bool Transport::tracks_ended() const {
  for (int slot = 0; slot < playable_tracks(); ++slot) {
    // A solo song ends with its solo track: the others are never played.
    if (plays(slot) && current_[slot] != nullptr) return false;
  }
  return true;
}

// Null cursors make tracks_ended true at once; the voices are not touched here.
void Transport::stop_events() { current_.fill(nullptr); }

}  // namespace orv::seqlib::synth
