// The About box: product name and version on the panel's grey face, centred on the screen.
#pragma once

#include <platform/framework.h>

namespace orv::pdeck {

class AboutDialog : public framework::TDialog {
 public:
  explicit AboutDialog(framework::TWindowsObject* parent);
  void SetupWindow() override;
};

}  // namespace orv::pdeck
