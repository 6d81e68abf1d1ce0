/*
 * Supports the play window tests with a window that counts notifications, helpers that send films
 * to players, and two ways of getting a picture to compare. SetUp creates the notify window first,
 * because main_window passes its handle to each player it makes. Tests then open films through
 * messages and compare shown, which reads the screen, with seek_frame, which decodes the same file
 * without a window. The counts are globals shared by every NotifyWindow, since the window
 * procedure has no object to reach.
 */
#include "play_window_fixture.h"

#include <platform/gdi_types.h>
#include <platform/global_memory.h>
#include <platform/kernel.h>

#include <fstream>

namespace orv::testing::film {

namespace {

constexpr const char* kNotifyClass = "FilmTestNotify";
int g_done = 0;
int g_other = 0;

LRESULT CALLBACK notify_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == FN_DONE) ++g_done;
  if (message == WM_USER + 1) ++g_other;
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

NotifyWindow::NotifyWindow() {
  WNDCLASS existing{};
  // The class outlives the windows, so a later NotifyWindow finds it registered and goes straight
  // to creating its window.
  if (!GetClassInfo(nullptr, kNotifyClass, &existing)) {
    WNDCLASS wc{};
    wc.lpfnWndProc = &notify_proc;
    wc.lpszClassName = kNotifyClass;
    RegisterClass(&wc);
  }
  // A new window starts both counts at zero, even while an older one still exists.
  g_done = 0;
  g_other = 0;
  hwnd_ = CreateWindow(kNotifyClass, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
}

int NotifyWindow::done() const { return g_done; }
int NotifyWindow::other() const { return g_other; }

void PlayWindowTest::SetUp() {
  ManualClockTest::SetUp();
  notify_ = std::make_unique<NotifyWindow>();
  input::run_until_idle();
}

void PlayWindowTest::TearDown() {
  // The windows a test leaves are destroyed, so that their players and timers go.
  std::vector<HWND> left;
  // Handles are only gathered here and destroyed afterwards, so the window list does not change
  // while it is walked.
  EnumWindows(
      [](HWND hwnd, LPARAM found) {
        char name[32] = {};
        GetClassName(hwnd, name, sizeof name);
        if (std::string(name) == "Orv_MainPlayWindow") reinterpret_cast<std::vector<HWND>*>(found)->push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&left));
  for (HWND hwnd : left) DestroyWindow(hwnd);
  notify_.reset();
  ManualClockTest::TearDown();
}

std::string PlayWindowTest::write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const std::string path = temp_.at(name);
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // a player opens the path.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

HWND PlayWindowTest::main_window(int x, int y, int w, int h, DWORD options) const {
  return FLM_INITWINDOW(nullptr, nullptr, notify_->hwnd(), static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                        static_cast<std::int16_t>(w), static_cast<std::int16_t>(h), WS_OVERLAPPEDWINDOW,
                        static_cast<LONG>(options | FO_NOCAPTION));
}

LRESULT PlayWindowTest::open_file(HWND hwnd, const std::string& path, LONG offset) {
  TFilmSource source{path.c_str(), offset, 0};
  return SendMessage(hwnd, FM_OPEN, 0, reinterpret_cast<LPARAM>(&source));
}

LRESULT PlayWindowTest::open_memory(HWND hwnd, const std::vector<std::uint8_t>& film, DWORD size) {
  // wParam 1 marks a memory source, 0 a file. A size below film.size() presents a film cut short.
  TFilmSource source{film.data(), 0, size};
  return SendMessage(hwnd, FM_OPEN, 1, reinterpret_cast<LPARAM>(&source));
}

HWND PlayWindowTest::play_window_of(HWND main) { return GetWindow(main, GW_CHILD); }

LONG PlayWindowTest::time_of(HWND hwnd) {
  // Stays -1 if nobody fills it in, which tells no answer from 0 ms.
  LONG ms = -1;
  SendMessage(hwnd, FM_GETTIME, 0, reinterpret_cast<LPARAM>(&ms));
  return ms;
}

Image PlayWindowTest::seek_frame(const std::string& path, int index) {
  TFlicRecord record{};
  Image picture;
  // The index is 0-based, while frame_of counts from 1: index 4 matches frame 5.
  if (FLM_OPENFLIC(path.c_str(), &record) == 0 || FLM_SEEKFLIC(&record, index) == 0) {
    ADD_FAILURE() << "the seek interface cannot show frame " << index;
    return picture;
  }
  const BITMAPINFOHEADER& header = record.Info->bmiHeader;
  picture = Image(header.biWidth, header.biHeight);
  const auto* pixels = static_cast<const std::uint8_t*>(GlobalLock(record.Pixels));
  for (int y = 0; y < picture.height; ++y) {
    // Rows are stored bottom-up: with height 4, y = 0 reads from 3 * Stride.
    const std::uint8_t* row = pixels + static_cast<std::size_t>(picture.height - 1 - y) * record.Stride;
    for (int x = 0; x < picture.width; ++x) {
      const RGBQUAD& c = record.Info->bmiColors[row[x]];
      picture.at(x, y) = gdi::xrgb(c.rgbRed, c.rgbGreen, c.rgbBlue);
    }
  }
  GlobalUnlock(record.Pixels);
  FLM_CLOSEFLIC(&record);
  return picture;
}

Image PlayWindowTest::shown(HWND play, int width, int height) {
  const Image client = client_image(play);
  Image part(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Pixels beyond the client area get a marker value instead of an out-of-range read.
      part.at(x, y) = x < client.width && y < client.height ? client.at(x, y) : 0xDEAD;
    }
  }
  return part;
}

}  // namespace orv::testing::film
