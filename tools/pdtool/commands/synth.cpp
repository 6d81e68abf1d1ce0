// pdtool song render, song play --synth, wtb info | build: SEQLIB's wavetable synthesis from the
// command line, and the wavetable files it plays from.
#include <seqlib/seqlib.h>
#include <seqlib/song_tools.h>
#include <strings.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "commands.h"
#include "interrupt.h"
#include "io.h"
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

// Turns songs into sound through a wavetable, and lists or writes the wavetable files themselves.
// Playing and rendering share two steps: read_synth_settings checks the numbers and wavetable_for
// picks the file. prepare_synth_play then loads the table and fills in a play request for its
// caller, while run_render drives SEQLIB itself, from MIDI_INIT through the render into a staged
// file to MIDI_DONE. The two wtb commands work on file images and do not start SEQLIB.
constexpr const char* kDefaultWavetable = "GENMIDI.WTB";

// prepare_synth_play walks this table to refuse synthesis options given without --synth, so an
// option added here is covered there too.
constexpr Option kSynthesisOptions[] = {
    {"wavetable", "FILE",
     "the wavetable file (default: the song's wavetable or GENMIDI.WTB, beside the song or beside pdtool)"},
    {"rate", "HZ", "the sample rate: 11025 (default), 22050 or 44100"},
    {"bits", "N", "bits per sample: 8 (default) or 16"},
    {"voices", "N", "voices sounding at once: 1..32 (default 8)"},
    {"buffer", "BYTES", "the size of each wave buffer: 16..65535 bytes (default 4096)"},
};

// `name` in `folder`, ignoring case as the suite does.
std::optional<fs::path> find_ignoring_case(const fs::path& folder, const std::string& name) {
  std::error_code error;
  // A folder that cannot be opened gives an empty range here, not an exception, and so counts as
  // "not found". If several names differ only in case, the first in directory order is taken.
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (strcasecmp(entry.path().filename().c_str(), name.c_str()) == 0 && entry.is_regular_file(error)) return entry.path();
  }
  return std::nullopt;
}

fs::path program_folder() {
  std::error_code error;
  // Follows the link to the running program, so the result does not depend on the current folder
  // or on how pdtool was called. If the link cannot be read the path is empty, and the search in
  // it finds nothing.
  return fs::read_symlink("/proc/self/exe", error).parent_path();
}

}  // namespace

// Returns the error text, or an empty string when all is well. The settings in s are written only
// after every check has passed, so a failed call leaves them unchanged.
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
  // The values stay long until here because narrowing first would hide bad input: 257 voices would
  // become 1 in a BYTE and pass the range check.
  s.rate = static_cast<DWORD>(rate);
  s.bits = static_cast<BYTE>(bits);
  s.voices = static_cast<BYTE>(voices);
  s.buffer = static_cast<WORD>(buffer);
  return "";
}

// An empty result means the command must fail; the callers just return the failure code. A file
// given with --wavetable is final: if it is missing, the folders are not searched.
std::optional<std::string> wavetable_for(const Args& args, const TMidiSong& song, const std::string& song_file) {
  if (const auto given = args.value("wavetable")) {
    std::error_code e;
    if (!fs::exists(*given, e)) {
      fail(*given + ": no such wavetable file");
      return std::nullopt;
    }
    if (check_input(*given)) return std::nullopt;
    return fs::absolute(*given).string();
  }
  // The name is read up to 13 characters at most, so a field filled to the end without a
  // terminator is not overrun.
  const std::string name = song.WavetableName[0] != '\0' ? std::string(song.WavetableName, strnlen(song.WavetableName, 13))
                                                          : kDefaultWavetable;
  // The song's own folder comes first, so a table beside the song beats one of the same name
  // beside pdtool. The path is made absolute because a bare "a.mid" has an empty parent folder.
  for (const fs::path& folder : {fs::absolute(song_file).parent_path(), program_folder()}) {
    if (auto found = find_ignoring_case(folder, name)) return found->string();
  }
  fail(name + ": wavetable file not found beside the song or beside pdtool (give one with --wavetable)");
  return std::nullopt;
}

// An empty result tells the caller to go on, with or without synthesis; a value is the exit code
// to stop with. Without --synth the request is left untouched.
std::optional<int> prepare_synth_play(Args& args, TMidiSong& song, const std::string& song_file, PlayRequest& request) {
  if (!args.has("synth")) {
    for (const Option& option : kSynthesisOptions) {
      if (args.has(option.name)) return fail("--" + std::string(option.name) + " needs --synth");
    }
    return std::nullopt;
  }
  SynthSettings settings;
  if (const std::string error = read_synth_settings(args, settings); !error.empty()) return usage_error(args, error);
  const auto wavetable = wavetable_for(args, song, song_file);
  if (!wavetable) return kExitFailure;
  if (!MIDI_LOADWAVETABLE(wavetable->c_str(), &song, TRUE, TRUE, TRUE)) {
    return fail_file(*wavetable, "cannot load the wavetable");
  }
  request.sample_rate = settings.rate;
  request.bits = settings.bits;
  request.voices = settings.voices;
  request.buffer_size = settings.buffer;
  return std::nullopt;
}

}  // namespace pdtool

namespace {

namespace fs = std::filesystem;

// Longer renders must be asked for with --max-seconds: a stray event far out in a song must not
// silently fill the disk.
constexpr std::uint64_t kLongestUnaskedMs = 60ull * 60'000;

constexpr pdtool::Option kRenderOptions[] = {
    {"output", "OUT.wav", "the WAV file to write (\"-\": standard output)", 'o'},
    {"max-seconds", "S",
     "render at most S seconds (default: the song's length by its tempo map and a tail for the last notes; "
     "a song longer than an hour needs it)"},
};
constexpr pdtool::Option kWtbBuildOptions[] = {
    {"from-sf2", "FONT.sf2", "make the wavetable from the instruments of a SoundFont 2 file"},
};

// The render holds SEQLIB until the file is complete; progress is read from the file's growth.
class Progress {
 public:
  Progress(std::string path, std::string name, std::uint64_t expected_bytes)
      : path_(std::move(path)), name_(std::move(name)), expected_(expected_bytes) {
    // Without a visible status line or an expected size no thread is started. The second condition
    // also keeps the division in run from dividing by zero.
    if (line_.visible() && expected_ > 0) thread_ = std::thread([this] { run(); });
  }
  ~Progress() {
    // The flag has to be set before the join, or the loop in run would never finish; the join can
    // then take up to one sleep of 200 ms. The line is ended last, when the thread can no longer
    // draw on it.
    done_ = true;
    if (thread_.joinable()) thread_.join();
    line_.end();
  }

 private:
  void run() {
    while (!done_) {
      std::error_code error;
      const auto size = fs::file_size(path_, error);
      // A file that does not exist yet counts as 0%. The cap at 99 is needed because the header
      // and the tail of the last notes can carry the file past the expected size. With 661500
      // bytes expected, 330750 written show as 50%.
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
  pdtool::SynthSettings settings;
  if (const std::string error = pdtool::read_synth_settings(args, settings); !error.empty()) {
    return pdtool::usage_error(args, error);
  }
  const long max_seconds = args.number("max-seconds", 0, 1);
  if (!args.ok()) return pdtool::usage_error(args, args.error());
  if (args.positional().size() != 1) return pdtool::usage_error(args, "expected one song file");
  const auto output = args.value("output");
  if (!output) return pdtool::usage_error(args, "expected -o OUT.wav");

  const std::string& song_file = args.positional()[0];
  pdtool::LoadedSong loaded;
  if (const auto failed = loaded.load(song_file)) return *failed;
  const pdtool::TempoMap map(loaded.song);
  // The length must exceed the limit: a song of exactly 3600000 ms still renders without the
  // option.
  if (!args.has("max-seconds") && map.length_ms() > kLongestUnaskedMs) {
    return pdtool::fail(song_file + ": lasts " + pdtool::minutes_text(map.length_ms()) +
                        " by its tempo map; give --max-seconds to render more than " +
                        std::to_string(kLongestUnaskedMs / 60'000) + " minutes");
  }
  // SEQLIB ends a render with the song's length by its tempo map and a tail for the last notes;
  // --max-seconds sets a bound of its own.
  const std::uint64_t limit_ms = args.has("max-seconds") ? static_cast<std::uint64_t>(max_seconds) * 1000 : 0;
  // Zero stands for no bound from the command line; --max-seconds 90 passes 90000. It is set
  // before the render starts.
  orv::seqlib::set_render_limit_ms(limit_ms);
  const auto wavetable = pdtool::wavetable_for(args, loaded.song, song_file);
  if (!wavetable) return pdtool::kExitFailure;

  // No MIDI devices: the wave output stands for the synthesis, which renders into the file.
  if (!MIDI_INIT(-2, -2, -1, 10, 10)) return pdtool::fail("SEQLIB could not be initialised");
  // From here on SEQLIB is initialised, so failures are kept in result and fall through to
  // MIDI_DONE instead of returning. The wavetable is loaded before the output is staged, so an
  // unusable table creates no output.
  int result = pdtool::kExitSuccess;
  if (!MIDI_LOADWAVETABLE(wavetable->c_str(), &loaded.song, TRUE, TRUE, TRUE)) {
    result = pdtool::fail_file(*wavetable, "cannot load the wavetable");
  } else if (auto staged = pdtool::StagedOutput::create(*output); !staged) {
    // The synthesis writes a temporary that takes the output's name only once complete: a failed
    // or killed render leaves no partial file behind.
    result = pdtool::kExitFailure;
  } else {
    const std::string path = fs::absolute(staged->path()).string();
    // The size of one second for a single channel: 44100 Hz at 16 bits gives 88200 bytes.
    const std::uint64_t bytes_per_second = std::uint64_t{settings.rate} * (settings.bits / 8);
    // The lambda bounds the life of the progress display: its thread is joined and its line ended
    // before a failure is reported or the watched file is renamed by the commit.
    const bool ok = [&] {
      // The estimate is whichever is shorter, song or limit. It leaves out the tail, so it serves
      // the percentage only and does not bound the render.
      const std::uint64_t expected_ms = limit_ms != 0 ? std::min(map.length_ms(), limit_ms) : map.length_ms();
      Progress progress(path, *output, expected_ms * bytes_per_second / 1000);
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
  namespace wt = orv::seqlib::wavetable;
  wt::MemorySource source(*image);
  const auto listing = wt::list(source);
  if (!listing) return pdtool::fail(file + ": " + wt::describe(listing.error()));
  std::printf("%zu entries\n", listing->entries.size());
  std::printf("%-7s %-28s %6s %4s %6s %6s %6s\n", "entry", "name", "rate", "root", "length", "loop", "end");
  auto loop_text = [](std::uint16_t v) { return v == wt::kNoLoop ? std::string("-") : std::to_string(v); };
  for (std::size_t k = 0; k < listing->entries.size(); ++k) {
    const auto& [e, name] = listing->entries[k];
    // Unused slots are left out of the table, but the count above includes them and the others
    // keep their position as their number.
    if (e.length == 0 && name.empty()) continue;
    // Entries from kDrumBase on are numbered afresh with a "d" in front: the one at kDrumBase is
    // d0, and 35 places further on is d35.
    const std::string number = k >= wtb::kDrumBase ? "d" + std::to_string(k - wtb::kDrumBase) : std::to_string(k);
    std::printf("%-7s %-28s %6u %4u %6u %6s %6s\n", number.c_str(), name.c_str(), e.sample_rate, e.root_key, e.length,
                loop_text(e.loop_start).c_str(), loop_text(e.loop_end).c_str());
  }
  return 0;
}

// Collects the instruments either from a SoundFont or from the built-in generator. The output is
// created only after that has worked, so a font that cannot be read or imported leaves an existing
// file alone.
int run_wtb_build(pdtool::Args& args) {
  if (args.positional().size() != 1) return pdtool::usage_error(args, "expected the output file");
  std::vector<wtb::Instrument> set;
  if (const auto font = args.value("from-sf2")) {
    const auto bytes = pdtool::read_input(*font);
    if (!bytes) return pdtool::kExitFailure;
    std::string error;
    auto imported = wtb::import_sf2(*bytes, error);
    if (!imported) return pdtool::fail(*font + ": " + error);
    set = std::move(*imported);
  } else {
    set = wtb::procedural_set();
  }
  auto file = pdtool::Output::create(args.positional()[0]);
  // The chain stops at the first failure, so commit is reached only after the whole image has been
  // written.
  return file && file->write(wtb::write(set)) && file->commit() ? pdtool::kExitSuccess : pdtool::kExitFailure;
}

}  // namespace

// Constant initialisation makes the table ready before any dynamic initialiser runs, so a command
// object in another source file can use it whatever the order of start-up.
constinit const pdtool::OptionTable pdtool::commands::synthesis_options{pdtool::kSynthesisOptions};

const pdtool::Command pdtool::commands::song_render{
    "song", "render", "FILE -o OUT.wav",
    "render a song through the wavetable synthesis into a WAV file; it ends with the song (by its tempo map) and "
    "the last notes' tail, or after --max-seconds",
    {kRenderOptions, pdtool::kSynthesisOptions}, &run_render};
const pdtool::Command pdtool::commands::wtb_info{
    "wtb", "info", "FILE.WTB", "list the entries of a wavetable file", {}, &run_wtb_info};
const pdtool::Command pdtool::commands::wtb_build{
    "wtb", "build", "OUT.WTB", "write the default wavetable, or one made from a SoundFont 2 (OUT \"-\": standard output)",
    {kWtbBuildOptions}, &run_wtb_build};
