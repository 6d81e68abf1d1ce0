// pdtool song info | dump | convert: what SEQLIB reads from a song file, and writing it again.
#include <seqlib/seqlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "commands.h"
#include "io.h"

namespace {

constexpr BYTE kText = 0x01;
constexpr BYTE kLyricFirst = 0x04;
constexpr BYTE kLyricLast = 0x07;
constexpr BYTE kSmpteOffset = 0x54;
constexpr BYTE kSysEx = 0xF0;

// The song record is packed: its fields are read by value.
struct LoadedSong {
  TMidiSong song;
  BYTE kind = 0;
  LoadedSong() { std::memset(&song, 0, sizeof song); }
  ~LoadedSong() { MIDI_DELETEFILE(&song); }
  LoadedSong(const LoadedSong&) = delete;
  LoadedSong& operator=(const LoadedSong&) = delete;
};

// Host paths reach the file services as absolute paths.
std::string host_path(const std::string& name) { return std::filesystem::absolute(name).string(); }

bool load(const std::string& file, LoadedSong& loaded) {
  const std::string path = host_path(file);
  return MIDI_EXPANDFILE(path.c_str(), 0, &loaded.song, &loaded.kind, FALSE) != FALSE;
}

int load_failure(const std::string& file) {
  return pdtool::fail_file(file, "not a song SEQLIB can read (unknown format or corrupt)");
}

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '"') {
      out += "\\\"";
    } else if (b < 0x20 || b > 0x7E) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", b);
      out += hex;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string_view field(const char* text, std::size_t size) { return {text, strnlen(text, size)}; }

TMidiEvent event_at(const TMidiTrack* track, DWORD index) {
  TMidiEvent e;
  std::memcpy(&e, reinterpret_cast<const std::byte*>(track->Events) + std::size_t{index} * sizeof e, sizeof e);
  return e;
}

DWORD event_count(const TMidiTrack* track) { return track->Events == nullptr ? 0 : track->Used / sizeof(TMidiEvent); }

void dump_event(const TMidiEvent& e) {
  const DWORD time = e.Time;
  const BYTE k = e.Kind;
  if (time != MIDI_ENDTIME && (k == kText || (k >= kLyricFirst && k <= kLyricLast))) {
    const char* text = static_cast<const char*>(e.Block);
    std::printf("%u %02x %s\n", time, k, quoted(text != nullptr ? text : "").c_str());
  } else if (time != MIDI_ENDTIME && k == kSmpteOffset) {
    const auto* b = static_cast<const unsigned char*>(e.Block);
    std::printf("%u 54", time);
    for (int i = 0; i < 5; ++i) std::printf(" %u", b != nullptr ? b[i] : 0u);
    std::printf("\n");
  } else if (time != MIDI_ENDTIME && k == kSysEx) {
    const auto* b = static_cast<const unsigned char*>(e.Block);
    const unsigned length = b != nullptr ? b[0] | (b[1] << 8) : 0;
    std::printf("%u f0 %u ", time, length);
    for (unsigned i = 0; i < length; ++i) std::printf("%02x", b[2 + i]);
    std::printf("\n");
  } else {
    std::printf("%u %02x %u %u %u %u\n", time, k, e.Data[0], e.Data[1], e.Data[2], e.Data[3]);
  }
}

// The time of the last event before the end marker, over the tracks after the conductor.
DWORD song_length_ticks(const TMidiSong& song) {
  std::int32_t longest = 0;
  for (int slot = 1; slot < song.TrackCount; ++slot) {
    const TMidiTrack* track = song.Tracks[slot];
    if (track == nullptr || event_count(track) < 2) continue;
    longest = std::max(longest, static_cast<std::int32_t>(event_at(track, event_count(track) - 2).Time));
  }
  return static_cast<DWORD>(longest);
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
std::optional<int> read_song_argument(const pdtool::Args& args, LoadedSong& loaded) {
  if (args.positional().size() != 1) return pdtool::usage_error(args, "expected one song file");
  const std::string& file = args.positional()[0];
  if (const auto refused = pdtool::check_input(file)) return refused;
  if (!load(file, loaded)) return load_failure(file);
  return std::nullopt;
}

// The song's title, notice and wavetable name, a line each: the label, `separator`, the quoted text.
void print_song_texts(const TMidiSong& s, const char* separator) {
  std::printf("title%s%s\n", separator, quoted(field(s.Title, sizeof s.Title)).c_str());
  std::printf("notice%s%s\n", separator, quoted(field(s.Notice, sizeof s.Notice)).c_str());
  std::printf("wavetable%s%s\n", separator, quoted(field(s.WavetableName, sizeof s.WavetableName)).c_str());
}

int run_info(pdtool::Args& args) {
  LoadedSong loaded;
  if (const auto failed = read_song_argument(args, loaded)) return *failed;
  const TMidiSong& s = loaded.song;
  const WORD division = s.Division;
  const WORD tempo = s.Tempo;
  const WORD sig_a = s.TimeSigA;
  const WORD sig_b = s.TimeSigB;
  std::printf("format: %s (kind %u)\n", format_name(loaded.kind), loaded.kind);
  std::printf("division: %u ticks per quarter\n", division);
  std::printf("tempo: %u per minute\n", tempo);
  std::printf("time signature: %u/%u, %u clocks per click, %u 32nds per quarter\n", sig_a >> 8, 1u << (sig_a & 0x0F),
              sig_b >> 8, sig_b & 0xFF);
  std::printf("tracks: %u\n", s.TrackCount);
  print_song_texts(s, ": ");
  for (int slot = 0; slot < s.TrackCount; ++slot) {
    const TMidiTrack* t = s.Tracks[slot];
    std::printf("track %d: channel %u, program %u, %u events, name %s\n", slot, t->Channel, t->Program,
                event_count(t) > 0 ? event_count(t) - 1 : 0, quoted(field(t->Name, sizeof t->Name)).c_str());
  }
  const DWORD ticks = song_length_ticks(s);
  // Milliseconds at the song's own tempo, as the player counts them.
  const double ms = division == 0 || tempo == 0 ? 0.0 : std::nearbyint(double(ticks) / division / tempo * 60000.0);
  const auto total = static_cast<unsigned long>(ms);
  std::printf("length: %u ticks, %02lu:%02lu.%02lu\n", ticks, total / 60000, total / 1000 % 60, total / 10 % 100);
  return 0;
}

int run_dump(pdtool::Args& args) {
  LoadedSong loaded;
  if (const auto failed = read_song_argument(args, loaded)) return *failed;
  const TMidiSong& s = loaded.song;
  const WORD division = s.Division;
  const WORD tempo = s.Tempo;
  const WORD sig_a = s.TimeSigA;
  const WORD sig_b = s.TimeSigB;
  std::printf("song kind=%u division=%u tempo=%u timesiga=0x%04x timesigb=0x%04x tracks=%u\n", loaded.kind, division,
              tempo, sig_a, sig_b, s.TrackCount);
  print_song_texts(s, " ");
  for (int slot = 0; slot < s.TrackCount; ++slot) {
    const TMidiTrack* t = s.Tracks[slot];
    const WORD volume = t->Volume;
    std::printf("track %d channel=%u program=%u volume=%u mute=%u name %s\n", slot, t->Channel, t->Program, volume,
                t->Mute, quoted(field(t->Name, sizeof t->Name)).c_str());
    for (DWORD i = 0; i < event_count(t); ++i) dump_event(event_at(t, i));
  }
  return 0;
}

int run_convert(pdtool::Args& args) {
  if (args.positional().size() != 2) return pdtool::usage_error(args, "expected an input song and an output file");
  const std::string& in = args.positional()[0];
  const std::string& out = args.positional()[1];
  if (const auto refused = pdtool::check_input(in)) return *refused;
  LoadedSong loaded;
  if (!load(in, loaded)) return load_failure(in);
  auto staged = pdtool::StagedOutput::create(out);
  if (!staged) return pdtool::kExitFailure;
  const std::string path = host_path(staged->path());
  if (!MIDI_SAVEFILE(path.c_str(), &loaded.song, 0)) return staged->fail("the song could not be written");
  return staged->commit() ? 0 : pdtool::kExitFailure;
}

}  // namespace

const pdtool::Command pdtool::commands::song_info{
    "song", "info", "FILE", "format, division, tempo, time signature, tracks, texts and length of a song", {},
    &run_info};
const pdtool::Command pdtool::commands::song_dump{
    "song", "dump", "FILE", "the song model as SEQLIB reads it, one item a line", {}, &run_dump};
const pdtool::Command pdtool::commands::song_convert{
    "song", "convert", "IN OUT.mid",
    "read any song SEQLIB reads and write it as a Standard MIDI File (OUT \"-\": standard output)", {},
    &run_convert};
