// pdtool song record: SEQLIB's recorder from the command line. MIDI input (or the terminal's keys
// as the computer-keyboard piano) into a song, optionally thru to the MIDI output and over an
// accompaniment, saved with MIDI_SAVEFILE when the time is up, the script has played or Ctrl-C
// comes.
#include <platform/clock.h>
#include <platform/input.h>
#include <platform/user.h>
#include <seqlib/seqlib.h>
#include <seqlib/song_tools.h>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "interrupt.h"
#include "io.h"
#include "notify_window.h"

namespace {

// Records a take from inside a message loop: SEQLIB fills the song while three timers on a
// notification window drive the status line, the time limit and the reading of the terminal's
// keys. run_record settles all options and inputs first, then opens SEQLIB, starts the recorder
// and waits for SM_RECEND. The time limit and Ctrl-C both stop the take through MIDI_RESET, and
// the loop keeps running until the notification arrives. The song is saved after MIDI_DONE, into a
// staged file that gets its final name at commit.
constexpr WORD kTimerMs = 10;
constexpr WORD kSysExBytes = 8192;
constexpr UINT kDisplayTimer = 1;
constexpr UINT kStopTimer = 2;
constexpr UINT kKeysTimer = 3;
constexpr UINT kDisplayMs = 100;
constexpr UINT kKeysMs = 10;
// A terminal tells when a key goes down but not when it comes up: a note ends this long after
// the key's last character (auto-repeat keeps it going).
constexpr int kKeyHoldMs = 150;

constexpr pdtool::Option kRecordOptions[] = {
    {"midi-in", "DEVICE", "the MIDI input to record, as the device settings name it (alsa:PORT, script:FILE ...)"},
    {"keyboard", "", "record the terminal's keys played as a small piano instead of a MIDI input"},
    {"midi-out", "DEVICE", "the MIDI output for --thru and the accompaniment, as the device settings name it"},
    {"with", "SONG", "play SONG as accompaniment while recording, in its tempo"},
    {"thru", "", "send every recorded message to the MIDI output as it arrives"},
    {"channel", "N", "send thru on channel N (0..15) instead of the channel each message came on"},
    {"transpose", "N", "add N semitones (-48..48) to every recorded note"},
    {"filter", "KINDS", "record only these kinds (notes,program,control,...), or all but -KIND,-KIND"},
    {"seconds", "N", "stop after N seconds (1..86400; default: at Ctrl-C, or when a script input has played)"},
};

// The filter table's rows by name, in row order.
constexpr std::array<std::string_view, MIDI_FILTERROWS> kKindNames = {
    "notes", "program", "chanpressure", "keypressure", "pitchbend", "control", "tempo",
    "lyric", "marker",  "cuepoint",     "cue",         "sysex",     "songpos", "songselect",
    "tune",  "clock",   "start",        "continue",    "stop",      "sensing"};

std::string kind_list() {
  std::string out;
  for (auto name : kKindNames) out += (out.empty() ? "" : ",") + std::string(name);
  return out;
}

// "notes,sysex" keeps those kinds only; "-sensing,-clock" keeps all others; "all" every kind.
std::optional<std::array<BYTE, MIDI_FILTERROWS>> parse_filter(std::string_view text, std::string& error) {
  // A kind counts as dropped until an item names it: "notes,sysex" leaves ones in rows 0 and 11
  // and zeros elsewhere.
  std::array<BYTE, MIDI_FILTERROWS> table{};
  bool first = true;
  while (!text.empty()) {
    const auto comma = text.find(',');
    std::string_view item = text.substr(0, comma);
    // A comma at the very end leaves nothing to parse and is accepted; an empty item before a
    // comma is looked up as a name and refused.
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    const bool drop = !item.empty() && item.front() == '-';
    if (drop) item.remove_prefix(1);
    // The first item alone picks the starting table, and later items change it from left to right.
    // "-clock,-sensing" starts from all ones and clears rows 15 and 19; "notes,-clock" starts from
    // zeros, so its second item changes nothing.
    if (first && drop) table.fill(1);
    first = false;
    if (item == "all") {
      table.fill(drop ? 0 : 1);
      continue;
    }
    const auto it = std::find(kKindNames.begin(), kKindNames.end(), item);
    if (it == kKindNames.end()) {
      error = "--filter: unknown kind '" + std::string(item) + "' (kinds: " + kind_list() + ")";
      return std::nullopt;
    }
    table[static_cast<std::size_t>(it - kKindNames.begin())] = drop ? 0 : 1;
  }
  // Still true only if the loop never ran, which means the option's text was empty. An all-zero
  // table would record nothing, so it is refused.
  if (first) {
    error = "--filter needs at least one kind (" + kind_list() + ")";
    return std::nullopt;
  }
  return table;
}

// The file of a "script:FILE" input setting, from --midi-in or the environment.
std::optional<std::string> script_of(const pdtool::Args& args) {
  std::string setting;
  if (const auto value = args.value("midi-in")) {
    setting = *value;
  } else if (const char* env = std::getenv("ORVANE_MIDI_IN")) {
    setting = env;
  }
  constexpr std::string_view kScript = "script:";
  // Searching backwards from position 0 can match there alone, which makes this a prefix test.
  if (setting.rfind(kScript, 0) != 0) return std::nullopt;
  return setting.substr(kScript.size());
}

// The time of a script's last message in milliseconds (whole ones, rounded up).
long script_end_ms(const std::string& path) {
  std::ifstream in(path);
  // Lines that do not begin with a digit are skipped, and the largest time wins, so the lines need
  // not be in order. A file that cannot be opened leaves 0.
  double last = 0;
  for (std::string line; std::getline(in, line);) {
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[start]))) continue;
    last = std::max(last, std::strtod(line.c_str() + start, nullptr));
  }
  // Adding 1 after truncation puts the end past the last message: 250.4 gives 251, and so does
  // 250. The result is also at least 1 for times from zero up, which matters because run_record
  // reads 0 as "no limit".
  return static_cast<long>(last) + 1;
}

// Owns a song for the length of a scope. It is zeroed first so that MIDI_DELETEFILE gets defined
// contents even if nothing was loaded or recorded; copying is off because two owners would hand
// over the same track pointers twice.
struct SongRecord {
  TMidiSong song;
  SongRecord() { std::memset(&song, 0, sizeof song); }
  ~SongRecord() { MIDI_DELETEFILE(&song); }
  SongRecord(const SongRecord&) = delete;
  SongRecord& operator=(const SongRecord&) = delete;
};

// The recording keeps the accompaniment's timing: its header, and its tempo and time-signature
// events in the conductor track, so that the saved take plays in step with it.
void take_timing_of(const TMidiSong& from, TMidiSong& into) {
  // The events below keep their times unscaled, so the take must count in the same division or the
  // copied tempo changes would fall in the wrong places.
  into.Division = from.Division;
  into.Tempo = from.Tempo;
  into.TimeSigA = from.TimeSigA;
  into.TimeSigB = from.TimeSigB;
  std::vector<TMidiEvent> timing;
  for (int slot = 0; slot < from.TrackCount; ++slot) {
    const TMidiTrack* track = from.Tracks[slot];
    if (track == nullptr || track->Events == nullptr) continue;
    // Used counts bytes, so the division turns it into a number of events. An end-time event stops
    // the scan earlier.
    for (DWORD i = 0; i < track->Used / sizeof(TMidiEvent); ++i) {
      const TMidiEvent& e = track->Events[i];
      if (e.Time == MIDI_ENDTIME) break;
      // These are the meta event types of standard MIDI files for tempo (0x51) and time signature
      // (0x58).
      if (e.Kind == 0x51 || e.Kind == 0x58) timing.push_back(e);
    }
  }
  // The list was gathered track by track, so it has to be merged by time. The stable sort keeps
  // events of equal time in the order they were found, and the signed comparison puts times with
  // the top bit set before zero.
  std::stable_sort(timing.begin(), timing.end(), [](const TMidiEvent& a, const TMidiEvent& b) {
    return static_cast<std::int32_t>(a.Time) < static_cast<std::int32_t>(b.Time);
  });
  for (const TMidiEvent& e : timing) MIDI_ADDEVENT(&into, 0, MIDI_NOCHANNEL, &e);
}

std::string status_text(DWORD ms, const orv::seqlib::RecordingMeter& meter) {
  constexpr int kWidth = 16;
  // Rounds up so that the softest held note still shows: velocity 1 gives one mark, 64 gives 9 and
  // 127 gives 16. Velocities must stay within 127, or the padding count below would go negative.
  // With no note held the bar is empty.
  const int filled = meter.held > 0 ? (meter.velocity * kWidth + 126) / 127 : 0;
  char text[128];
  // Minutes, seconds and hundredths, cut rather than rounded: 83456 ms prints as 01:23.45.
  std::snprintf(text, sizeof text, "%02u:%02u.%02u  %u notes  [%s%s]", ms / 60000, ms / 1000 % 60, ms / 10 % 100,
                meter.notes, std::string(static_cast<std::size_t>(filled), '#').c_str(),
                std::string(static_cast<std::size_t>(kWidth - filled), ' ').c_str());
  return text;
}

// The terminal's keys as the piano of the main block and the cursor keys: raw mode while
// recording, each character a key going down, going up kKeyHoldMs after its last repeat.
class TerminalKeys {
 public:
  // If standard input is not a terminal, or its settings cannot be read or changed, active_ stays
  // false and the destructor leaves the terminal alone.
  TerminalKeys() {
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios raw = saved_;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));  // ISIG stays: Ctrl-C still stops
    // With both at zero a read returns at once with whatever has been typed, so polling cannot
    // hold up the message loop.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    active_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
  }
  ~TerminalKeys() {
    if (active_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }
  TerminalKeys(const TerminalKeys&) = delete;
  TerminalKeys& operator=(const TerminalKeys&) = delete;

  bool active() const { return active_; }

  // Takes in the waiting characters before looking for expired keys, so a repeat that has already
  // arrived prolongs its note. A key last seen at 1000 ms goes up at the first poll from 1150 ms
  // on. The unsigned difference stays right when the millisecond count wraps.
  void poll(DWORD now_ms) {
    char buffer[64];
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    while (::poll(&fd, 1, 0) > 0) {
      const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
      // At end of input poll keeps reporting the descriptor as readable while read returns 0;
      // without this exit the loop would spin forever.
      if (n <= 0) break;
      for (ssize_t i = 0; i < n; ++i) take(buffer[i], now_ms);
    }
    for (auto& held : held_) {
      if (held.vk != 0 && now_ms - held.last_ms >= kKeyHoldMs) {
        orv::input::key(held.vk, false);
        held.vk = 0;
      }
    }
  }

  // Lets go of the keys that are down without waiting for their hold time. run_record calls it
  // before MIDI_RESET, so the key-ups go out before the take is closed.
  void release_all() {
    for (auto& held : held_) {
      if (held.vk != 0) orv::input::key(held.vk, false);
      held.vk = 0;
    }
  }

 private:
  struct Held {
    // Zero marks a free slot.
    int vk = 0;
    DWORD last_ms = 0;
  };

  static int virtual_key(char c) {
    // Virtual key codes of letters and digits equal their upper-case ASCII codes, so 'a' and 'A'
    // are one key. Characters outside this set and the switch give 0, which take ignores.
    const auto u = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)));
    if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) return u;
    switch (c) {
      case '-': return VK_OEM_MINUS;
      case '=': return VK_OEM_PLUS;
      case '[': return VK_OEM_4;
      case ']': return VK_OEM_6;
      case ';': return VK_OEM_1;
      case '\'': return VK_OEM_7;
      case '`': return VK_OEM_3;
      case ',': return VK_OEM_COMMA;
      case '.': return VK_OEM_PERIOD;
      case '/': return VK_OEM_2;
      default: return 0;
    }
  }

  void take(char c, DWORD now_ms) {
    // ESC [ A / B / 5~ / 6~: Up, Down, Page Up, Page Down.
    if (escape_ > 0) {
      // The text so far is kept in a member, so a sequence may be split between two reads. Page Up
      // arrives as "[", "[5", "[5~" and matches at the third step; a sequence that matches nothing
      // is given up at three characters.
      escape_text_ += c;
      if (escape_text_ == "[") return;
      int vk = 0;
      if (escape_text_ == "[A") vk = VK_UP;
      if (escape_text_ == "[B") vk = VK_DOWN;
      if (escape_text_ == "[5~") vk = VK_PRIOR;
      if (escape_text_ == "[6~") vk = VK_NEXT;
      if (vk != 0 || escape_text_.size() >= 3) {
        escape_ = 0;
        // Cursor keys are sent as one complete press and take no slot in held_, so poll has no
        // key-up to send for them.
        if (vk != 0) orv::input::key_press(vk);
      }
      return;
    }
    if (c == '\033') {
      escape_ = 1;
      escape_text_.clear();
      return;
    }
    const int vk = virtual_key(c);
    if (vk == 0) return;
    // A character whose key is still down counts as a repeat, even if it was typed anew: it moves
    // the end of the note and does not strike it again.
    for (auto& held : held_) {
      if (held.vk == vk) {
        orv::input::key(vk, true, 0, 2);  // auto-repeat
        held.last_ms = now_ms;
        return;
      }
    }
    // With all 16 slots in use a further key is dropped before its key-down is sent, since no slot
    // would remember to release it.
    for (auto& held : held_) {
      if (held.vk == 0) {
        orv::input::key(vk, true);
        held = {vk, now_ms};
        return;
      }
    }
  }

  termios saved_{};
  bool active_ = false;
  std::array<Held, 16> held_{};
  int escape_ = 0;
  std::string escape_text_;
};

int run_record(pdtool::Args& args) {
  // The defaults -1 for the channel and 0 for the seconds lie outside the ranges accepted from the
  // user, so they mean "not given" further down.
  const long channel = args.number("channel", -1, 0, 15);
  const long transpose = args.number("transpose", 0, -48, 48);
  const long seconds = args.number("seconds", 0, 1, 86400);
  if (!args.ok()) return pdtool::usage_error(args, args.error());
  if (args.positional().size() != 1) return pdtool::usage_error(args, "expected one output file");
  const bool keyboard = args.has("keyboard");
  if (keyboard && args.has("midi-in")) return pdtool::usage_error(args, "--keyboard and --midi-in exclude each other");
  std::optional<std::array<BYTE, MIDI_FILTERROWS>> filter;
  if (const auto text = args.value("filter")) {
    std::string error;
    filter = parse_filter(*text, error);
    if (!filter) return pdtool::usage_error(args, error);
  }
  // MIDI_INIT below receives only device constants; a named device reaches it through these
  // variables, which therefore have to be set before that call.
  if (const auto device = args.value("midi-in")) ::setenv("ORVANE_MIDI_IN", device->c_str(), 1);
  if (const auto device = args.value("midi-out")) ::setenv("ORVANE_MIDI_OUT", device->c_str(), 1);

  // Declared at this level because the recorder is given a pointer to the song; it must outlive
  // the message loop and MIDI_DONE.
  SongRecord accompaniment;
  const auto with = args.value("with");
  if (with) {
    if (const auto refused = pdtool::check_input(*with)) return *refused;
    const std::string path = std::filesystem::absolute(*with).string();
    if (!MIDI_EXPANDFILE(path.c_str(), 0, &accompaniment.song, nullptr, FALSE)) {
      return pdtool::fail_file(*with, "not a song SEQLIB can read (unknown format or corrupt)");
    }
  }
  SongRecord take;
  // Timing of a take without accompaniment; take_timing_of replaces all four values when there is
  // one.
  take.song.Division = 120;
  take.song.Tempo = 120;
  take.song.TimeSigA = 0x0402;
  take.song.TimeSigB = 0x1808;
  if (with) take_timing_of(accompaniment.song, take.song);
  // Without --seconds a script input ends the recording once it has played.
  long stop_ms = seconds * 1000;
  // --seconds wins over the script's length, and --keyboard ignores a script named in the
  // environment.
  if (const auto script = script_of(args); script && !keyboard && stop_ms == 0) {
    if (const auto refused = pdtool::check_input(*script)) return *refused;
    stop_ms = script_end_ms(*script);
  }

  // The manual clock runs as fast as the machine allows: only a time or a script ends the take.
  if (stop_ms == 0 && orv::clock::kind() == orv::clock::Kind::manual) {
    return pdtool::usage_error(args, "under --manual-clock a recording needs --seconds or a script input");
  }

  auto staged = pdtool::StagedOutput::create(args.positional()[0]);
  if (!staged) return pdtool::kExitFailure;
  HWND window = pdtool::make_notify_window("Orv_PdtoolRecorder");
  if (window == nullptr) return pdtool::fail("cannot create the window for SEQLIB's notifications");
  const short in_device = keyboard ? MIDI_DEVICE_KEYBOARD : MIDI_DEVICE_MAPPER;
  if (!MIDI_INIT(in_device, MIDI_DEVICE_MAPPER, MIDI_DEVICE_NONE, kTimerMs, kTimerMs)) {
    DestroyWindow(window);
    return pdtool::fail(keyboard ? "cannot open the MIDI output" : "cannot open the MIDI input or output");
  }
  MIDI_RESET();
  if (!MIDI_RECORD(window, &take.song, with ? &accompaniment.song : nullptr, args.has("thru") ? TRUE : FALSE,
                   filter ? filter->data() : nullptr, kSysExBytes)) {
    MIDI_DONE();
    DestroyWindow(window);
    return pdtool::fail("SEQLIB could not start recording");
  }
  if (channel >= 0) MIDI_SETRECCHANNEL(static_cast<BYTE>(channel));
  if (transpose != 0) MIDI_SETRECTRANSPOSE(static_cast<short>(transpose));

  pdtool::InterruptScope interrupt_scope;
  pdtool::StatusLine status;
  // Raw mode begins only after the last start-up failure has been ruled out, so the early returns
  // leave the terminal as it was.
  std::optional<TerminalKeys> keys;
  if (keyboard) keys.emplace();
  SetTimer(window, kDisplayTimer, kDisplayMs, nullptr);
  if (stop_ms > 0) SetTimer(window, kStopTimer, static_cast<UINT>(stop_ms), nullptr);
  if (keys && keys->active()) SetTimer(window, kKeysTimer, kKeysMs, nullptr);
  bool stopping = false;
  MSG msg{};
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == SM_RECEND) break;
    if (msg.message == WM_TIMER && msg.hwnd == window) {
      // This timer is set only when keys holds a value, so it can be dereferenced without a test.
      if (msg.wParam == kKeysTimer) keys->poll(static_cast<DWORD>(orv::clock::now_us() / 1000));
      // Ctrl-C only raises a flag, which is noticed at the next timer message, usually within
      // kDisplayMs. The stopping flag keeps the keys from being released twice and the interrupt
      // from repeating the reset while SM_RECEND is on its way.
      if (msg.wParam == kStopTimer || (pdtool::interrupted() && !stopping)) {
        if (!stopping && keys) keys->release_all();
        stopping = true;
        MIDI_RESET();  // the take is finished; SM_RECEND follows
      }
      if (msg.wParam == kDisplayTimer) status.show(status_text(MIDI_GETPLAYTIME(), orv::seqlib::recording_meter()));
    }
    DispatchMessage(&msg);
  }
  KillTimer(window, kDisplayTimer);
  KillTimer(window, kStopTimer);
  KillTimer(window, kKeysTimer);
  // Gives the terminal its settings back now, so that messages from saving appear in normal mode.
  keys.reset();
  status.end();
  MIDI_RESET();
  MIDI_DONE();
  DestroyWindow(window);

  const std::string path = std::filesystem::absolute(staged->path()).string();
  if (!MIDI_SAVEFILE(path.c_str(), &take.song, 0)) return staged->fail("the recording could not be written");
  if (!staged->commit()) return pdtool::kExitFailure;
  // An interrupted take is saved like any other; only the exit code tells the caller that Ctrl-C
  // ended it.
  return pdtool::interrupted() ? pdtool::kExitInterrupted : 0;
}

}  // namespace

const pdtool::Command pdtool::commands::song_record{"song",
                                                    "record",
                                                    "OUT.mid",
                                                    "record MIDI input (or the keyboard) into a song, optionally thru "
                                                    "and over an accompaniment; Ctrl-C stops and saves",
                                                    {kRecordOptions},
                                                    &run_record};
