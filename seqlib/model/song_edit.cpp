// Building and dismantling tracks and their event blocks.
#include "model/song_edit.h"

#include "engine/engine.h"
#include "model/data_block.h"
#include "model/event_block.h"
#include "model/kinds.h"

#include <cstdlib>
#include <cstring>

namespace orv::seqlib::model {
namespace {

TMidiTrack* new_track() {
  auto* track = static_cast<TMidiTrack*>(std::calloc(1, sizeof(TMidiTrack)));
  if (track == nullptr) return nullptr;
  track->Channel = MIDI_NOCHANNEL;
  track->Volume = 100;
  return track;
}

// Makes room for one more event the way hosts see it: the block grows by one step whenever the
// next event would fill it, so a block always keeps a free place.
bool room_for_one(TMidiTrack* track) {
  const std::uint32_t used = track->Used;
  const std::uint32_t allocated = track->Allocated;
  if (used + kEventSize < allocated) return true;
  TMidiEvent* grown = blocks::reserve(track->Events, allocated + kBlockStepBytes);
  if (grown == nullptr) return false;
  track->Events = grown;
  track->Allocated = allocated + kBlockStepBytes;
  return true;
}

// A released track takes events again in a fresh block.
bool ensure_block(TMidiTrack* track) {
  if (track->Events != nullptr) return true;
  TMidiEvent* block = blocks::allocate(kBlockStepBytes);
  if (block == nullptr) return false;
  track->Events = block;
  track->Used = 0;
  track->Allocated = kBlockStepBytes;
  return true;
}

std::uint32_t event_count(const TMidiTrack* track) { return track->Used / kEventSize; }

TMidiEvent read_event(const TMidiTrack* track, std::uint32_t index) {
  TMidiEvent e;
  std::memcpy(&e, reinterpret_cast<const std::byte*>(track->Events) + std::size_t{index} * kEventSize, kEventSize);
  return e;
}

std::byte* event_address(TMidiTrack* track, std::uint32_t index) {
  return reinterpret_cast<std::byte*>(track->Events) + std::size_t{index} * kEventSize;
}

void release_event_data(TMidiTrack* track) {
  const std::uint32_t count = event_count(track);
  for (std::uint32_t i = 0; i < count; ++i) {
    TMidiEvent e = read_event(track, i);
    if (is_end_marker(e)) break;
    if (owns_block(e.Kind)) delete_event_data(&e);
  }
}

void release_block(TMidiTrack* track) {
  if (track->Events == nullptr) return;
  release_event_data(track);
  blocks::release(track->Events);
  track->Events = nullptr;
  track->Used = 0;
  track->Allocated = 0;
}

bool signed_less(DWORD a, DWORD b) { return static_cast<std::int32_t>(a) < static_cast<std::int32_t>(b); }

// Where a new event goes: after the events that come before it in time; a sounding note on also
// after those that share its time, so at one time stamp note offs come before note ons.
std::uint32_t insertion_index(const TMidiTrack* track, const TMidiEvent& event) {
  const std::uint32_t count = event_count(track);
  std::uint32_t i = 0;
  while (i < count) {
    const TMidiEvent e = read_event(track, i);
    if (is_end_marker(e) || !signed_less(e.Time, event.Time)) break;
    ++i;
  }
  const bool sounding_note = event.Kind == kind::kNoteOn && event.Data[1] != 0;
  if (sounding_note) {
    while (i < count) {
      const TMidiEvent e = read_event(track, i);
      if (is_end_marker(e) || e.Time != event.Time) break;
      ++i;
    }
  }
  return i;
}

}  // namespace

bool add_event(TMidiSong* song, BYTE slot, BYTE channel, const TMidiEvent* event) {
  if (song == nullptr || event == nullptr) return false;
  TMidiTrack* track = song->Tracks[slot];
  if (track == nullptr) {
    track = new_track();
    if (track == nullptr) return false;
    track->Events = blocks::allocate(kBlockStepBytes);
    if (track->Events == nullptr) {
      std::free(track);
      return false;
    }
    track->Allocated = kBlockStepBytes;
    song->Tracks[slot] = track;
  } else {
    if (track->Channel != MIDI_NOCHANNEL && channel != MIDI_NOCHANNEL && track->Channel != channel) return false;
    if (!ensure_block(track) || !room_for_one(track)) return false;
  }
  std::memcpy(event_address(track, event_count(track)), event, kEventSize);
  track->Used += kEventSize;
  if (channel != MIDI_NOCHANNEL) track->Channel = channel;
  return true;
}

void insert_event(TMidiSong* song, BYTE slot, BYTE channel, const TMidiEvent* event) {
  if (song == nullptr || event == nullptr) return;
  TMidiTrack* track = song->Tracks[slot];
  if (track == nullptr || track->Events == nullptr) {
    const bool created = track == nullptr;
    if (created && (track = new_track()) == nullptr) return;
    track->Events = blocks::allocate(kBlockStepBytes);
    if (track->Events == nullptr) {
      if (created) std::free(track);
      return;
    }
    track->Allocated = kBlockStepBytes;
    const TMidiEvent end = end_marker();
    std::memcpy(event_address(track, 0), event, kEventSize);
    std::memcpy(event_address(track, 1), &end, kEventSize);
    track->Used = 2 * kEventSize;
    if (channel != MIDI_NOCHANNEL) track->Channel = channel;
    if (created) {
      song->Tracks[slot] = track;
      // TrackCount is 8 bits: a 256th track stays outside the count (MIDI_DELETEFILE still frees it).
      if (song->TrackCount < 255) ++song->TrackCount;
    }
    return;
  }
  if (!room_for_one(track)) return;
  const std::uint32_t at = insertion_index(track, *event);
  const std::uint32_t count = event_count(track);
  std::memmove(event_address(track, at + 1), event_address(track, at), std::size_t{count - at} * kEventSize);
  std::memcpy(event_address(track, at), event, kEventSize);
  track->Used += kEventSize;
  if (channel != MIDI_NOCHANNEL) track->Channel = channel;
}

void delete_event(TMidiSong* song, BYTE slot, DWORD offset) {
  if (song == nullptr) return;
  TMidiTrack* track = song->Tracks[slot];
  if (track == nullptr || track->Events == nullptr) return;
  // An offset between two events would move half events around: such calls are ignored.
  if (offset % kEventSize != 0) return;
  const std::uint32_t used = track->Used;
  if (used >= kEventSize && offset < used - kEventSize) {
    const std::uint32_t index = offset / kEventSize;
    TMidiEvent e = read_event(track, index);
    delete_event_data(&e);
    std::memmove(event_address(track, index), event_address(track, index + 1),
                 std::size_t{event_count(track) - index - 1} * kEventSize);
    const std::uint32_t allocated = track->Allocated;
    if (allocated >= kBlockStepBytes && allocated - kBlockStepBytes >= used) {
      track->Events = blocks::shrink(track->Events, allocated - kBlockStepBytes);
      track->Allocated = allocated - kBlockStepBytes;
    }
    track->Used = used - kEventSize;
    return;
  }
  release_block(track);
}

void delete_event_data(TMidiEvent* event) {
  if (event == nullptr) return;
  TMidiEvent e;
  std::memcpy(&e, event, kEventSize);
  if (owns_block(e.Kind) && e.Block != nullptr) data::release(e.Block);
}

void delete_song(TMidiSong* song) {
  if (song == nullptr) return;
  // The timer may be walking this song: the engine lets go of it before its tracks go.
  engine::forget_song(song);
  // Every slot, not only those below TrackCount: a host may have filled slots it never counted.
  for (int slot = 0; slot < 256; ++slot) {
    TMidiTrack* track = song->Tracks[slot];
    if (track == nullptr) continue;
    release_block(track);
    std::free(track);
    song->Tracks[slot] = nullptr;
  }
  song->TrackCount = 0;
}

}  // namespace orv::seqlib::model
