#include "app/about_dialog.h"

#include "app/ui/help_dialog.h"
#include "resources/pdeck/resources.h"

namespace orv::pdeck {

AboutDialog::AboutDialog(framework::TWindowsObject* parent) : TDialog(parent, resources::kAboutDialog) {}

void AboutDialog::SetupWindow() {
  TDialog::SetupWindow();
  ui::CentreWindow(HWindow);
  // The film in frame 105 waits for the film player; the box shows without it.
}

}  // namespace orv::pdeck
