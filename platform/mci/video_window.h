// The pop-up window a video plays in, titled with its file name. Pictures come from any thread:
// the latest is kept and the window, on its own thread, draws it when the posted message arrives.
#pragma once

#include <platform/user.h>

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace orv::mci {

class VideoWindow {
 public:
  // The window's extra bytes hold, at this index, the pictures it has been handed so far.
  static constexpr int kPicturesShown = static_cast<int>(sizeof(LONG_PTR));
  static constexpr const char* kClassName = "Orv_MciVideo";

  VideoWindow(const std::string& title, int width, int height);
  ~VideoWindow();
  VideoWindow(const VideoWindow&) = delete;
  VideoWindow& operator=(const VideoWindow&) = delete;

  HWND handle() const { return window_; }
  // Shows the window without taking the focus; on the window's thread.
  void show();
  // Takes a picture of width * height pixels (0x00RRGGBB, rows top down) to draw next.
  void present(std::span<const std::uint32_t> pixels);

 private:
  static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void take_picture();
  void paint();

  int width_;
  int height_;
  HWND window_ = nullptr;
  std::mutex mutex_;
  std::vector<std::uint32_t> pending_;  // under mutex_
  bool fresh_ = false;                  // under mutex_: pending_ holds a picture not yet taken
  std::vector<std::uint32_t> shown_;    // the window's thread only
};

}  // namespace orv::mci
