// pdtool song render, song play --synth, wtb info | build: SEQLIB's wavetable synthesis from the
// command line, and the wavetable files it plays from.
#include <base/output_file.h>
#include <seqlib/seqlib.h>
#include <strings.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "cli.h"
#include "input_file.h"
#include "procedural.h"
#include "sf2_import.h"
#include "song_file.h"
#include "song_player.h"
#include "song_timing.h"
#include "wavetable/wtb_format.h"
#include "wtb_file.h"

namespace pdtool {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultWavetable = "GENMIDI.WTB";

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

}  // namespace

std::string read_synth_settings(Args& args, SynthSettings& s) {
  const SynthSettings defaults;
  const long rate = args.number("rate", defaults.rate);
  const long bits = args.number("bits", defaults.bits);
  const long voices = args.number("voices", defaults.voices);
  const long buffer = args.number("buffer", defaults.buffer);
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

std::string wavetable_for(const Args& args, const TMidiSong& song, const std::string& song_file, std::string& error) {
  if (const auto given = args.value("wavetable")) {
    std::error_code e;
    if (!fs::exists(*given, e)) {
      error = *given + ": no such wavetable file";
      return "";
    }
    if (std::string problem = input_problem(*given); !problem.empty()) {
      error = problem;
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

std::string prepare_synth_play(Args& args, TMidiSong& song, const std::string& song_file, PlayRequest& request) {
  if (!args.has("synth")) {
    for (const auto& option : kSynthValued) {
      if (args.has(option)) return "--" + option + " needs --synth";
    }
    return "";
  }
  SynthSettings settings;
  if (const std::string error = read_synth_settings(args, settings); !error.empty()) return error;
  std::string error;
  const std::string wavetable = wavetable_for(args, song, song_file, error);
  if (wavetable.empty()) return error;
  if (!MIDI_LOADWAVETABLE(wavetable.c_str(), &song, TRUE, TRUE, TRUE)) return wavetable + ": cannot load the wavetable";
  request.sample_rate = settings.rate;
  request.bits = settings.bits;
  request.voices = settings.voices;
  request.buffer_size = settings.buffer;
  return "";
}

}  // namespace pdtool

namespace {

namespace fs = std::filesystem;

// What a render may add after the song's last event for the voices to ring out.
constexpr std::uint64_t kTailMs = 10'000;
// Longer renders must be asked for with --max-seconds: a stray event far out in a song must not
// silently fill the disk.
constexpr std::uint64_t kLongestUnaskedMs = 60ull * 60'000;

int run_render(std::span<const std::string> raw);
int run_wtb_info(std::span<const std::string> raw);
int run_wtb_build(std::span<const std::string> raw);

const pdtool::Command kRender{
    "song", "render",
    "FILE -o OUT.wav [--wavetable W] [--rate 11025|22050|44100] [--bits 8|16] [--voices 1..32] [--buffer BYTES] "
    "[--max-seconds S]",
    "render a song through the wavetable synthesis into a WAV file; it stops at the song's length by its tempo map "
    "and a ringing tail, or after --max-seconds",
    run_render};
const pdtool::Command kWtbInfo{"wtb", "info", "FILE.WTB", "list the entries of a wavetable file", run_wtb_info};
const pdtool::Command kWtbBuild{"wtb", "build", "OUT.WTB | --from-sf2 FONT.sf2 OUT.WTB",
                                "write the default wavetable, or one made from a SoundFont 2", run_wtb_build};
const pdtool::Registration kRenderRegistration(kRender);
const pdtool::Registration kWtbInfoRegistration(kWtbInfo);
const pdtool::Registration kWtbBuildRegistration(kWtbBuild);

// The render holds SEQLIB until the file is complete; progress is read from the file's growth.
class Progress {
 public:
  Progress(std::string path, std::string shown, std::uint64_t expected_bytes)
      : path_(std::move(path)), shown_(std::move(shown)), expected_(expected_bytes) {
    if (pdtool::interactive() && expected_ > 0) thread_ = std::thread([this] { run(); });
  }
  ~Progress() {
    done_ = true;
    if (thread_.joinable()) {
      thread_.join();
      std::printf("\r\033[K");
      std::fflush(stdout);
    }
  }

 private:
  void run() {
    while (!done_) {
      std::error_code error;
      const auto size = fs::file_size(path_, error);
      const unsigned percent = error ? 0u : static_cast<unsigned>(std::min<std::uint64_t>(size * 100 / expected_, 99));
      std::printf("\rrendering %s: %u%%", shown_.c_str(), percent);
      std::fflush(stdout);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }

  std::string path_;
  std::string shown_;
  std::uint64_t expected_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

int run_render(std::span<const std::string> raw) {
  // "-o" is the short form of --output.
  std::vector<std::string> adjusted(raw.begin(), raw.end());
  for (auto& arg : adjusted) {
    if (arg == "-o") arg = "--output";
  }
  std::vector<std::string> valued = pdtool::kSynthValued;
  valued.insert(valued.end(), {"output", "max-seconds"});
  pdtool::Args args(adjusted, valued, {});
  const long max_seconds = args.number("max-seconds", 0);
  pdtool::SynthSettings settings;
  if (const std::string error = pdtool::read_synth_settings(args, settings); !error.empty()) {
    return pdtool::usage_error(kRender, error);
  }
  if (args.positional().size() != 1) return pdtool::usage_error(kRender, "expected one song file");
  const auto output = args.value("output");
  if (!output) return pdtool::usage_error(kRender, "expected -o OUT.wav");
  if (args.has("max-seconds") && max_seconds < 1) return pdtool::usage_error(kRender, "--max-seconds takes 1 or more");

  const std::string& song_file = args.positional()[0];
  pdtool::LoadedSong loaded;
  if (const std::string error = loaded.load(song_file); !error.empty()) return pdtool::fail(error);
  const pdtool::TempoMap map(loaded.song);
  const std::uint64_t bound_ms =
      args.has("max-seconds") ? static_cast<std::uint64_t>(max_seconds) * 1000 : map.length_ms() + kTailMs;
  if (!args.has("max-seconds") && bound_ms > kLongestUnaskedMs) {
    return pdtool::fail(song_file + ": lasts " + pdtool::minutes_text(map.length_ms()) +
                        " by its tempo map; give --max-seconds to render more than " +
                        std::to_string(kLongestUnaskedMs / 60'000) + " minutes");
  }
  std::string error;
  const std::string wavetable = pdtool::wavetable_for(args, loaded.song, song_file, error);
  if (wavetable.empty()) return pdtool::fail(error);

  // The synthesis writes under the output's temporary name, which takes the output's name only
  // once the render is complete: a failed or killed render leaves no partial file behind.
  auto out = orv::base::OutputFile::create(*output);
  if (!out) return pdtool::fail(out.error());
  const std::string temporary = fs::absolute(orv::base::temporary_name(*output)).string();

  // No MIDI devices: the wave output stands for the synthesis, which renders into the file.
  if (!MIDI_INIT(-2, -2, -1, 10, 10)) return pdtool::fail("SEQLIB could not be initialised");
  int result = 0;
  if (!MIDI_LOADWAVETABLE(wavetable.c_str(), &loaded.song, TRUE, TRUE, TRUE)) {
    result = pdtool::fail(wavetable + ": cannot load the wavetable");
  } else {
    const std::uint64_t bytes_per_second = std::uint64_t{settings.rate} * (settings.bits / 8);
    const bool ok = [&] {
      Progress progress(temporary, *output, std::min(map.length_ms(), bound_ms) * bytes_per_second / 1000);
      return MIDI_PLAYBUFFER(nullptr, settings.rate, settings.bits, FALSE, settings.voices, settings.buffer,
                             temporary.c_str(), &loaded.song, 0, FALSE, 0, TRUE, 0) != FALSE;
    }();
    if (!ok) {
      result = pdtool::fail(*output + ": the render failed");
    } else if (!out->commit()) {
      result = pdtool::fail(out->error());
    }
  }
  MIDI_DONE();
  return result;
}

int run_wtb_info(std::span<const std::string> raw) {
  pdtool::Args args(raw, {}, {});
  if (!args.ok()) return pdtool::usage_error(kWtbInfo, args.error());
  if (args.positional().size() != 1) return pdtool::usage_error(kWtbInfo, "expected one wavetable file");
  const std::string& file = args.positional()[0];
  const auto image = pdtool::read_input(file);
  if (!image) return pdtool::fail(image.error());
  namespace wt = orv::seqlib::wavetable;
  wt::MemorySource source(*image);
  const auto listing = wt::list(source);
  if (!listing) return pdtool::fail(file + ": " + wt::describe(listing.error()));
  std::printf("%zu entries\n", listing->entries.size());
  std::printf("%-7s %-28s %6s %4s %6s %6s %6s\n", "entry", "name", "rate", "root", "length", "loop", "end");
  auto loop_text = [](std::uint16_t v) { return v == wt::kNoLoop ? std::string("-") : std::to_string(v); };
  for (std::size_t k = 0; k < listing->entries.size(); ++k) {
    const auto& [e, name] = listing->entries[k];
    if (e.length == 0 && name.empty()) continue;
    const std::string number = k >= wtb::kDrumBase ? "d" + std::to_string(k - wtb::kDrumBase) : std::to_string(k);
    std::printf("%-7s %-28s %6u %4u %6u %6s %6s\n", number.c_str(), name.c_str(), e.sample_rate, e.root_key, e.length,
                loop_text(e.loop_start).c_str(), loop_text(e.loop_end).c_str());
  }
  return 0;
}

int run_wtb_build(std::span<const std::string> raw) {
  pdtool::Args args(raw, {"from-sf2"}, {});
  if (!args.ok()) return pdtool::usage_error(kWtbBuild, args.error());
  if (args.positional().size() != 1) return pdtool::usage_error(kWtbBuild, "expected the output file");
  std::vector<wtb::Instrument> set;
  if (const auto font = args.value("from-sf2")) {
    const auto bytes = pdtool::read_input(*font);
    if (!bytes) return pdtool::fail(bytes.error());
    std::string error;
    auto imported = wtb::import_sf2(*bytes, error);
    if (!imported) return pdtool::fail(*font + ": " + error);
    set = std::move(*imported);
  } else {
    set = wtb::procedural_set();
  }
  auto out = orv::base::OutputFile::create(args.positional()[0]);
  if (!out) return pdtool::fail(out.error());
  if (!out->write(wtb::write(set)) || !out->commit()) return pdtool::fail(out->error());
  return 0;
}

}  // namespace
