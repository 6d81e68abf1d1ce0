// Fixtures for the wavetable and synthesis tests: songs built event by event, sample collections
// built from instrument specs, and a mixer run that returns one value per output frame.
#pragma once

#include <seqlib/seqlib.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "synth/mixer.h"
#include "support/message_box_capture.h"
#include "system/messages.h"
#include "wavetable/collection.h"
#include "wtb_file.h"

namespace synthtest {

// A zeroed song that releases its tracks when it goes.
class Song {
 public:
  explicit Song(std::uint16_t division = 120, std::uint16_t tempo = 120);
  ~Song();
  Song(const Song&) = delete;
  Song& operator=(const Song&) = delete;

  // A new track on `channel`. Events may be given in any order; finish() stores them in time order
  // (note offs before note ons of the same time) with the end marker.
  int add_track(std::uint8_t channel, std::uint8_t program = 0);
  void add(int track, std::uint32_t time, std::uint8_t kind, std::uint8_t d1 = 0, std::uint8_t d2 = 0,
           std::uint8_t d3 = 0);
  void note(int track, std::uint32_t on, std::uint32_t off, std::uint8_t key, std::uint8_t velocity = 127);
  void lyric(int track, std::uint32_t time, const char* text);
  void tempo(int track, std::uint32_t time, std::uint32_t us_per_quarter);
  void finish();
  TMidiSong* get() { return &record_; }
  TMidiTrack* track(int slot) { return record_.Tracks[slot]; }

 private:
  TMidiSong record_;
  std::vector<std::vector<TMidiEvent>> pending_;
};

// A sample whose bytes are all `value`.
std::vector<std::uint8_t> dc(std::uint8_t value, std::size_t length);
// A sample whose byte i is i (wrapping at 256): the output shows which index a voice reads.
std::vector<std::uint8_t> ramp(std::size_t length);

wtb::Instrument instrument(std::vector<std::uint8_t> data, std::uint8_t root_key = 60, std::uint32_t rate_hz = 22050,
                           std::uint16_t loop_start = wtb::kNoLoop, std::uint16_t loop_end = wtb::kNoLoop);

// 256 entries: `set` at their instrument numbers, the rest empty.
std::vector<wtb::Instrument> table_of(const std::vector<std::pair<int, wtb::Instrument>>& set);

// A collection of TWaveSample records in global memory, as the loader makes them.
std::unique_ptr<orv::seqlib::TSampleCollection> collection_of(const std::vector<wtb::Instrument>& table);
TWaveSample* new_sample(const wtb::Instrument& ins);

// The list MIDI_LOADWAVETABLE takes from a caller, over the collection's records.
struct CallerList {
  explicit CallerList(const orv::seqlib::TSampleCollection& samples, WORD marker = 0);
  std::vector<void*> items;
  TCollectionList list{};
};

// SEQLIB initialised with a wave device and no MIDI devices, for the life of the object.
class Seqlib {
 public:
  explicit Seqlib(short wave_device = -1);
  ~Seqlib();
  Seqlib(const Seqlib&) = delete;
  Seqlib& operator=(const Seqlib&) = delete;
  // Hands the collection over as the wavetable (it stays the caller's).
  bool load(const orv::seqlib::TSampleCollection& samples);
};

struct Rendered {
  bool ok = false;
  int channels = 1;
  int bits = 8;
  std::vector<std::uint8_t> file;        // the whole WAV file
  std::vector<int> values;               // each frame's first channel, signed
  std::vector<int> second;               // the second channel when stereo
};

// Renders `song` through MIDI_PLAYBUFFER into a WAV file at `path` with the wavetable loaded.
Rendered render(const std::string& path, TMidiSong* song, const orv::seqlib::synth::OutputFormat& format, int voices,
                WORD buffer_size = 8192);
// Splits the data of a WAV file into frame values.
void decode(Rendered& r);

// The message boxes SEQLIB shows while alive, as (text, caption); each must have been a stop-icon
// box after a stop beep.
struct Box {
  std::string text;
  std::string caption;
  bool operator==(const Box&) const = default;
};
inline void PrintTo(const Box& b, std::ostream* os) { *os << "{\"" << b.text << "\", \"" << b.caption << "\"}"; }

class MessageLog {
 public:
  std::vector<Box> boxes() const;
  void clear() { capture_.clear(); }

 private:
  orv::testing::MessageBoxCapture capture_;
};

// The exact texts of SEQLIB's wavetable and synthesis messages.
std::vector<Box> expected(std::initializer_list<orv::seqlib::Message> messages);

void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> read_file(const std::string& path);

}  // namespace synthtest
