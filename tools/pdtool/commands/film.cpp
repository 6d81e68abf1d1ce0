// pdtool film play|frames|info: films in ANIMLIB's own play windows, on the display or headless.
#include <animlib/animlib.h>
#include <base/byte_reader.h>
#include <platform/clock.h>
#include <platform/gdi_surface.h>
#include <platform/input.h>
#include <platform/user.h>
#include <seqlib/playback.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "frame_writer.h"
#include "interrupt.h"
#include "io.h"
#include "notify_window.h"

namespace pdtool {

namespace {

// Shows films through ANIMLIB windows in three ways: interactively, as a headless run that samples
// the screen into numbered image files, and as a headless open that only prints the film's facts.
// Each creates a window with FLM_INITWINDOW and loads the film through open_film, which destroys
// that window on failure. The interactive run sits in a message loop that notify_proc and
// closing_proc end, while the frame run moves a manual clock itself through play_until. The
// headless runs set ORVANE_DISPLAY before they create a window.
constexpr long kAllOptions = 0x03FF;
constexpr long kDefaultOptions = FO_FITWINDOW;
// The old default position and size for FLM_INITWINDOW (CW_USEDEFAULT in 16 bits).
constexpr std::int16_t kDefaultPlace = INT16_MIN;
constexpr UINT kPollTimer = 1;
constexpr UINT kPollMs = 100;
constexpr const char* kNotifyClass = "Pdtool_FilmNotify";
constexpr std::size_t kHeaderBytes = 128;
constexpr unsigned kFliMagic = 0xAF11;
constexpr unsigned kFlcMagic = 0xAF12;

constexpr Option kOptionsOption{"options", "N",
                                "the film options: 1 fit the window to the film, 2 stretch, 4 zoom by 2, 8 loop, "
                                "16 songs, 64 samples, 128 keep the aspect when stretching, 256 maximised, 512 no "
                                "caption (add them up; default 1)"};
constexpr Option kOffsetOption{"offset", "BYTES", "where the film starts inside FILE (default 0)"};

constexpr Option kPlayOptions[] = {kOptionsOption, kOffsetOption};
constexpr Option kInfoOptions[] = {kOffsetOption};
constexpr Option kFramesOptions[] = {
    {"step", "MS", "write a frame every MS milliseconds of film time"},
    {"until", "MS", "the film time of the last frame written"},
    kOptionsOption,
    kOffsetOption,
    {"key", "MS:CODE", "press the key with virtual-key code CODE at film time MS (may be given several times)"},
};

// What pdtool reads of a film itself: its kind and size, from the first 128 bytes.
struct FilmHead {
  std::string kind;  // "FLI", "FLC", "FLM" or "" (none of them)
  unsigned width = 0;
  unsigned height = 0;
};

// Every path returns a FilmHead, so callers look at its width and kind and not just at the
// optional. For a short or unreadable file the missing fields read as 0 and an unknown kind stays
// empty.
std::optional<FilmHead> read_head(const std::string& path, long offset) {
  std::array<std::uint8_t, kHeaderBytes> bytes{};
  std::ifstream in(path, std::ios::binary);
  in.seekg(offset);
  in.read(reinterpret_cast<char*>(bytes.data()), bytes.size());
  // gcount is what was really read, so the zero filling of the array is not taken for header bytes
  // when the film is shorter than 128 bytes.
  const orv::base::Bytes got(bytes.data(), static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  FilmHead head;
  const unsigned magic = orv::base::le16_at(got, 4).value_or(0);
  if (magic == kFliMagic || magic == kFlcMagic) {
    head.kind = magic == kFliMagic ? "FLI" : "FLC";
    head.width = orv::base::le16_at(got, 8).value_or(0);
    head.height = orv::base::le16_at(got, 10).value_or(0);
  } else if (got.size() >= 6 && std::string(reinterpret_cast<const char*>(got.data()), 6) == "Z&QFLM") {
    // No size is read for this kind. The width of 0 tells run_frames and run_info to use the
    // library's figures instead.
    head.kind = "FLM";
  }
  return head;
}

// FN_DONE ends the message loop; the poll timer lets Ctrl-C end it as well.
LRESULT CALLBACK notify_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == FN_DONE) PostQuitMessage(0);
  if (message == WM_TIMER && interrupted()) PostQuitMessage(0);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// The main play window's end ends the loop.
WNDPROC g_library_proc = nullptr;

LRESULT CALLBACK closing_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  // Messages go on to the procedure that was replaced, WM_DESTROY included, so the library still
  // sees the end of its own window.
  return CallWindowProc(g_library_proc, hwnd, message, wParam, lParam);
}

// The film opened in `window`; on failure the window is gone and the library's reason printed.
std::optional<int> open_film(HWND window, const std::string& file, long offset) {
  // source holds only a pointer into path, so path has to live until SendMessage returns.
  const std::string path = std::filesystem::absolute(file).string();
  TFilmSource source{path.c_str(), static_cast<LONG>(offset), 0};
  // A nonzero reply means the film is open and gives an empty optional. A filled one holds the
  // exit code the caller must return at once, without touching the window again.
  if (SendMessage(window, FM_OPEN, 0, reinterpret_cast<LPARAM>(&source)) != 0) return std::nullopt;
  DestroyWindow(window);
  return fail_file(file, "not a film ANIMLIB can play");
}

// SEQLIB is open while a film with songs plays, as PDECK has it: no input, the mapper for MIDI
// and wave output, a 10 ms timer.
class SongScope {
 public:
  // The && skips MIDI_INIT when neither option bit is set. open_ becomes true only if the call
  // also succeeded, so MIDI_DONE is called just for an init that worked; a failed one is not
  // reported and the film goes on.
  explicit SongScope(DWORD options) : open_((options & (FO_MUSIC | 0x0020)) != 0 && MIDI_INIT(-2, -1, -1, 10, 10)) {}
  ~SongScope() {
    if (open_) MIDI_DONE();
  }
  SongScope(const SongScope&) = delete;
  SongScope& operator=(const SongScope&) = delete;

 private:
  bool open_;
};

struct Common {
  DWORD options = kDefaultOptions;
  long offset = 0;
};

// with_options is false for run_info, whose option table has no --options. An empty result means
// that args holds an error for the caller to print.
std::optional<Common> common_options(Args& args, bool with_options) {
  Common common;
  // The range 0 to 1023 admits any mix of the ten low bits, among them 32, which SongScope tests
  // as 0x0020.
  if (with_options) common.options = static_cast<DWORD>(args.number("options", kDefaultOptions, 0, kAllOptions));
  // The upper bound is the largest signed 32-bit value, so the cast to LONG in open_film keeps the
  // offset intact.
  common.offset = args.number("offset", 0, 0, 2147483647L);
  if (!args.ok()) return std::nullopt;
  return common;
}

int run_play(Args& args) {
  const auto common = common_options(args, true);
  if (!common) return usage_error(args, args.error());
  if (args.positional().size() != 1) return usage_error(args, "expected one film FILE");
  const std::string& file = args.positional()[0];
  if (const auto refused = check_input(file)) return *refused;

  // Lives until the function returns, so SEQLIB is still open when the play window is destroyed.
  const SongScope songs(common->options);
  HWND notify = make_notify_window(kNotifyClass, &notify_proc);
  HWND window = FLM_INITWINDOW(nullptr, nullptr, notify, kDefaultPlace, kDefaultPlace, 640, 480, WS_OVERLAPPEDWINDOW,
                               static_cast<LONG>(common->options));
  if (window == nullptr) return fail("cannot create the play window");
  if (const auto failed = open_film(window, file, common->offset)) return *failed;
  // SetWindowLong returns the old procedure, which closing_proc needs for forwarding. This comes
  // after open_film, so the DestroyWindow of a failed open does not run through closing_proc.
  g_library_proc =
      reinterpret_cast<WNDPROC>(SetWindowLong(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&closing_proc)));
  InterruptScope interrupt_scope;
  SetTimer(notify, kPollTimer, kPollMs, nullptr);
  SetFocus(window);
  // Posted and not sent, so playing starts from inside the loop below.
  PostMessage(window, FM_PLAY, 0, 0);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    // Space and Escape are caught before dispatch, whichever window they are addressed to, and the
    // continue keeps them from the library.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_SPACE) {
      // The inner message asks whether the film is playing, and the outer one sends the opposite
      // command.
      SendMessage(window, SendMessage(window, FM_ISPLAYING, 0, 0) != 0 ? FM_STOP : FM_PLAY, 0, 0);
      continue;
    }
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
      // The loop does not end here but through closing_proc, whose WM_QUIT makes the next
      // GetMessage return 0.
      DestroyWindow(window);
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // After FN_DONE or Ctrl-C the window still exists; after Escape or a close by the user it is
  // already gone.
  if (IsWindow(window)) DestroyWindow(window);
  DestroyWindow(notify);
  return interrupted() ? kExitInterrupted : kExitSuccess;
}

struct KeyPress {
  long at_ms = 0;
  int code = 0;
};

std::optional<std::vector<KeyPress>> parse_keys(const std::vector<std::string>& texts) {
  std::vector<KeyPress> keys;
  for (const std::string& text : texts) {
    long at = 0;
    int code = 0;
    char end = 0;
    // The extra %c catches trailing text: "500:32" converts two items and passes, "500:32x"
    // converts three and "500" one, so both are refused.
    if (std::sscanf(text.c_str(), "%ld:%d%c", &at, &code, &end) != 2 || at < 0 || code < 1 || code > 254) {
      return std::nullopt;
    }
    keys.push_back({at, code});
  }
  // run_frames walks the list with a single index and needs it in order of time. The stable sort
  // keeps keys with the same time in the order they were given.
  std::stable_sort(keys.begin(), keys.end(), [](const KeyPress& a, const KeyPress& b) { return a.at_ms < b.at_ms; });
  return keys;
}

// Everything due up to `ms` happens, each timer event followed by what it set off, so that the
// player is never late.
void play_until(long ms) {
  // The clock counts microseconds, so 40 ms becomes 40000.
  const orv::clock::Micros until = static_cast<orv::clock::Micros>(ms) * 1000;
  orv::input::run_until_idle();
  // next_due is asked again each round, because an event or the work after it may schedule another
  // that is still due in time. A negative value means that nothing is waiting.
  while (orv::clock::next_due() >= 0 && orv::clock::next_due() <= until) {
    orv::clock::run_next_event();
    orv::input::run_until_idle();
  }
  // Covers the rest of the way when the last event was due before the target, so the clock stands
  // exactly at the requested time.
  orv::clock::advance_to(until);
  orv::input::run_until_idle();
}

int run_frames(Args& args) {
  const auto common = common_options(args, true);
  const long step = args.number("step", 0, 1, 2147483647L);
  const long until = args.number("until", -1, 0, 2147483647L);
  if (!common) return usage_error(args, args.error());
  // Presence is checked because an absent --step leaves step at 0, and k * step would then never
  // pass until.
  if (!args.value("step") || !args.value("until")) return usage_error(args, "--step and --until are needed");
  const auto keys = parse_keys(args.values("key"));
  if (!keys) return usage_error(args, "--key takes MS:CODE, a film time and a virtual-key code 1..254");
  if (args.positional().size() != 2) return usage_error(args, "expected FILE and PATTERN");
  const std::string& file = args.positional()[0];
  const std::string& pattern = args.positional()[1];
  const auto format = frame_format_of(pattern);
  if (!format || *format == FrameFormat::stream) return usage_error(args, "PATTERN must end in .png or .ppm");
  if (!valid_frame_pattern(pattern))
    return usage_error(args, "PATTERN needs exactly one integer conversion such as %03d");
  if (const auto refused = check_input(file)) return *refused;
  const auto head = read_head(file, common->offset);

  // Headless, on a clock that only this loop moves. The frame is shown unscaled at the top-left
  // corner of a pop-up fitted to it, so the screen holds the frame buffer through the palette.
  ::setenv("ORVANE_DISPLAY", "headless", 1);
  orv::clock::use_manual(orv::clock::AutoAdvance::never);
  // The bits that scale or enlarge the picture are cleared and the two needed ones set, while the
  // others pass through. With --options 10 (stretch and loop) the film runs with 8 + 1 + 512 =
  // 521.
  const DWORD shown =
      (common->options & ~(FO_STRETCH | FO_ZOOM2 | FO_ASPECT | FO_MAXIMIZE)) | FO_FITWINDOW | FO_NOCAPTION;
  const SongScope songs(shown);
  HWND notify = make_notify_window(kNotifyClass, &notify_proc);
  HWND window = FLM_INITWINDOW(nullptr, nullptr, notify, 0, 0, 64, 64, WS_OVERLAPPEDWINDOW, static_cast<LONG>(shown));
  if (window == nullptr) return fail("cannot create the play window");
  if (const auto failed = open_film(window, file, common->offset)) return *failed;
  TFilmInfo info{};
  SendMessage(window, FM_GETINFO, 0, reinterpret_cast<LPARAM>(&info));
  // A width from a FLI or FLC header goes before the library's; the height is the library's in
  // each case.
  const int width = head && head->width != 0 ? static_cast<int>(head->width) : info.Width;
  const int height = info.Height;
  // Grows the screen where the film is larger and leaves it alone otherwise, so that the pixels
  // read below lie on it.
  orv::gdi::set_screen_size(std::max<int>(info.Width, orv::gdi::screen().width()),
                            std::max(height, orv::gdi::screen().height()));
  // The first child window receives the simulated keys, and its origin tells where on the screen
  // the frame starts.
  HWND play = GetWindow(window, GW_CHILD);

  FrameWriter writer(static_cast<std::size_t>(width), static_cast<std::size_t>(height), *format);
  InterruptScope interrupt_scope;
  SendMessage(window, FM_PLAY, 0, 0);
  std::size_t next_key = 0;
  // The last time is included when it is a multiple of the step: a step of 40 with until 80 writes
  // frames 0, 1 and 2, and until 100 writes the same three.
  for (long k = 0; k * step <= until && !interrupted(); ++k) {
    const long at = k * step;
    // Keys due by this frame are pressed first, each at its own film time, so the frame shows
    // their effect. With a step of 100, a key at 250 falls between frames 2 and 3.
    for (; next_key < keys->size() && (*keys)[next_key].at_ms <= at; ++next_key) {
      const KeyPress& key = (*keys)[next_key];
      play_until(key.at_ms);
      SendMessage(play, WM_KEYDOWN, static_cast<WPARAM>(key.code), 1);
      // The two top bits of lParam mark a key that was down and is now released, as Windows sends
      // it with WM_KEYUP; the 1 is the repeat count.
      SendMessage(play, WM_KEYUP, static_cast<WPARAM>(key.code), static_cast<LPARAM>(0xC0000001u));
    }
    play_until(at);
    POINT origin{0, 0};
    // Worked out anew for each frame, so the pixels are taken from where the window stands at that
    // moment.
    ClientToScreen(play, &origin);
    const orv::gdi::Surface& screen = orv::gdi::screen();
    const bool written = writer.write(frame_path(pattern, k), [&](std::size_t y, std::uint8_t* out) {
      for (int x = 0; x < width; ++x) {
        // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so 0x00FF8000 is written
        // as the bytes 255, 128, 0.
        const std::uint32_t p = screen.at(origin.x + x, origin.y + static_cast<int>(y));
        out[3 * x] = static_cast<std::uint8_t>(p >> 16);
        out[3 * x + 1] = static_cast<std::uint8_t>(p >> 8);
        out[3 * x + 2] = static_cast<std::uint8_t>(p);
      }
    });
    if (!written) return kExitFailure;
  }
  DestroyWindow(window);
  DestroyWindow(notify);
  return interrupted() ? kExitInterrupted : kExitSuccess;
}

int run_info(Args& args) {
  const auto common = common_options(args, false);
  if (!common) return usage_error(args, args.error());
  if (args.positional().size() != 1) return usage_error(args, "expected one film FILE");
  const std::string& file = args.positional()[0];
  if (const auto refused = check_input(file)) return *refused;
  const auto head = read_head(file, common->offset);
  ::setenv("ORVANE_DISPLAY", "headless", 1);
  // No notify window is passed, since nothing is played and no message loop runs here.
  HWND window = FLM_INITWINDOW(nullptr, nullptr, nullptr, 0, 0, 64, 64, WS_OVERLAPPEDWINDOW, FO_NOCAPTION);
  if (window == nullptr) return fail("cannot create the play window");
  if (const auto failed = open_film(window, file, common->offset)) return *failed;
  TFilmInfo info{};
  SendMessage(window, FM_GETINFO, 0, reinterpret_cast<LPARAM>(&info));
  DestroyWindow(window);
  // The header comes first because it tells FLI from FLC; the fallback on info.Kind can only say
  // FLM or FLIC.
  std::printf("kind: %s\n", head && !head->kind.empty() ? head->kind.c_str() : (info.Kind == 2 ? "FLM" : "FLIC"));
  if (head && head->width != 0) {
    std::printf("size: %u x %u\n", head->width, head->height);
  } else {
    std::printf("size: %u x %u\n", static_cast<unsigned>(info.Width), static_cast<unsigned>(info.Height));
  }
  // Returns before the division below, which needs a real frame count.
  if (info.Frames == -1) {
    std::printf("frames: unknown (a script)\n");
    return kExitSuccess;
  }
  // The period is rounded down to whole milliseconds: 7000 ms over 100 frames gives 70. A film of
  // 0 frames gets 0 without dividing.
  const unsigned period = info.Frames > 0 ? static_cast<unsigned>(info.Length / static_cast<DWORD>(info.Frames)) : 0;
  if (period == 0) {
    std::printf("frame period: 0 ms (played every 10 ms)\n");
  } else {
    std::printf("frame period: %u ms\n", period);
  }
  std::printf("frames: %ld\nlength: %lu ms\n", static_cast<long>(info.Frames), static_cast<unsigned long>(info.Length));
  return kExitSuccess;
}

}  // namespace

const Command commands::film_play{
    "film",
    "play",
    "FILE",
    "play a film in ANIMLIB's main play window until it ends or the window closes (Space pauses, Escape closes)",
    {kPlayOptions},
    &run_play};

const Command commands::film_frames{
    "film",
    "frames",
    "FILE PATTERN",
    "play a film headless on the manual clock and write its frame every --step ms of film time up to --until, to "
    "PATTERN: a .png or .ppm name with one %d for the number",
    {kFramesOptions},
    &run_frames};

const Command commands::film_info{
    "film", "info", "FILE", "show a film's kind, size, frame period and frame count", {kInfoOptions}, &run_info};

}  // namespace pdtool
