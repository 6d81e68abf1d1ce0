// demosong: writes the bundled demo song, a short piece on four channels with drums and lyrics,
// through SEQLIB's song model and MIDI_SAVEFILE.
//   demosong OUT.MID
#include <seqlib/seqlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::uint16_t kDivision = 120;  // ticks per quarter note
constexpr std::uint16_t kTempo = 112;
constexpr std::uint32_t kBar = 4 * kDivision;
constexpr BYTE kNoteOn = 0x90, kNoteOff = 0x80, kProgramChange = 0xC0, kLyric = 0x05, kTempoEvent = 0x51;

struct Event {
  std::uint32_t time;
  BYTE kind;
  BYTE d1 = 0, d2 = 0, d3 = 0;
  std::string text = {};
};

Event event(std::uint32_t time, BYTE kind, BYTE d1 = 0, BYTE d2 = 0, BYTE d3 = 0) { return Event{time, kind, d1, d2, d3, {}}; }

class Track {
 public:
  void note(std::uint32_t at, std::uint32_t length, BYTE key, BYTE velocity) {
    events_.push_back(event(at, kNoteOn, key, velocity));
    events_.push_back(event(at + length, kNoteOff, key, 0));
  }
  void add(Event e) { events_.push_back(std::move(e)); }

  // Into slot `slot` of the song, in time order (note offs first at equal times), with its end.
  void store(TMidiSong& song, BYTE slot, BYTE channel) {
    std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) {
      const auto rank = [](const Event& e) { return e.kind == kNoteOn ? 1 : 0; };
      return a.time != b.time ? a.time < b.time : rank(a) < rank(b);
    });
    for (const Event& e : events_) {
      TMidiEvent m;
      std::memset(&m, 0, sizeof m);
      m.Time = e.time;
      m.Kind = e.kind;
      if (e.kind == kLyric) {
        // SEQLIB frees an event's text block with free(): the text and its NUL, from malloc.
        char* block = static_cast<char*>(std::malloc(e.text.size() + 1));
        std::memcpy(block, e.text.c_str(), e.text.size() + 1);
        m.Block = block;
      } else {
        m.Data[0] = e.d1;
        m.Data[1] = e.d2;
        m.Data[2] = e.d3;
      }
      MIDI_ADDEVENT(&song, slot, channel, &m);
    }
    TMidiEvent end;
    std::memset(&end, 0, sizeof end);
    end.Time = MIDI_ENDTIME;
    MIDI_ADDEVENT(&song, slot, channel, &end);
  }

 private:
  std::vector<Event> events_;
};

// C - Am - F - G, twice through a verse and a chorus.
const std::array<std::array<BYTE, 3>, 4> kChords = {{{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}};
const std::array<BYTE, 4> kRoots = {36, 33, 29, 31};

struct MelodyNote {
  std::uint32_t beat8;  // in eighth notes from the bar's start
  std::uint32_t eighths;
  BYTE key;
  const char* text;  // the lyric line this note starts, or null
};

// Four bars of melody; a phrase's first note carries its whole line of lyrics, since the player
// shows each lyric event on a line of its own.
const std::vector<std::vector<MelodyNote>> kVerse = {
    {{0, 2, 67, "Play the song across the night,"}, {2, 2, 69, nullptr}, {4, 3, 67, nullptr}, {7, 1, 64, nullptr}},
    {{0, 2, 64, nullptr}, {2, 2, 67, nullptr}, {4, 4, 69, nullptr}},
    {{0, 2, 69, "wave and table make it bright."}, {2, 2, 72, nullptr}, {4, 3, 69, nullptr}, {7, 1, 67, nullptr}},
    {{0, 2, 67, nullptr}, {2, 2, 71, nullptr}, {4, 4, 74, nullptr}},
};
const std::vector<std::vector<MelodyNote>> kChorus = {
    {{0, 3, 72, "Orvane, hear it ring,"}, {3, 1, 71, nullptr}, {4, 4, 72, nullptr}},
    {{0, 2, 69, nullptr}, {2, 2, 72, nullptr}, {4, 4, 76, nullptr}},
    {{0, 3, 77, "every voice can sing along."}, {3, 1, 76, nullptr}, {4, 2, 74, nullptr}, {6, 2, 72, nullptr}},
    {{0, 4, 71, nullptr}, {4, 4, 72, nullptr}},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: demosong OUT.MID\n");
    return 2;
  }
  TMidiSong song;
  std::memset(&song, 0, sizeof song);
  std::snprintf(song.Title, sizeof song.Title, "Orvane Demo");
  std::snprintf(song.Notice, sizeof song.Notice, "Written by the Orvane build");
  song.Division = kDivision;
  song.Tempo = kTempo;
  song.TimeSigA = 0x0402;
  song.TimeSigB = 0x1808;

  Track conductor, melody, chords, bass, drums;
  const std::uint32_t us_per_quarter = 60000000u / kTempo;
  conductor.add(event(0, kTempoEvent, static_cast<BYTE>(us_per_quarter >> 16), static_cast<BYTE>(us_per_quarter >> 8),
                      static_cast<BYTE>(us_per_quarter)));
  melody.add(event(0, kProgramChange, 73));  // flute
  chords.add(event(0, kProgramChange, 48));  // strings
  bass.add(event(0, kProgramChange, 33));   // finger bass

  const int sections = 4;  // verse, chorus, verse, chorus
  for (int section = 0; section < sections; ++section) {
    const auto& tune = section % 2 == 0 ? kVerse : kChorus;
    for (int bar = 0; bar < 4; ++bar) {
      const std::uint32_t at = static_cast<std::uint32_t>(section * 4 + bar) * kBar;
      for (const MelodyNote& s : tune[static_cast<std::size_t>(bar)]) {
        const std::uint32_t t = at + s.beat8 * kDivision / 2;
        melody.note(t, s.eighths * kDivision / 2 - 10, s.key, 100);
        if (s.text != nullptr) melody.add(Event{t, kLyric, 0, 0, 0, s.text});
      }
      for (BYTE key : kChords[static_cast<std::size_t>(bar)]) chords.note(at, kBar - 2, key, 64);
      const BYTE root = kRoots[static_cast<std::size_t>(bar)];
      for (std::uint32_t beat = 0; beat < 4; ++beat) {
        bass.note(at + beat * kDivision, kDivision - 8, beat % 2 ? static_cast<BYTE>(root + 12) : root, 96);
        drums.note(at + beat * kDivision, 30, beat % 2 ? 38 : 36, 110);           // kick, snare
        drums.note(at + beat * kDivision, 20, 42, 70);                            // hat on the beat
        drums.note(at + beat * kDivision + kDivision / 2, 20, 42, 50);            // and between
      }
      if (bar == 0 && section % 2 == 1) drums.note(at, 40, 49, 100);  // a crash into each chorus
    }
  }
  const std::uint32_t end = static_cast<std::uint32_t>(sections * 4) * kBar;
  chords.note(end, kBar * 2, 60, 70);  // the final chord
  chords.note(end, kBar * 2, 64, 70);
  chords.note(end, kBar * 2, 67, 70);
  bass.note(end, kBar * 2, 36, 90);
  drums.note(end, 60, 49, 110);
  drums.note(end, 60, 36, 110);

  conductor.store(song, 0, 0);
  melody.store(song, 1, 0);
  chords.store(song, 2, 1);
  bass.store(song, 3, 2);
  drums.store(song, 4, 9);
  song.TrackCount = 5;
  std::snprintf(song.Tracks[1]->Name, sizeof song.Tracks[1]->Name, "Melody");
  std::snprintf(song.Tracks[2]->Name, sizeof song.Tracks[2]->Name, "Strings");
  std::snprintf(song.Tracks[3]->Name, sizeof song.Tracks[3]->Name, "Bass");
  std::snprintf(song.Tracks[4]->Name, sizeof song.Tracks[4]->Name, "Drums");

  const bool ok = MIDI_SAVEFILE(argv[1], &song, 0) != FALSE;
  MIDI_DELETEFILE(&song);
  if (!ok) {
    std::fprintf(stderr, "demosong: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
