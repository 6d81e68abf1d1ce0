/*
 * Hooks the platform's message box and beep handlers for the object's lifetime. Both lambdas
 * capture this, so the destructor must replace them with empty handlers before the members go
 * away; the mutex guards recording, queued answers and clear().
 */
#include "support/message_box_capture.h"

#include <platform/testing/hooks.h>
#include <platform/user.h>

namespace orv::testing {

MessageBoxCapture::MessageBoxCapture() {
  testing_hooks::set_message_box_handler([this](HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    std::lock_guard lock(mutex_);
    boxes_.push_back(CapturedBox{owner, text, caption, style});
    // The box is already recorded by now, so unscripted boxes show up in boxes() too.
    if (answers_.empty()) return user::message_box_default_button(style);
    int answer = answers_.front();
    answers_.pop_front();
    return answer;
  });
  testing_hooks::set_beep_handler([this](UINT type) {
    std::lock_guard lock(mutex_);
    beeps_.push_back(type);
  });
}

MessageBoxCapture::~MessageBoxCapture() {
  testing_hooks::set_message_box_handler({});
  testing_hooks::set_beep_handler({});
}

void MessageBoxCapture::answer_next(int button_id) {
  std::lock_guard lock(mutex_);
  answers_.push_back(button_id);
}

void MessageBoxCapture::clear() {
  std::lock_guard lock(mutex_);
  boxes_.clear();
  beeps_.clear();
  answers_.clear();
}

}  // namespace orv::testing
