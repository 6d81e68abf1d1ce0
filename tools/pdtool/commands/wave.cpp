// pdtool wave info|play|record: PCMLIB's playback and recording from the command line.
#include <pcmlib/pcmlib.h>
#include <pcmlib/wave_tools.h>
#include <platform/mmsystem_devices.h>
#include <platform/user.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "commands.h"
#include "interrupt.h"
#include "io.h"

namespace pdtool {

namespace {

// Both timers run on the same window and arrive in host_proc as WM_TIMER, where wParam tells them
// apart, so the two ids must differ.
constexpr UINT kProgressTimer = 1;
constexpr UINT kStopTimer = 2;
constexpr UINT kProgressMs = 100;

StatusLine* g_status = nullptr;  // while a stream runs
// show_progress also picks its text by this value: above 0 it shows position and total, at 0 the
// "recorded" form. Play and record each set it before their stream starts.
double g_total_seconds = 0;  // 0 for a recording

// The library takes host paths from "/" (or DOS paths); relative names are the user's.
std::string host_path(const std::string& name) {
  // The error_code overload reports failure by an empty path instead of throwing. The name is then
  // passed on unchanged, and opening it gives the error.
  std::error_code ignored;
  const auto absolute = std::filesystem::absolute(name, ignored);
  return absolute.empty() ? name : absolute.string();
}

std::string failure_text(UINT id, const char* fallback) {
  // Id 0 stands for "no message". It takes the fallback, as does an id for which message_text has
  // no text.
  const char* text = id != 0 ? orv::pcmlib::message_text(id) : nullptr;
  return text ? text : fallback;
}

// A file PCMLIB could not take: its text, and the feature of the file it does not read.
int refuse_file(const std::string& file, UINT failed, const orv::pcmlib::WaveDescription& d) {
  return fail_file(file, failure_text(failed, "cannot be read"), d.refusal);
}

// A clip's offset must lie inside the file: past its end the library would only see no format.
std::optional<int> check_offset(const std::string& file, std::uint32_t offset) {
  std::error_code error;
  // If the size cannot be read, the check passes and leaves the error to the code that opens the
  // file. An offset equal to the size is refused too: in a file of 1000 bytes, 999 is the last one
  // accepted.
  const auto size = std::filesystem::file_size(file, error);
  if (error || offset < size) return std::nullopt;
  return fail(file + ": --offset " + std::to_string(offset) + " lies past the end of the file (" +
              std::to_string(size) + " bytes)");
}

std::string meter(WORD level) {
  constexpr int kWidth = 16;
  // Adding 16383, half of full scale, rounds to the nearest mark: level 1023 gives 0 marks, 1024
  // gives 1 and 32767 gives 16. Levels must stay within 0..32767, so that the count of blanks
  // below cannot go negative.
  const int filled = (static_cast<int>(level) * kWidth + 16383) / 32767;
  return std::string(static_cast<std::size_t>(filled), '#') + std::string(static_cast<std::size_t>(kWidth - filled), ' ');
}

// Uses g_status without a check, so it may be called only while run_stream has set it; host_proc
// tests that first.
void show_progress() {
  MMTIME at{};
  at.wType = TIME_MS;
  VOICE_GETPOSITION(&at);
  WORD left = 0, right = 0;
  VOICE_GETLEVEL(&left, &right);
  const double seconds = at.u.ms / 1000.0;
  char text[160];
  if (g_total_seconds > 0) {
    std::snprintf(text, sizeof text, "%7.1f s / %.1f s  L [%s] R [%s]", seconds, g_total_seconds, meter(left).c_str(),
                  meter(right).c_str());
  } else {
    std::snprintf(text, sizeof text, "%7.1f s recorded  L [%s] R [%s]", seconds, meter(left).c_str(),
                  meter(right).c_str());
  }
  g_status->show(text);
}

LRESULT CALLBACK host_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case MM_WOM_DONE:
    case MM_WIM_DATA:
      // The wave device posts these when an output buffer has been played or an input buffer
      // filled. PCMLIB gets them only through this window, so the stream depends on the message
      // loop running.
      VOICE_CALLBACK(static_cast<WORD>(message));
      return 0;
    case WM_TIMER:
      // The stop timer ends the stream by firing at all, the progress timer only once
      // interrupted() is true. Ctrl-C is therefore noticed at the next progress tick, about 100 ms
      // later at most while messages are being dispatched.
      if (wParam == kStopTimer || interrupted()) VOICE_STOP();
      // Tested after the stop above, so a tick that ends the stream may still draw the line once
      // more.
      if (wParam == kProgressTimer && g_status != nullptr && g_status->visible()) show_progress();
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

HWND make_host_window() {
  // A static initialiser runs once however often the function is called; registering the same
  // class name a second time would fail.
  static const ATOM atom = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = &host_proc;
    wc.lpszClassName = "Orv_PdtoolWave";
    return RegisterClass(&wc);
  }();
  (void)atom;
  // Without WS_VISIBLE the window stays hidden. It exists to receive the device's messages and the
  // timers, so its size does not matter.
  return CreateWindow("Orv_PdtoolWave", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// Runs the message loop until the stream has ended (by itself, by the stop timer or by Ctrl-C).
void run_stream(HWND window) {
  InterruptScope interrupt_scope;
  StatusLine status;
  g_status = &status;
  // The progress timer also notices Ctrl-C, so it runs even when nothing is shown.
  SetTimer(window, kProgressTimer, kProgressMs, nullptr);
  // The mode is tested before waiting, so a stream that is already idle ends the loop at once. The
  // progress timer keeps GetMessage from blocking for long, which gets the mode tested again.
  // GetMessage returns 0 for WM_QUIT and -1 on error, hence the comparison with 0.
  MSG msg;
  while (VOICE_GETMODE() != VOICE_IDLE && GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
  KillTimer(window, kProgressTimer);
  // The status line is a local of this function, so the pointer must be cleared before it goes out
  // of scope.
  g_status = nullptr;
}

// Buffers of about an eighth of a second of what the device gets.
DWORD buffer_size_for(std::uint32_t bytes_per_second) {
  // Dividing by 4 and multiplying again rounds down to whole 4-byte units, which hold complete
  // frames for mono or stereo at 8 or 16 bits. 176400 bytes per second give 22050, then 22048;
  // 8000 give 1000, which the minimum raises to 4096.
  return std::max<DWORD>(4096, bytes_per_second / 8 / 4 * 4);
}

bool parse_map(const std::string& text, std::vector<BYTE>& map, std::string& error) {
  // Entry 0 is the stereo flag and entries 1 to 16 are the channel uses. Channels not named stay
  // 0, unused: "1,2,3" gives 1, 2, 3 and fourteen zeros.
  map.assign(17, 0);
  std::stringstream in(text);
  std::string item;
  std::size_t i = 0;
  while (std::getline(in, item, ',')) {
    char* end = nullptr;
    const long value = std::strtol(item.c_str(), &end, 10);
    // An empty item needs its own test, because strtol reads it as 0 and stops at its end like a
    // valid number. The test of i comes before the store below, so an 18th value is refused rather
    // than written past the map.
    if (item.empty() || *end != '\0' || value < 0 || value > (i == 0 ? 1 : 3) || i >= 17) {
      error = "--map takes STEREO (0 or 1) and up to 16 channel values 0..3, separated by commas";
      return false;
    }
    map[i++] = static_cast<BYTE>(value);
  }
  // "1" alone stops with i at 1 and an empty text with i at 0; both lack a channel value.
  if (i < 2) {
    error = "--map needs STEREO and at least one channel value";
    return false;
  }
  return true;
}

std::string describe_map(bool stereo, const std::array<std::uint8_t, 16>& map, std::uint16_t channels) {
  // The order matches the values --map takes: 0 unused, 1 both, 2 left, 3 right. The mask below
  // keeps the index inside this table whatever the map holds.
  static const char* const kUse[] = {"unused", "both", "left", "right"};
  std::string out = stereo ? "stereo output;" : "mono output;";
  // With stereo set, two channels and a map starting 2, 3, the result is "stereo output; channel 0
  // left, channel 1 right".
  for (std::uint16_t c = 0; c < channels && c < 16; ++c) {
    out += (c == 0 ? " " : ", ") + std::string("channel ") + std::to_string(c) + " " + kUse[map[c] & 3];
  }
  return out;
}

std::uint32_t option_u32(Args& args, std::string_view name, std::uint32_t fallback) {
  // The bounds passed to number() are those of 32 bits, so with a 64-bit long the cast loses
  // nothing. Callers test args.ok() before they use the value.
  return static_cast<std::uint32_t>(args.number(name, static_cast<long>(fallback), 0, 0xFFFFFFFFL));
}

constexpr Option kInfoOptions[] = {
    {"offset", "BYTES", "read a clip that starts BYTES into a larger file"},
};
constexpr Option kPlayOptions[] = {
    {"offset", "BYTES", "play a clip that starts BYTES into a larger file"},
    {"start", "BYTES", "start BYTES into the sound data"},
    {"end", "BYTES", "stop BYTES into the sound data (default: its end)"},
    {"map", "STEREO,M0,M1,...", "the output (0 mono, 1 stereo), then each channel's use: 0 unused, 1 both, 2 left, 3 right"},
    {"wave-out", "DEVICE", "the wave output to play to, as the device settings name it"},
};
constexpr Option kRecordOptions[] = {
    {"rate", "HZ", "samples per second (required)"},
    {"channels", "N", "1 or 2 channels (required)"},
    {"bits", "N", "8 or 16 bits per sample (required)"},
    {"seconds", "S", "stop after S seconds (0..86400; default: at Ctrl-C)"},
    {"wave-in", "DEVICE", "the wave input to record from, as the device settings name it"},
};

// The handler names kInfo inside kInfo's own initialiser. That works because kInfo is a
// namespace-scope object and is read only when the handler runs.
const Command kInfo{
    "wave", "info", "FILE", "show a wave file's format, its sound data and how it would play", {kInfoOptions},
    [](Args& args) {
      const std::uint32_t offset = option_u32(args, "offset", 0);
      // Option errors collect in args, so one test after the last option has been read covers them
      // all.
      if (!args.ok()) return usage_error(kInfo, args.error());
      if (args.positional().size() != 1) return usage_error(kInfo, "expected one FILE");
      const std::string file = args.positional()[0];
      if (const auto refused = check_input(file)) return *refused;
      if (const auto refused = check_offset(file, offset)) return *refused;
      orv::pcmlib::WaveDescription d;
      // describe_wave returns 0 for success and otherwise a message id, which refuse_file turns
      // into text together with d.refusal.
      if (UINT failed = orv::pcmlib::describe_wave(host_path(file).c_str(), offset, d)) {
        return refuse_file(file, failed, d);
      }
      // Bytes of one sample across all channels: 2 channels of 16 bits give 4. It is 0 when there
      // are no channels or fewer than 8 bits, so the divisions below test it first.
      const std::uint32_t frame = d.channels * (d.bits / 8u);
      std::printf("format: PCM, %u channel%s, %u Hz, %u bits\n", d.channels, d.channels == 1 ? "" : "s",
                  d.samples_per_second, d.bits);
      std::printf("data: %u bytes at %llu (%.3f s)\n", d.data_length, static_cast<unsigned long long>(d.data_position),
                  frame && d.samples_per_second ? static_cast<double>(d.data_length) / frame / d.samples_per_second : 0.0);
      std::printf("assignment: %s, %s\n", d.has_chni ? "chni chunk" : "default", describe_map(d.stereo, d.map, d.channels).c_str());
      if (d.mode == VOICE_PLAYING) {
        std::printf("playback: unchanged\n");
      } else {
        std::printf("playback: mixed to %s (left %u, right %u channels)\n", d.stereo ? "stereo" : "mono", d.left_count,
                    d.right_count);
      }
      return 0;
    }};

const Command kPlay{
    "wave", "play", "FILE",
    "play a wave file, or a clip at --offset inside a larger file, or bytes --start..--end of its sound",
    {kPlayOptions},
    [](Args& args) {
      const std::uint32_t offset = option_u32(args, "offset", 0);
      const std::uint32_t start = option_u32(args, "start", 0);
      const std::uint32_t end = option_u32(args, "end", VOICE_TO_END);
      if (!args.ok()) return usage_error(kPlay, args.error());
      if (args.positional().size() != 1) return usage_error(kPlay, "expected one FILE");
      std::vector<BYTE> map;
      if (auto text = args.value("map")) {
        std::string error;
        if (!parse_map(*text, map, error)) return usage_error(kPlay, error);
      }
      // The device is chosen through the environment, so this must come before VOICE_DOUTPUT. The
      // last argument, 1, replaces a value inherited from the shell.
      if (auto device = args.value("wave-out")) ::setenv("ORVANE_WAVE_OUT", device->c_str(), 1);
      const std::string file = args.positional()[0];
      const std::string host = host_path(file);
      if (const auto refused = check_input(file)) return *refused;
      if (const auto refused = check_offset(file, offset)) return *refused;

      orv::pcmlib::WaveDescription d;
      if (UINT failed = orv::pcmlib::describe_wave(host.c_str(), offset, d)) {
        return refuse_file(file, failed, d);
      }
      // A map given by the user decides between mono and stereo; without one the choice in the
      // file's description stands.
      const bool stereo_out = map.empty() ? d.stereo : map[0] != 0;
      // Counts the bytes sent to the device, not those read from the file. A 4-channel, 16-bit
      // file at 22050 Hz played in stereo gives 22050 * 2 * 2 = 88200, although the file holds
      // 176400 bytes per second.
      const std::uint32_t out_rate = d.samples_per_second * (stereo_out ? 2u : 1u) * (d.bits / 8u);
      const std::uint32_t frame = d.channels * (d.bits / 8u);
      // An end beyond the sound data counts as the end of the data, so the total shown matches
      // what can be played.
      const std::uint32_t stop = std::min(end, d.data_length);
      // For 44100 Hz, 16-bit stereo with 176400 bytes of data and --start 44100, this gives 132300
      // / 4 / 44100 = 0.75 s.
      g_total_seconds = frame && d.samples_per_second && stop > start
                            ? static_cast<double>(stop - start) / frame / d.samples_per_second : 0.0;

      HWND window = make_host_window();
      if (!VOICE_DOUTPUT(window, buffer_size_for(out_rate), VOICE_DEVICE_MAPPER, start, end, map.empty() ? nullptr : map.data(),
                         host.c_str(), offset, FALSE)) {
        // When playback does not start although last_failure() is 0, the fallback text blames the
        // chosen range.
        return fail_file(file, failure_text(orv::pcmlib::last_failure(), "holds no sound in that range"));
      }
      run_stream(window);
      // The window has to outlive the stream, because the device's messages are delivered to it.
      DestroyWindow(window);
      return interrupted() ? kExitInterrupted : 0;
    }};

const Command kRecord{
    "wave", "record", "FILE --rate HZ --channels N --bits B",
    "record into a new wave file, for S seconds or until Ctrl-C", {kRecordOptions},
    [](Args& args) {
      // The default -1 stands for a missing option. It fails the range test below, which is how
      // the required options are enforced.
      const long rate = args.number("rate", -1);
      const long channels = args.number("channels", -1);
      const long bits = args.number("bits", -1);
      const long seconds = args.number("seconds", 0);
      if (!args.ok()) return usage_error(kRecord, args.error());
      if (args.positional().size() != 1) return usage_error(kRecord, "expected one FILE");
      if (rate <= 0 || channels < 1 || channels > 2 || (bits != 8 && bits != 16)) {
        return usage_error(kRecord, "needs --rate HZ, --channels 1 or 2 and --bits 8 or 16");
      }
      // The upper limit also keeps the stop timer's value in range: 86400 s are 86,400,000 ms,
      // which fits a UINT.
      if (seconds < 0 || seconds > 86400) return usage_error(kRecord, "--seconds must be 0 .. 86400");
      if (auto device = args.value("wave-in")) ::setenv("ORVANE_WAVE_IN", device->c_str(), 1);
      const std::string file = args.positional()[0];
      g_total_seconds = 0;

      HWND window = make_host_window();
      const auto bytes_per_second = static_cast<std::uint32_t>(rate * channels * (bits / 8));
      if (!VOICE_DINPUT(window, buffer_size_for(bytes_per_second), VOICE_DEVICE_MAPPER, host_path(file).c_str(),
                        static_cast<DWORD>(rate), static_cast<BYTE>(channels), static_cast<BYTE>(bits), FALSE)) {
        return fail_file(file, failure_text(orv::pcmlib::last_failure(), "cannot be recorded"),
                         orv::pcmlib::recording_error());
      }
      // Set only after the recording has started, so the time spent opening the device does not
      // count.
      if (seconds > 0) SetTimer(window, kStopTimer, static_cast<UINT>(seconds * 1000), nullptr);
      run_stream(window);
      // Without --seconds no such timer exists, and KillTimer then merely reports failure.
      KillTimer(window, kStopTimer);
      DestroyWindow(window);
      // A failed write stops the recording; what reached the file still plays.
      if (const std::string lost = orv::pcmlib::recording_error(); !lost.empty()) {
        return fail(file + ": the recording stopped early: " + lost);
      }
      // Ctrl-C is a normal way to end a recording, so it gives 0 here, where kPlay returns
      // kExitInterrupted.
      return 0;
    }};

}  // namespace

// These copies must stay below the originals: within one source file, objects that need dynamic
// initialisation are set up in the order of their definitions.
const Command commands::wave_info = kInfo;
const Command commands::wave_play = kPlay;
const Command commands::wave_record = kRecord;

}  // namespace pdtool
