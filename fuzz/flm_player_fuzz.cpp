// FLM films of arbitrary bytes played from memory in a headless play window on the manual clock:
// every command, picture and effect the bytes ask for, keys pressed on the way, and the end.
#include <animlib/animlib.h>
#include <platform/clock.h>
#include <platform/input.h>
#include <platform/user.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kTimerEvents = 80;
constexpr int kKeyEvery = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    ::setenv("ORVANE_DISPLAY", "headless", 1);
    orv::clock::use_manual(orv::clock::AutoAdvance::never);
    return true;
  }();
  (void)ready;
  // The bytes follow the signature, so that each input reaches the interpreter.
  std::vector<std::uint8_t> film = {'Z', '&', 'Q', 'F', 'L', 'M'};
  film.insert(film.end(), data, data + size);
  HWND window = FLM_INITWINDOW(nullptr, nullptr, nullptr, 0, 0, 320, 200, WS_OVERLAPPEDWINDOW,
                               static_cast<LONG>(FO_NOCAPTION | FO_LOOP));
  TFilmSource source{film.data(), 0, static_cast<DWORD>(film.size())};
  if (SendMessage(window, FM_OPEN, 1, reinterpret_cast<LPARAM>(&source)) != 0) {
    HWND play = GetWindow(window, GW_CHILD);
    SendMessage(window, FM_PLAY, 0, 0);
    orv::input::run_until_idle();
    for (int i = 0; i < kTimerEvents; ++i) {
      // A film that waits for a key has no timer running: the key is what moves it on.
      if (orv::clock::next_due() < 0 || i % kKeyEvery == kKeyEvery - 1) {
        SendMessage(play, WM_KEYDOWN, i % 2 == 0 ? 'A' : VK_SPACE, 1);
      } else {
        orv::clock::run_next_event();
      }
      orv::input::run_until_idle();
    }
    SendMessage(window, FM_SEEK, 0, 0);
  }
  DestroyWindow(window);
  orv::input::run_until_idle();
  return 0;
}
