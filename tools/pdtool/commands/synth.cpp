// pdtool song render, song play --synth, wtb info | build: SEQLIB's wavetable synthesis from the
// command line, and the wavetable files it plays from.
#include <seqlib/seqlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

#include "commands.h"
#include "interrupt.h"
#include "io.h"
#include "procedural.h"
#include "sf2_import.h"
#include "song_player.h"
#include "wtb_file.h"

namespace {

namespace fs = std::filesystem;

// The player's settings when nothing is given: 11025 Hz, 8 bits, 8 voices, 4096-byte buffers.
constexpr long kDefaultRate = 11025;
constexpr long kDefaultBits = 8;
constexpr long kDefaultVoices = 8;
constexpr long kDefaultBuffer = 4096;
constexpr const char* kDefaultWavetable = "GENMIDI.WTB";

constexpr pdtool::Option kSynthesisOptions[] = {
    {"wavetable", "FILE",
     "the wavetable file (default: the song's wavetable or GENMIDI.WTB, beside the song or beside pdtool)"},
    {"rate", "HZ", "the sample rate: 11025 (default), 22050 or 44100"},
    {"bits", "N", "bits per sample: 8 (default) or 16"},
    {"voices", "N", "voices sounding at once: 1..32 (default 8)"},
    {"buffer", "BYTES", "the size of each wave buffer: 16..65535 bytes (default 4096)"},
};
constexpr pdtool::Option kRenderOptions[] = {
    {"output", "OUT.wav", "the WAV file to write (\"-\": standard output)", 'o'},
};
constexpr pdtool::Option kWtbBuildOptions[] = {
    {"from-sf2", "FONT.sf2", "make the wavetable from the instruments of a SoundFont 2 file"},
};

const std::vector<std::string> kSynthOptions{"wavetable", "rate", "bits", "voices", "buffer"};

struct Settings {
  DWORD rate = kDefaultRate;
  BYTE bits = kDefaultBits;
  BYTE voices = kDefaultVoices;
  WORD buffer = kDefaultBuffer;
};

// The synthesis settings of `args`; an error text when one is out of range.
std::string read_settings(pdtool::Args& args, Settings& s) {
  const long rate = args.number("rate", kDefaultRate);
  const long bits = args.number("bits", kDefaultBits);
  const long voices = args.number("voices", kDefaultVoices);
  const long buffer = args.number("buffer", kDefaultBuffer);
  if (!args.ok()) return args.error();
  if (rate != 11025 && rate != 22050 && rate != 44100) return "--rate takes 11025, 22050 or 44100";
  if (bits != 8 && bits != 16) return "--bits takes 8 or 16";
  if (voices < 1 || voices > 32) return "--voices takes 1..32";
  if (buffer < 16 || buffer > 65535) return "--buffer takes 16..65535 bytes";
  s.rate = static_cast<DWORD>(rate);
  s.bits = static_cast<BYTE>(bits);
  s.voices = static_cast<BYTE>(voices);
  s.buffer = static_cast<WORD>(buffer);
  return "";
}

// `name` in `folder`, ignoring case as the suite does.
std::optional<fs::path> find_ignoring_case(const fs::path& folder, const std::string& name) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (strcasecmp(entry.path().filename().c_str(), name.c_str()) == 0 && entry.is_regular_file(error)) return entry.path();
  }
  return std::nullopt;
}

fs::path program_folder() {
  std::error_code error;
  return fs::read_symlink("/proc/self/exe", error).parent_path();
}

// --wavetable, else the song's wavetable (or GENMIDI.WTB) in the song's folder, then beside pdtool.
std::string wavetable_for(const pdtool::Args& args, const TMidiSong& song, const std::string& song_file,
                          std::string& error) {
  if (const auto given = args.value("wavetable")) {
    std::error_code e;
    if (!fs::is_regular_file(*given, e)) {
      error = *given + ": no such wavetable file";
      return "";
    }
    return fs::absolute(*given).string();
  }
  const std::string name = song.WavetableName[0] != '\0' ? std::string(song.WavetableName, strnlen(song.WavetableName, 13))
                                                          : kDefaultWavetable;
  for (const fs::path& folder : {fs::absolute(song_file).parent_path(), program_folder()}) {
    if (auto found = find_ignoring_case(folder, name)) return found->string();
  }
  error = name + ": wavetable file not found beside the song or beside pdtool (give one with --wavetable)";
  return "";
}

struct LoadedSong {
  TMidiSong song;
  LoadedSong() { std::memset(&song, 0, sizeof song); }
  ~LoadedSong() { MIDI_DELETEFILE(&song); }
  LoadedSong(const LoadedSong&) = delete;
  LoadedSong& operator=(const LoadedSong&) = delete;
};

std::string load_song(const std::string& file, LoadedSong& loaded) {
  const std::string path = fs::absolute(file).string();
  if (MIDI_EXPANDFILE(path.c_str(), 0, &loaded.song, nullptr, FALSE)) return "";
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return file + ": no such file";
  return file + ": not a song SEQLIB can read (unknown format or corrupt)";
}

// song play --synth: the wavetable is loaded for the song and the request takes the settings.
std::string prepare_synth_play(const pdtool::Args& args, TMidiSong& song, pdtool::PlayRequest& request) {
  if (!args.has("synth")) {
    for (const auto& option : kSynthOptions) {
      if (args.has(option)) return "--" + option + " needs --synth";
    }
    return "";
  }
  pdtool::Args copy = args;
  Settings settings;
  if (const std::string error = read_settings(copy, settings); !error.empty()) return error;
  std::string error;
  // The song file is the one positional argument of song play.
  const std::string wavetable = wavetable_for(args, song, args.positional().at(0), error);
  if (wavetable.empty()) return error;
  if (!MIDI_LOADWAVETABLE(wavetable.c_str(), &song, TRUE, TRUE, TRUE)) {
    return wavetable + ": " + pdtool::take_message_box_text().value_or("cannot load the wavetable");
  }
  request.sample_rate = settings.rate;
  request.bits = settings.bits;
  request.voices = settings.voices;
  request.buffer_size = settings.buffer;
  return "";
}

const bool kPlayExtension = [] {
  pdtool::PlayExtension extension;
  extension.prepare = &prepare_synth_play;
  pdtool::register_play_extension(extension);
  return true;
}();

// The render holds SEQLIB until the file is complete; progress is read from the file's growth.
class Progress {
 public:
  Progress(std::string path, std::string name, std::uint64_t expected_bytes)
      : path_(std::move(path)), name_(std::move(name)), expected_(expected_bytes) {
    if (line_.visible() && expected_ > 0) thread_ = std::thread([this] { run(); });
  }
  ~Progress() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
    line_.end();
  }

 private:
  void run() {
    while (!done_) {
      std::error_code error;
      const auto size = fs::file_size(path_, error);
      const unsigned percent = error ? 0u : static_cast<unsigned>(std::min<std::uint64_t>(size * 100 / expected_, 99));
      line_.show("rendering " + name_ + ": " + std::to_string(percent) + "%");
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }

  std::string path_;
  std::string name_;
  std::uint64_t expected_;
  pdtool::StatusLine line_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

int run_render(pdtool::Args& args) {
  Settings settings;
  if (const std::string error = read_settings(args, settings); !error.empty()) return pdtool::usage_error(args, error);
  if (args.positional().size() != 1) return pdtool::usage_error(args, "expected one song file");
  const auto output = args.value("output");
  if (!output) return pdtool::usage_error(args, "expected -o OUT.wav");

  if (const auto refused = pdtool::check_input(args.positional()[0])) return *refused;
  LoadedSong loaded;
  if (const std::string error = load_song(args.positional()[0], loaded); !error.empty()) return pdtool::fail(error);
  std::string error;
  const std::string wavetable = wavetable_for(args, loaded.song, args.positional()[0], error);
  if (wavetable.empty()) return pdtool::fail(error);

  // No MIDI devices: the wave output stands for the synthesis, which renders into the file.
  if (!MIDI_INIT(-2, -2, -1, 10, 10)) return pdtool::fail("SEQLIB could not be initialised");
  int result = 0;
  if (!MIDI_LOADWAVETABLE(wavetable.c_str(), &loaded.song, TRUE, TRUE, TRUE)) {
    result = pdtool::fail_file(wavetable, "cannot load the wavetable");
  } else if (auto staged = pdtool::StagedOutput::create(*output); !staged) {
    result = pdtool::kExitFailure;
  } else {
    const std::string path = fs::absolute(staged->path()).string();
    const std::uint64_t length_ms = MIDI_POSTOTIME(&loaded.song, MIDI_GETMAXPOS(&loaded.song, -1));
    const bool ok = [&] {
      Progress progress(path, *output, length_ms * settings.rate * (settings.bits / 8) / 1000);
      return MIDI_PLAYBUFFER(nullptr, settings.rate, settings.bits, FALSE, settings.voices, settings.buffer, path.c_str(),
                             &loaded.song, 0, FALSE, 0, TRUE, 0) != FALSE;
    }();
    if (!ok) {
      result = staged->fail("the render failed");
    } else if (!staged->commit()) {
      result = pdtool::kExitFailure;
    }
  }
  MIDI_DONE();
  return result;
}

int run_wtb_info(pdtool::Args& args) {
  if (args.positional().size() != 1) return pdtool::usage_error(args, "expected one wavetable file");
  const std::string& file = args.positional()[0];
  const auto image = pdtool::read_input(file);
  if (!image) return pdtool::kExitFailure;
  std::string error;
  const auto listing = wtb::read(*image, error);
  if (!listing) return pdtool::fail(file + ": " + error);
  std::printf("%zu entries\n", listing->entries.size());
  std::printf("%-7s %-28s %6s %4s %6s %6s %6s\n", "entry", "name", "rate", "root", "length", "loop", "end");
  auto loop_text = [](std::uint16_t v) { return v == wtb::kNoLoop ? std::string("-") : std::to_string(v); };
  for (std::size_t k = 0; k < listing->entries.size(); ++k) {
    const auto& e = listing->entries[k];
    if (e.data.empty() && e.name.empty()) continue;
    const std::string number = k >= wtb::kDrumBase ? "d" + std::to_string(k - wtb::kDrumBase) : std::to_string(k);
    std::printf("%-7s %-28s %6u %4u %6zu %6s %6s\n", number.c_str(), e.name.c_str(), e.sample_rate_hz, e.root_key,
                e.data.size(), loop_text(e.loop_start).c_str(), loop_text(e.loop_end).c_str());
  }
  return 0;
}

int run_wtb_build(pdtool::Args& args) {
  if (args.positional().size() != 1) return pdtool::usage_error(args, "expected the output file");
  std::vector<wtb::Instrument> set;
  if (const auto font = args.value("from-sf2")) {
    if (const auto refused = pdtool::check_input(*font)) return *refused;
    std::string error;
    auto imported = wtb::import_sf2_file(*font, error);
    if (!imported) return pdtool::fail(*font + ": " + error);
    set = std::move(*imported);
  } else {
    set = wtb::procedural_set();
  }
  const std::string& out = args.positional()[0];
  const auto image = wtb::write(set);
  auto file = pdtool::Output::create(out);
  return file && file->write(image) && file->commit() ? 0 : pdtool::kExitFailure;
}

}  // namespace

constinit const pdtool::OptionTable pdtool::commands::synthesis_options{kSynthesisOptions};

const pdtool::Command pdtool::commands::song_render{
    "song", "render", "FILE -o OUT.wav", "render a song through the wavetable synthesis into a WAV file",
    {kRenderOptions, kSynthesisOptions}, &run_render};
const pdtool::Command pdtool::commands::wtb_info{
    "wtb", "info", "FILE.WTB", "list the entries of a wavetable file", {}, &run_wtb_info};
const pdtool::Command pdtool::commands::wtb_build{
    "wtb", "build", "OUT.WTB", "write the default wavetable, or one made from a SoundFont 2 (OUT \"-\": standard output)",
    {kWtbBuildOptions}, &run_wtb_build};
