// pdtool song info | dump | convert: what SEQLIB reads from a song file, and writing it again.
#include <base/byte_reader.h>
#include <seqlib/seqlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "block_writer.h"
#include "commands.h"
#include "io.h"
#include "song_file.h"
#include "song_timing.h"

namespace {

// The event kinds whose content dump_event takes from the event's block; every other kind is
// printed from its data bytes.
constexpr BYTE kText = 0x01;
constexpr BYTE kLyricFirst = 0x04;
constexpr BYTE kLyricLast = 0x07;
constexpr BYTE kSmpteOffset = 0x54;
constexpr BYTE kSysEx = 0xF0;

// Views a fixed-size text field up to its first NUL, or over its whole size when the text fills it
// and no NUL follows. Nothing is copied, so the view is valid only while the song is.
std::string_view field(const char* text, std::size_t size) { return {text, strnlen(text, size)}; }

// Copies the event out bytewise, so the track's storage need not be aligned for TMidiEvent. The
// index is widened before the multiplication to keep the offset from overflowing 32 bits. There is
// no range check: the caller must keep index below event_count.
TMidiEvent event_at(const TMidiTrack* track, DWORD index) {
  TMidiEvent e;
  std::memcpy(&e, reinterpret_cast<const std::byte*>(track->Events) + std::size_t{index} * sizeof e, sizeof e);
  return e;
}

// Used counts bytes, not events, and the division drops an incomplete event at the end. A track
// without storage counts as empty, which also keeps event_at from reading through a null pointer.
DWORD event_count(const TMidiTrack* track) { return track->Events == nullptr ? 0 : track->Used / sizeof(TMidiEvent); }

// Prints one event as a line: time, kind in hex, then content in a form chosen by the kind. An
// event at MIDI_ENDTIME takes the last branch whatever its kind, so its block is never read.
void dump_event(const TMidiEvent& e, pdtool::BlockWriter& out) {
  const DWORD time = e.Time;
  const BYTE k = e.Kind;
  out.number(time);
  out.put(' ');
  out.hex2(k);
  const auto* block = static_cast<const unsigned char*>(e.Block);
  if (time != MIDI_ENDTIME && (k == kText || (k >= kLyricFirst && k <= kLyricLast))) {
    out.put(' ');
    // Only the pointer is handed over, so the text in the block must end in a NUL. Without a block
    // the line still gets an empty quoted string.
    out.quoted(block != nullptr ? reinterpret_cast<const char*>(block) : "");
  } else if (time != MIDI_ENDTIME && k == kSmpteOffset) {
    // Five numbers are printed even without a block, as zeros, so the line keeps its number of
    // columns.
    for (int i = 0; i < 5; ++i) {
      out.put(' ');
      out.number(block != nullptr ? block[i] : 0u);
    }
  } else if (time != MIDI_ENDTIME && k == kSysEx) {
    // The block starts with a 16-bit little-endian length, and the data follows at offset 2. For
    // example the bytes 03 00 41 10 42 print the length 3 and then 411042. Without a block the
    // length is 0 and the loop reads nothing.
    const unsigned length = block != nullptr ? orv::base::load_le16(block) : 0;
    out.put(' ');
    out.number(length);
    out.put(' ');
    for (unsigned i = 0; i < length; ++i) out.hex2(block[2 + i]);
  } else {
    for (const BYTE d : e.Data) {
      out.put(' ');
      out.number(d);
    }
  }
  out.put('\n');
}

const char* format_name(BYTE kind) {
  switch (kind) {
    case MIDI_KIND_SMF: return "Standard MIDI File";
    case MIDI_KIND_SND: return "SND song";
    case MIDI_KIND_ROL: return "ROL song";
    case MIDI_KIND_CMF: return "CMF song";
    default: return "unknown";
  }
}

// Reads the one song file the command is given; the exit code when the arguments or the file fail.
std::optional<int> read_song_argument(const pdtool::Args& args, pdtool::LoadedSong& loaded) {
  // The count is checked first, so element 0 exists when it is read. An empty result means that
  // the song is loaded.
  if (args.positional().size() != 1) return pdtool::usage_error(args, "expected one song file");
  return loaded.load(args.positional()[0]);
}

// The song's title, notice and wavetable name, a line each: the label, `separator`, the quoted text.
void print_song_texts(const TMidiSong& s, std::string_view separator, pdtool::BlockWriter& out) {
  const std::pair<std::string_view, std::string_view> texts[] = {{"title", field(s.Title, sizeof s.Title)},
                                                                 {"notice", field(s.Notice, sizeof s.Notice)},
                                                                 {"wavetable", field(s.WavetableName, sizeof s.WavetableName)}};
  for (const auto& [label, text] : texts) {
    out.text(label);
    out.text(separator);
    out.quoted(text);
    out.put('\n');
  }
}

// Standard output, written in blocks; the exit code (pdtool reports a failed write at its end).
template <typename Write>
int write_stdout(Write write) {
  // The flush is called explicitly because its result decides the exit code.
  pdtool::BlockWriter writer(stdout);
  write(writer);
  return writer.flush() ? pdtool::kExitSuccess : pdtool::kExitFailure;
}

int run_info(pdtool::Args& args) {
  pdtool::LoadedSong loaded;
  if (const auto failed = read_song_argument(args, loaded)) return *failed;
  const TMidiSong& s = loaded.song;
  const WORD division = s.Division;
  const WORD tempo = s.Tempo;
  const WORD sig_a = s.TimeSigA;
  const WORD sig_b = s.TimeSigB;
  std::string head;
  char line[160];
  std::snprintf(line, sizeof line, "format: %s (kind %u)\ndivision: %u ticks per quarter\ntempo: %u per minute\n",
                format_name(loaded.kind), loaded.kind, division, tempo);
  head += line;
  // TimeSigA holds the numerator in its high byte and the denominator as a power of two in the low
  // four bits: 0x0603 prints as 6/8. TimeSigB holds two plain bytes: 0x1808 prints 24 clocks and 8
  // 32nds. The mask limits the shift to 15, whatever the song contains.
  std::snprintf(line, sizeof line, "time signature: %u/%u, %u clocks per click, %u 32nds per quarter\ntracks: %u\n",
                sig_a >> 8, 1u << (sig_a & 0x0F), sig_b >> 8, sig_b & 0xFF, s.TrackCount);
  head += line;
  return write_stdout([&](pdtool::BlockWriter& out) {
    out.text(head);
    print_song_texts(s, ": ", out);
    for (int slot = 0; slot < s.TrackCount; ++slot) {
      const TMidiTrack* t = s.Tracks[slot];
      // The last event is left out of the count, so a track holding 11 events shows 10. The test
      // for zero keeps the unsigned subtraction from wrapping on an empty track.
      std::snprintf(line, sizeof line, "track %d: channel %u, program %u, %u events, name ", slot, t->Channel, t->Program,
                    event_count(t) > 0 ? event_count(t) - 1 : 0);
      out.text(line);
      out.quoted(field(t->Name, sizeof t->Name));
      out.put('\n');
    }
    // The length as the song sounds, through its tempo changes; MIDI_POSTOTIME's figure, at the
    // header tempo alone, beside it when they differ.
    const pdtool::TempoMap map(s);
    const DWORD ticks = map.last_tick();
    out.text("length: ");
    out.number(ticks);
    out.text(" ticks, ");
    out.text(pdtool::minutes_text(map.length_ms()));
    out.text(" (by the tempo map");
    const std::uint64_t header_ms = MIDI_POSTOTIME(&s, ticks);
    // The texts are compared, not the milliseconds, so a difference too small to show in the
    // printed times adds nothing to the line.
    if (pdtool::minutes_text(header_ms) != pdtool::minutes_text(map.length_ms())) {
      out.text("; ");
      out.text(pdtool::minutes_text(header_ms));
      out.text(" at the header tempo");
    }
    out.text(")\n");
  });
}

int run_dump(pdtool::Args& args) {
  pdtool::LoadedSong loaded;
  if (const auto failed = read_song_argument(args, loaded)) return *failed;
  const TMidiSong& s = loaded.song;
  return write_stdout([&](pdtool::BlockWriter& out) {
    const std::pair<std::string_view, unsigned> fields[] = {
        // Packed fields are copied out, never bound to a reference.
        {"song kind=", loaded.kind}, {" division=", WORD{s.Division}}, {" tempo=", WORD{s.Tempo}}};
    for (const auto& [label, value] : fields) {
      out.text(label);
      out.number(value);
    }
    char line[64];
    // The time signature words are printed raw, where run_info takes them apart: 6/8 appears here
    // as 0x0603.
    std::snprintf(line, sizeof line, " timesiga=0x%04x timesigb=0x%04x tracks=%u\n", static_cast<unsigned>(s.TimeSigA),
                  static_cast<unsigned>(s.TimeSigB), s.TrackCount);
    out.text(line);
    print_song_texts(s, " ", out);
    for (int slot = 0; slot < s.TrackCount; ++slot) {
      const TMidiTrack* t = s.Tracks[slot];
      const std::pair<std::string_view, unsigned> track_fields[] = {{" channel=", t->Channel},
                                                                    {" program=", t->Program},
                                                                    {" volume=", WORD{t->Volume}},
                                                                    {" mute=", t->Mute}};
      out.text("track ");
      out.number(static_cast<unsigned>(slot));
      for (const auto& [label, value] : track_fields) {
        out.text(label);
        out.number(value);
      }
      out.text(" name ");
      out.quoted(field(t->Name, sizeof t->Name));
      out.put('\n');
      // Every stored event is printed, including the last one that run_info leaves out of its
      // count, so a track has one more line here than the events shown there.
      for (DWORD i = 0; i < event_count(t); ++i) dump_event(event_at(t, i), out);
    }
  });
}

int run_convert(pdtool::Args& args) {
  if (args.positional().size() != 2) return pdtool::usage_error(args, "expected an input song and an output file");
  const std::string& in = args.positional()[0];
  const std::string& out = args.positional()[1];
  pdtool::LoadedSong loaded;
  // The song is loaded before the output is staged, so an unreadable input creates no temporary.
  if (const auto failed = loaded.load(in)) return *failed;
  // SEQLIB writes a temporary that takes the output's name once complete: a full disk or a kill
  // leaves no part of a MIDI file behind.
  auto staged = pdtool::StagedOutput::create(out);
  if (!staged) return pdtool::kExitFailure;
  // Kept in a named string because the pointer passed to MIDI_SAVEFILE must stay valid during the
  // call.
  const std::string path = std::filesystem::absolute(staged->path()).string();
  if (!MIDI_SAVEFILE(path.c_str(), &loaded.song, 0)) return staged->fail("the song could not be written");
  // Reached only after a complete save; the commit is what gives the temporary the output's name,
  // and its failure fails the command.
  return staged->commit() ? pdtool::kExitSuccess : pdtool::kExitFailure;
}

}  // namespace

// The initialiser looks names up in pdtool::commands and pdtool before the global scope, so a
// run_info declared in either would hide the handler above.
const pdtool::Command pdtool::commands::song_info{
    "song", "info", "FILE",
    "format, division, tempo, time signature, tracks, texts and length of a song; the length by its tempo map, "
    "and at the header tempo alone when that differs",
    {}, &run_info};
const pdtool::Command pdtool::commands::song_dump{
    "song", "dump", "FILE", "the song model as SEQLIB reads it, one item a line", {}, &run_dump};
const pdtool::Command pdtool::commands::song_convert{
    "song", "convert", "IN OUT.mid",
    "read any song SEQLIB reads and write it as a Standard MIDI File (OUT \"-\": standard output)", {},
    &run_convert};
