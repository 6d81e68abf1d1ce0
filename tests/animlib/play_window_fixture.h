// Play windows on the headless screen and the manual clock: small FLIC films whose frames all
// differ, a window that counts FN_DONE, and what the seek interface shows for a frame.
#pragma once

#include <animlib/animlib.h>
#include <gtest/gtest.h>
#include <platform/gdi.h>
#include <platform/input.h>
#include <platform/user.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "animlib/flic_writer.h"
#include "support/manual_clock.h"
#include "support/message_box_capture.h"
#include "support/screen_image.h"
#include "support/temp_dir.h"

namespace orv::testing::film {

using flic::Picture;

inline constexpr std::uint32_t kPeriodMs = 100;

// Film colours: index i is never black and differs from its neighbours; a second palette later.
inline std::vector<flic::Rgb> film_palette(int seed) {
  std::vector<flic::Rgb> colours(256);
  for (int i = 0; i < 256; ++i) {
    colours[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(40 + i), static_cast<std::uint8_t>(255 - i),
                                            static_cast<std::uint8_t>(seed + 3 * i)};
  }
  return colours;
}

// Frame k (0-based) moves a bar of colour 1 + k across a picture of gradients, so that every
// frame differs from the one before in a small rectangle (a delta chunk); frame 0 is a full
// frame with the palette, and the frame at `new_palette` (if any) brings another palette.
inline flic::File film_file(int width, int height, int frames, int new_palette = -1,
                            flic::Kind kind = flic::Kind::kFlc) {
  flic::File file;
  file.kind = kind;
  file.width = width;
  file.height = height;
  file.speed = kind == flic::Kind::kFlc ? kPeriodMs : 7;  // FLI: 7 x 100 / 7 = 100 ms as well
  Picture before = flic::blank(width, height);
  for (int k = 0; k < frames; ++k) {
    Picture after = flic::blank(width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) after.at(x, y) = static_cast<std::uint8_t>(100 + x + 10 * y);
    }
    for (int y = 0; y < height; ++y) after.at(k % width, y) = static_cast<std::uint8_t>(1 + k);
    flic::Frame frame;
    if (k == 0) {
      frame.chunks.push_back(flic::color256(film_palette(7)));
      frame.chunks.push_back(flic::byte_run(after));
    } else {
      if (k == new_palette) frame.chunks.push_back(flic::color256(film_palette(90)));
      frame.chunks.push_back(kind == flic::Kind::kFlc ? flic::delta_flc(before, after)
                                                      : flic::delta_fli(before, after));
    }
    file.frames.push_back(frame);
    before = after;
  }
  return file;
}

// Top-level windows of the tests' own class record the FN_DONE they get.
class NotifyWindow {
 public:
  NotifyWindow();
  ~NotifyWindow() { DestroyWindow(hwnd_); }
  NotifyWindow(const NotifyWindow&) = delete;
  NotifyWindow& operator=(const NotifyWindow&) = delete;
  HWND hwnd() const { return hwnd_; }
  int done() const;   // FN_DONE received
  int other() const;  // WM_USER + 1 received (a message the tests post beside ticks)

 private:
  HWND hwnd_ = nullptr;
};

class PlayWindowTest : public ManualClockTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes);

  // A main play window without caption or frame (its window is its client area) at (x, y).
  HWND main_window(int x, int y, int w, int h, DWORD options) const;
  static LRESULT open_file(HWND hwnd, const std::string& path, LONG offset = 0);
  static LRESULT open_memory(HWND hwnd, const std::vector<std::uint8_t>& film, DWORD size);
  static HWND play_window_of(HWND main);
  static LONG frame_of(HWND hwnd) { return static_cast<LONG>(SendMessage(hwnd, FM_GETFRAME, 0, 0)); }
  static bool playing(HWND hwnd) { return SendMessage(hwnd, FM_ISPLAYING, 0, 0) != 0; }
  static LONG time_of(HWND hwnd);
  // Moves the clock on in steps of 10 ms, handling everything between them: a player that is
  // never late.
  static void run_for(double ms) {
    for (double done = 0; done < ms; done += 10) {
      advance_ms(std::min(10.0, ms - done));
      input::run_until_idle();
    }
  }

  // What the seek interface shows for frame `index` of the file at `path`, film size only.
  static Image seek_frame(const std::string& path, int index);
  // The film-sized top-left part of what the play window shows.
  static Image shown(HWND play, int width, int height);

  TempDir temp_;
  MessageBoxCapture boxes_;
  std::unique_ptr<NotifyWindow> notify_;
};

}  // namespace orv::testing::film
