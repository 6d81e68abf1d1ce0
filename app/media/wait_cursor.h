// The wait cursor for the length of a scope; the cursor it replaced comes back at its end.
#pragma once

#include <platform/user_gui.h>

namespace orv::pdeck::media {

class WaitCursor {
 public:
  WaitCursor() : previous_(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { restore(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

  // Early, before a message box.
  void restore() {
    if (!restored_) SetCursor(previous_);
    restored_ = true;
  }

 private:
  HCURSOR previous_;
  bool restored_ = false;
};

}  // namespace orv::pdeck::media
