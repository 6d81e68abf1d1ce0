// The About box: product name and version on the panel's grey face, centred on the screen, with
// the About film playing from PDECK's resources in the frame 105.
#pragma once

#include <platform/framework.h>

namespace orv::pdeck {

class AboutDialog : public framework::TDialog {
 public:
  explicit AboutDialog(framework::TWindowsObject* parent);
  void SetupWindow() override;
  void WMDestroy(framework::TMessage& msg) override;

  // The film's area inside the frame, in pixels.
  static constexpr int kFilmWidth = 320;
  static constexpr int kFilmHeight = 160;
  static constexpr int kFilmFrameId = 105;

 private:
  HWND play_window_ = nullptr;
  HGLOBAL film_ = nullptr;  // the loaded resource, locked while the window plays it
};

}  // namespace orv::pdeck
