// pdtool song play | names: a song in real time through SEQLIB's sequencer, and the instrument
// names SEQLIB gives.
#include <platform/clock.h>
#include <platform/user.h>
#include <seqlib/seqlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "commands.h"
#include "interrupt.h"
#include "io.h"
#include "notify_window.h"
#include "song_file.h"
#include "song_player.h"
#include "song_timing.h"

namespace {

// The player's settings: no MIDI input, the mapper for MIDI and wave output, a 10 ms timer.
constexpr short kNoInput = -2;
constexpr short kMapper = -1;
constexpr WORD kTimerMs = 10;
// The two timers share one window, and run_play tells their messages apart by these numbers, so
// they must differ.
constexpr UINT kDisplayTimer = 1;
// This timer also sets how quickly Ctrl-C is noticed, since the loop looks at the interrupt flag
// only when a timer message arrives.
constexpr UINT kDisplayMs = 100;
constexpr UINT kStopTimer = 2;
// Bounds the later conversion to milliseconds: 86400 * 1000 = 86400000 still fits a 32-bit UINT.
constexpr long kMaxSeconds = 24 * 3600;

constexpr pdtool::Option kPlayOptions[] = {
    {"midi-out", "DEVICE", "the MIDI output to play to, as the device settings name it (alsa:PORT, log:FILE ...)"},
    {"loop", "", "play the song again from the start when it ends (under --manual-clock only with --seconds)"},
    {"seconds", "S", "stop after S seconds (1..86400)"},
    {"solo", "N", "play only the track in slot N (1..255; 0 plays every track)"},
    {"start", "MS", "start at MS milliseconds into the song, counted by its tempo map"},
    {"tempo", "BPM",
     "play at BPM beats per minute (1..255) from the start, as MIDI_SETTEMPO does: the song's next tempo event "
     "replaces it"},
    {"synth", "", "play through the wavetable synthesis to the wave output instead of the MIDI output"},
};
constexpr pdtool::Option kNamesOptions[] = {
    {"names-file", "FILE", "read the names from this program-names file instead of the built-in ones"},
    {"channel", "C", "the names as channel C (0..15) gives them; a drum channel lists its keys"},
    {"program", "P", "the name of program P (0..127); on a drum channel the name of kit P"},
    {"key", "K", "the name of key K (0..127) in kit P of a drum channel"},
    {"kit", "", "the name of kit P of a drum channel"},
};

// The display: lyrics flow as text; on a terminal the position (in the song, by its tempo map)
// follows the line being sung and is redrawn in place.
class Display {
 public:
  // The map is kept by reference and must outlive the display; run_play declares it first for that
  // reason.
  Display(bool terminal, const pdtool::TempoMap& map) : terminal_(terminal), map_(map) {}

  // Adds text to the current line. The characters are copied, so the caller's text is not needed
  // after the call, and a null text is ignored.
  void lyric(const char* text) {
    if (text == nullptr) return;
    // Karaoke files start a line with '\' or '/', or put the line break into the text.
    if (text[0] == '\\' || text[0] == '/') {
      end_line();
      // The marker itself is not shown: "/Hello" ends the line before it and starts a new one with
      // "Hello".
      ++text;
    }
    for (const char* p = text; *p != '\0'; ++p) {
      if (*p == '\r' || *p == '\n') {
        end_line();
      } else {
        line_ += *p;
        // Off a terminal nothing is ever redrawn, so each character goes out as it comes; on a
        // terminal redraw prints the whole line at once.
        if (!terminal_) std::fputc(*p, stdout);
      }
    }
    redraw();
  }

  void position(DWORD tick) {
    position_ms_ = map_.ms_at(tick);
    redraw();
  }

  // Leaves the last line without its position on a terminal. Elsewhere the characters are already
  // out, and only an unfinished line needs its newline.
  void finish() {
    if (terminal_) {
      std::printf("\r\033[K%s\n", line_.c_str());
    } else if (!line_.empty()) {
      std::fputc('\n', stdout);
    }
    std::fflush(stdout);
  }

 private:
  // On a terminal the line is printed once more without the position, so that the finished lyrics
  // scroll up clean. Clearing line_ starts the next line empty in both modes.
  void end_line() {
    if (terminal_) {
      std::printf("\r\033[K%s\n", line_.c_str());
    } else {
      std::fputc('\n', stdout);
    }
    line_.clear();
  }

  void redraw() {
    // After Ctrl-C the position is being reset: the line is not redrawn.
    if (terminal_ && !pdtool::interrupted()) {
      // The carriage return and the erase sequence clear the old line first, so a shorter text
      // leaves no remains of a longer one.
      std::printf("\r\033[K%s%s[%s / %s by the tempo map]", line_.c_str(), line_.empty() ? "" : "   ",
                  pdtool::minutes_text(position_ms_).c_str(), pdtool::minutes_text(map_.length_ms()).c_str());
    }
    // Flushed off a terminal too, so that lyrics reach a pipe while the song plays.
    std::fflush(stdout);
  }

  bool terminal_;
  const pdtool::TempoMap& map_;
  std::uint64_t position_ms_ = 0;
  std::string line_;
};

int run_play(pdtool::Args& args) {
  const long solo = args.number("solo", 0);
  const long start_ms = args.number("start", 0);
  const long tempo = args.number("tempo", 0);
  // The range applies to a given value, while the default 0 lies outside it; whether a limit was
  // asked for is therefore decided by has("seconds").
  const long seconds = args.number("seconds", 0, 1, kMaxSeconds);
  // One check covers all four numbers, so the range tests below work on values that were parsed.
  if (!args.ok()) return pdtool::usage_error(args, args.error());
  if (args.positional().size() != 1) return pdtool::usage_error(args, "expected one song file");
  if (solo < 0 || solo > 255) return pdtool::usage_error(args, "--solo takes a track slot 0..255");
  if (start_ms < 0) return pdtool::usage_error(args, "--start takes milliseconds from the start");
  // Tempo is 0 when the option is absent, so the range is tested only when it was given.
  if (args.has("tempo") && (tempo < 1 || tempo > 255)) return pdtool::usage_error(args, "--tempo takes 1..255 beats per minute");
  // The manual clock plays as fast as the machine allows: a loop would never end and its log
  // would fill the disk.
  if (args.has("loop") && !args.has("seconds") && orv::clock::kind() == orv::clock::Kind::manual) {
    return pdtool::usage_error(args, "--loop under --manual-clock needs --seconds");
  }
  // The device settings' environment override: the same text the platform profile would hold.
  if (const auto device = args.value("midi-out")) ::setenv("ORVANE_MIDI_OUT", device->c_str(), 1);

  const std::string& file = args.positional()[0];
  pdtool::LoadedSong loaded;
  // The song is loaded before the window and the MIDI output are opened, so a failure here has
  // nothing to undo.
  if (const auto failed = loaded.load(file)) return *failed;
  HWND window = pdtool::make_notify_window("Orv_PdtoolPlayer");
  if (window == nullptr) return pdtool::fail("cannot create the window for SEQLIB's notifications");
  if (!MIDI_INIT(kNoInput, kMapper, kMapper, kTimerMs, kTimerMs)) {
    DestroyWindow(window);
    return pdtool::fail("cannot open the MIDI output");
  }
  pdtool::PlayRequest request;
  // From here on each early exit must close SEQLIB and then destroy the window, in that order, as
  // the normal end does.
  if (const auto failed = pdtool::prepare_synth_play(args, loaded.song, file, request)) {
    MIDI_DONE();
    DestroyWindow(window);
    return *failed;
  }

  const pdtool::TempoMap map(loaded.song);
  const DWORD start = map.tick_at(static_cast<std::uint64_t>(start_ms));
  MIDI_RESET();
  // The song is passed by pointer, and loaded stays in scope until after MIDI_DONE. The
  // system-exclusive size goes along only when the sample rate is 0. The earlier check of 0..255
  // keeps the cast of solo from losing bits.
  if (!MIDI_PLAYBUFFER(window, request.sample_rate, request.bits, request.stereo ? TRUE : FALSE, request.voices,
                       request.buffer_size, nullptr, &loaded.song, start, args.has("loop") ? TRUE : FALSE,
                       static_cast<BYTE>(solo), TRUE, request.sample_rate == 0 ? request.sysex_size : 0)) {
    MIDI_DONE();
    DestroyWindow(window);
    return pdtool::fail("SEQLIB could not start playing");
  }
  if (args.has("tempo")) MIDI_SETTEMPO(static_cast<BYTE>(tempo));

  pdtool::InterruptScope interrupt_scope;
  // Without a callback the timer arrives as WM_TIMER in the loop below, with its number in wParam.
  SetTimer(window, kDisplayTimer, kDisplayMs, nullptr);
  if (args.has("seconds")) SetTimer(window, kStopTimer, static_cast<UINT>(seconds * 1000), nullptr);
  Display display(pdtool::interactive(), map);
  display.position(MIDI_GETPLAYPOSITION());
  // Set once a stop is under way, so later timer messages do not reset the sequencer again while
  // the loop waits for SM_PLAYEND.
  bool stopping = false;
  bool by_ctrl_c = false;
  MSG msg{};
  // GetMessage gives 0 for WM_QUIT and -1 for an error, and the comparison ends the loop on both.
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    // The loop ends here both when the song runs out and after a stop.
    if (msg.message == SM_PLAYEND) break;
    if (msg.message == SM_LYRIC) display.lyric(reinterpret_cast<const char*>(msg.lParam));
    if (msg.message == WM_TIMER) {
      const bool time_up = msg.wParam == kStopTimer;
      // Either timer's message can start the stop. If the time limit and Ctrl-C fall on the same
      // message the time limit wins, and the command ends with success instead of the interrupted
      // code.
      if ((pdtool::interrupted() || time_up) && !stopping) {
        stopping = true;
        by_ctrl_c = !time_up;
        // A timer repeats until it is killed, and the limit is needed only once.
        KillTimer(window, kStopTimer);
        MIDI_RESET();  // every sounding note ends; SM_PLAYEND follows
      }
      display.position(MIDI_GETPLAYPOSITION());
    }
    DispatchMessage(&msg);
  }
  KillTimer(window, kDisplayTimer);
  // Killing a timer that was never set, or is already gone, only returns FALSE, so no check is
  // needed.
  KillTimer(window, kStopTimer);
  display.finish();
  MIDI_RESET();
  MIDI_DONE();
  DestroyWindow(window);
  return by_ctrl_c ? pdtool::kExitInterrupted : pdtool::kExitSuccess;
}

int run_names(pdtool::Args& args) {
  // 255 stands for no channel. It skips the range check, which applies only when the option is
  // given, and still fits the BYTE passed on below.
  const long channel = args.number("channel", 255);
  const long program = args.number("program", 0);
  const long key = args.number("key", 0);
  if (!args.ok()) return pdtool::usage_error(args, args.error());
  if (!args.positional().empty()) return pdtool::usage_error(args, "takes no file; the names file comes with --names-file");
  if (args.has("channel") && (channel < 0 || channel > 15)) return pdtool::usage_error(args, "--channel takes 0..15");
  if (program < 0 || program > 127) return pdtool::usage_error(args, "--program takes 0..127");
  if (key < 0 || key > 127) return pdtool::usage_error(args, "--key takes 0..127");
  // The file must be read before the drum channel question below, because its names decide the
  // answer.
  if (const auto file = args.value("names-file")) {
    if (const auto refused = pdtool::check_input(*file)) return *refused;
    const std::string path = std::filesystem::absolute(*file).string();
    if (!MIDI_SETPGMNAMES(path.c_str())) return pdtool::fail_file(*file, "cannot read the program names");
  }
  const auto c = static_cast<BYTE>(channel);
  const auto p = static_cast<BYTE>(program);
  // Keys and kits belong to drum channels, and which channels play drums the names say.
  const bool drums = args.has("channel") && MIDI_ISDRUMCHANNEL(c);
  if ((args.has("key") || args.has("kit")) && !drums) {
    return pdtool::usage_error(args, "--key and --kit need --channel C of a drum channel");
  }
  // Comes before the program and kit case, so --key wins when they are combined: program 8 with
  // key 36 prints the name of key 36 in kit 8.
  if (drums && args.has("key")) {
    std::printf("%s\n", MIDI_GETPGMNAME(p, static_cast<BYTE>(key), c, FALSE));
    return 0;
  }
  // Without --program p is 0, so --kit alone names kit 0.
  if (args.has("program") || args.has("kit")) {
    // On a drum channel a program is a kit: its name.
    std::printf("%s\n", MIDI_GETPGMNAME(p, 0, c, drums ? TRUE : FALSE));
    return 0;
  }
  // A list: the keys of a drum channel's first kit, else the programs.
  if (args.has("channel")) std::printf("channel %ld%s\n", channel, drums ? " (drums)" : "");
  for (int n = 0; n < 128; ++n) {
    // The counter is a key of kit 0 on a drum channel and a program number otherwise.
    const char* name = drums ? MIDI_GETPGMNAME(0, static_cast<BYTE>(n), c, FALSE) : MIDI_GETPGMNAME(static_cast<BYTE>(n), 0, c, FALSE);
    // Entries without a name are left out, and the others keep their own numbers, so the list may
    // have gaps.
    if (name[0] != '\0') std::printf("%3d %s\n", n, name);
  }
  return 0;
}

}  // namespace

// The command takes two groups of options, its own and the synthesis ones; prepare_synth_play gets
// the same args.
const pdtool::Command pdtool::commands::song_play{
    "song", "play", "FILE",
    "play a song in real time to the MIDI output (or the synthesis), with its position by the tempo map and its "
    "lyrics; Ctrl-C stops it",
    {kPlayOptions, pdtool::commands::synthesis_options}, &run_play};
const pdtool::Command pdtool::commands::song_names{
    "song", "names", "",
    "the instrument names SEQLIB gives (built in, or from a program-names file): of a program, of a drum "
    "channel's kit or key, or a list; channels 0..15",
    {kNamesOptions}, &run_names};
