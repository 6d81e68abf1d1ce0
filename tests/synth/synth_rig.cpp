/*
 * Builds songs and sample tables in memory, renders them through the library's MIDI_ calls and
 * turns the resulting WAVE bytes back into numbers a test can compare. Song events wait in one
 * queue per track and enter the record only in finish, which must therefore run before a render.
 * Instruments pass through table_of and collection_of to Seqlib::load, which lends the player a
 * list of pointers to them. With a Seqlib alive, render plays the song to a file, reads it back
 * and decodes it. Message boxes are compared as plain text against a table of expected wordings.
 */
#include "synth_rig.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include <gtest/gtest.h>
#include <platform/user.h>

#include "model/data_block.h"
#include "model/kinds.h"
#include "synth/voices.h"

namespace synthtest {

namespace kind = orv::seqlib::kind;
using orv::seqlib::global_block::allocate;

Song::Song(std::uint16_t division, std::uint16_t tempo) {
  std::memset(&record_, 0, sizeof record_);
  record_.Division = division;
  record_.Tempo = tempo;
}

// Events are still queued here only if finish did not run after they were added; finish empties
// the queues, so blocks handed to the record are not deleted through the queue as well.
Song::~Song() {
  for (auto& events : pending_) {
    for (TMidiEvent& e : events) {
      if (orv::seqlib::owns_block(e.Kind)) MIDI_DELETEEVENTDATA(&e);
    }
  }
  MIDI_DELETEFILE(&record_);
}

// Slots are numbered 0, 1, 2 in the order of the calls, and the returned slot is what the other
// methods take as track. The track pointer may be used only after MIDI_ADDEVENT has created the
// track.
int Song::add_track(std::uint8_t channel, std::uint8_t program) {
  const int slot = static_cast<int>(pending_.size());
  pending_.emplace_back();
  TMidiEvent e = orv::seqlib::end_marker();
  MIDI_ADDEVENT(&record_, static_cast<BYTE>(slot), channel, &e);  // creates the track
  // Drops the marker that was needed only to create the track; finish adds its own behind the
  // sorted events.
  record_.Tracks[slot]->Used = 0;
  record_.Tracks[slot]->Program = program;
  record_.TrackCount = static_cast<BYTE>(slot + 1);
  return slot;
}

// Events may be added in any order of time, since finish sorts them.
void Song::add(int track, std::uint32_t time, std::uint8_t k, std::uint8_t d1, std::uint8_t d2, std::uint8_t d3) {
  pending_[static_cast<std::size_t>(track)].push_back(orv::seqlib::make_event(time, k, d1, d2, d3));
}

void Song::note(int track, std::uint32_t on, std::uint32_t off, std::uint8_t key, std::uint8_t velocity) {
  add(track, on, kind::kNoteOn, key, velocity);
  add(track, off, kind::kNoteOff, key, 0);
}

void Song::lyric(int track, std::uint32_t time, const char* text) {
  pending_[static_cast<std::size_t>(track)].push_back(
      orv::seqlib::make_block_event(time, kind::kLyric, orv::seqlib::data::new_text(text)));
}

// The microseconds per quarter note are split into three bytes, highest first: 1000 is 0x0003E8
// and becomes 0x00, 0x03, 0xE8.
void Song::tempo(int track, std::uint32_t time, std::uint32_t us) {
  add(track, time, kind::kTempo, static_cast<std::uint8_t>(us >> 16), static_cast<std::uint8_t>(us >> 8),
      static_cast<std::uint8_t>(us));
}

// Call this once, after the last event: a second call would append another end marker to each
// track.
void Song::finish() {
  for (std::size_t slot = 0; slot < pending_.size(); ++slot) {
    auto& events = pending_[slot];
    // On the same tick, everything else goes before a Note On with a velocity above 0. A key
    // released and struck again at tick 5 is thus released first, and a program or tempo change at
    // tick 5 already applies to the new note. Events of equal rank keep the order they were added
    // in.
    std::stable_sort(events.begin(), events.end(), [](const TMidiEvent& a, const TMidiEvent& b) {
      const auto rank = [](const TMidiEvent& e) { return e.Kind == kind::kNoteOn && e.Data[1] != 0 ? 1 : 0; };
      return a.Time != b.Time ? a.Time < b.Time : rank(a) < rank(b);
    });
    // Added after the sort, so that the marker is last whatever its own time is.
    events.push_back(orv::seqlib::end_marker());
    for (const TMidiEvent& e : events) MIDI_ADDEVENT(&record_, static_cast<BYTE>(slot), MIDI_NOCHANNEL, &e);
    events.clear();
  }
}

std::vector<std::uint8_t> dc(std::uint8_t value, std::size_t length) { return std::vector<std::uint8_t>(length, value); }

// Each byte holds its own index (modulo 256), so the output shows which index a voice reached. At
// velocity 127, index n from 1 to 127 comes out as n - 128: index 4 gives (127 * -124) >> 7 =
// -124.
std::vector<std::uint8_t> ramp(std::size_t length) {
  std::vector<std::uint8_t> bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(i);
  return bytes;
}

wtb::Instrument instrument(std::vector<std::uint8_t> data, std::uint8_t root_key, std::uint32_t rate_hz,
                           std::uint16_t loop_start, std::uint16_t loop_end) {
  wtb::Instrument ins;
  ins.name = "test";
  ins.data = std::move(data);
  ins.root_key = root_key;
  ins.sample_rate_hz = rate_hz;
  ins.loop_start = loop_start;
  ins.loop_end = loop_end;
  return ins;
}

// Numbers not in the set stay as entries without data, and a number given twice keeps the later
// instrument. Drum key 38 sits at 128 + 38 = 166.
std::vector<wtb::Instrument> table_of(const std::vector<std::pair<int, wtb::Instrument>>& set) {
  std::vector<wtb::Instrument> table(wtb::kEntries);
  for (auto& ins : table) ins.name = "empty";
  for (const auto& [number, ins] : set) table[static_cast<std::size_t>(number)] = ins;
  return table;
}

// Name and data are copied into blocks of their own, so the sample doesn't depend on ins
// afterwards. Length is a WORD, which limits the data to 65535 bytes.
TWaveSample* new_sample(const wtb::Instrument& ins) {
  auto* s = static_cast<TWaveSample*>(allocate(sizeof(TWaveSample)));
  s->SampleRate = ins.sample_rate_hz;
  s->RootKey = ins.root_key;
  s->LoopStart = ins.loop_start;
  s->LoopEnd = ins.loop_end;
  s->Length = static_cast<WORD>(ins.data.size());
  s->NameLength = static_cast<BYTE>(ins.name.size());
  s->Name = static_cast<char*>(allocate(ins.name.size() + 1));
  std::memcpy(s->Name, ins.name.c_str(), ins.name.size() + 1);
  s->Data = nullptr;
  if (!ins.data.empty()) {
    s->Data = static_cast<BYTE*>(allocate(ins.data.size()));
    std::memcpy(s->Data, ins.data.data(), ins.data.size());
  }
  return s;
}

// Entries without data are added too, because a sample's position in the collection is its
// instrument number.
std::unique_ptr<orv::seqlib::TSampleCollection> collection_of(const std::vector<wtb::Instrument>& table) {
  auto samples = std::make_unique<orv::seqlib::TSampleCollection>();
  for (const auto& ins : table) samples->Add(new_sample(ins));
  return samples;
}

CallerList::CallerList(const orv::seqlib::TSampleCollection& samples, WORD marker) {
  for (int i = 0; i < samples.Count(); ++i) items.push_back(samples.At(i));
  list.Marker = marker;
  // Taken after the last push_back, which may move the buffer. The pointer holds only while items
  // is neither resized nor destroyed.
  list.Items = items.data();
  list.Count = static_cast<WORD>(items.size());
}

Seqlib::Seqlib(short wave_device) { MIDI_INIT(-2, -2, wave_device, 10, 10); }
// Also runs when an ASSERT leaves a test early, so the player is shut down before the next test
// starts one.
Seqlib::~Seqlib() {
  MIDI_RESET();
  MIDI_DELETEWAVETABLE();
  MIDI_DONE();
}

bool Seqlib::load(const orv::seqlib::TSampleCollection& samples) {
  CallerList caller(samples);
  return MIDI_LOADWAVETABLE(&caller.list, nullptr, FALSE, FALSE, TRUE) != FALSE;
}

// Expects the sample data to start at byte 44 and run to the end of the file. A shorter file
// leaves both value lists empty.
void decode(Rendered& r) {
  r.values.clear();
  r.second.clear();
  if (r.file.size() < 44) return;
  r.channels = r.file[22];
  r.bits = r.file[34];
  const std::size_t align = static_cast<std::size_t>(r.channels * (r.bits / 8));
  // One step is one frame, 4 bytes in 16-bit stereo; an incomplete frame at the end is ignored.
  for (std::size_t at = 44; at + align <= r.file.size(); at += align) {
    auto value = [&](std::size_t p) {
      // 16-bit samples are signed, low byte first: 0x00 0x81 is 0x8100, or -32512. 8-bit samples
      // are unsigned with silence at 128.
      return r.bits == 16 ? static_cast<std::int16_t>(r.file[p] | (r.file[p + 1] << 8)) : r.file[p] - 128;
    };
    r.values.push_back(value(at));
    if (r.channels == 2) r.second.push_back(value(at + align / 2));
  }
}

Rendered render(const std::string& path, TMidiSong* song, const orv::seqlib::synth::OutputFormat& format, int voices,
                WORD buffer_size) {
  Rendered r;
  r.ok = MIDI_PLAYBUFFER(nullptr, format.rate_hz, static_cast<BYTE>(format.bits), format.channels == 2 ? TRUE : FALSE,
                         static_cast<BYTE>(voices), buffer_size, path.c_str(), song, 0, FALSE, 0, TRUE, 0) != FALSE;
  // Read even when the call failed; a file that was never created gives no bytes and so no values.
  r.file = read_file(path);
  decode(r);
  return r;
}

std::vector<Box> MessageLog::boxes() const {
  std::vector<Box> out;
  for (const auto& b : capture_.boxes()) {
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_EQ(b.style, static_cast<UINT>(MB_OK | MB_ICONHAND)) << b.text;
    out.push_back({b.text, b.caption});
  }
  EXPECT_EQ(capture_.beeps().size(), out.size());
  for (UINT beep : capture_.beeps()) EXPECT_EQ(beep, static_cast<UINT>(MB_ICONHAND));
  return out;
}

std::vector<Box> expected(std::initializer_list<orv::seqlib::Message> messages) {
  static const std::map<UINT, const char*> kTexts = {
      {31000, "Insufficient memory for initializing Wave I/O buffers!"},
      {31001, "Insufficient Memory"},
      {31006, "Format of the Wave file is not supported by the selected sound card. Function terminated."},
      {31007, "Unsupported Audio Format"},
      {31008, "The Sound card is used by another application. Function terminated."},
      {31009, "Sound Card Used"},
      {31010, "Could not find selected Sound card. Please check the sound configuration!"},
      {31011, "Sound Card Not Found"},
      {31012, "No driver for playing and recording Wave audio installed. Please install the drivers for your Sound card."},
      {31013, "No Driver Installed"},
      {31014, "An error occured initializing the sound driver!"},
      {31015, "Driver Error"},
      {31042, "Insufficient memory for loading all instruments. Close other applications and try again!"},
      {31043, "Insufficient Memory"},
      {31044, "The Wave file has an unknown file format."},
      {31045, "File Error"},
      {31047, "An I/O error occured writing Wave file!"},
      {31048, "An I/O error occured reading Wavetable file!"},
  };
  std::vector<Box> out;
  // Text and caption are looked up in the same table; at() throws for a number not listed, so a
  // mistyped one can't pass as an empty text.
  for (const auto& m : messages) out.push_back({kTexts.at(m.text), kTexts.at(m.caption)});
  return out;
}

void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // These iterators read raw bytes without skipping white space; a file that can't be opened gives
  // an empty vector.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace synthtest
