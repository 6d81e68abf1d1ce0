// Records every message box (owner, text, caption, style) and every beep while alive, and answers
// the boxes from a script: queued answers first, then each box's default button. Boxes may come
// from any thread; read boxes() and beeps() once those threads are done.
#pragma once

#include <platform/types.h>

#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace orv::testing {

struct CapturedBox {
  HWND owner = nullptr;
  std::string text;
  std::string caption;
  UINT style = 0;
};

class MessageBoxCapture {
 public:
  MessageBoxCapture();
  ~MessageBoxCapture();
  MessageBoxCapture(const MessageBoxCapture&) = delete;
  MessageBoxCapture& operator=(const MessageBoxCapture&) = delete;

  // Queue the button id the next unanswered box returns.
  void answer_next(int button_id);
  const std::vector<CapturedBox>& boxes() const { return boxes_; }
  const std::vector<UINT>& beeps() const { return beeps_; }
  void clear();

 private:
  std::vector<CapturedBox> boxes_;
  std::vector<UINT> beeps_;
  std::deque<int> answers_;
  std::mutex mutex_;
};

}  // namespace orv::testing
