#include "app/about_dialog.h"

#include "resources/pdeck/resources.h"

namespace orv::pdeck {

AboutDialog::AboutDialog(framework::TWindowsObject* parent) : TDialog(parent, resources::kAboutDialog) {}

void AboutDialog::SetupWindow() {
  TDialog::SetupWindow();
  CentreWindow(HWindow);
  // The film in frame 105 waits for the film player; the box shows without it.
}

void CentreWindow(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  MoveWindow(window, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h, FALSE);
}

}  // namespace orv::pdeck
