/*
 * Plays a film from the program's own resources inside a dialog box. SetupWindow creates a play
 * window over the frame control, locks the film in memory and passes its address to that window;
 * WMDestroy releases both. Either member may still be null when setup returned early, so WMDestroy
 * tests each one before it releases it.
 */
#include "app/about_dialog.h"

#include <animlib/animlib.h>
#include <platform/resource_data.h>

#include "app/ui/help_dialog.h"
#include "resources/pdeck/resources.h"

namespace orv::pdeck {

AboutDialog::AboutDialog(framework::TWindowsObject* parent) : TDialog(parent, resources::kAboutDialog) {}

void AboutDialog::SetupWindow() {
  TDialog::SetupWindow();
  ui::CentreWindow(HWindow);
  // The film's area is centred in the frame, in the dialog's client coordinates.
  RECT frame{};
  GetWindowRect(GetDlgItem(HWindow, kFilmFrameId), &frame);
  // A frame from 100 to 500 across has its centre at 300, and the window then starts kFilmWidth /
  // 2 = 160 pixels to the left of it.
  POINT centre{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
  ScreenToClient(HWindow, &centre);
  play_window_ = FLM_INITWINDOW(GetInstance(), HWindow, HWindow, static_cast<std::int16_t>(centre.x - kFilmWidth / 2),
                                static_cast<std::int16_t>(centre.y - kFilmHeight / 2), kFilmWidth, kFilmHeight,
                                WS_CHILD | WS_VISIBLE, FO_MUSIC | FO_SAMPLES);
  if (!play_window_) return;
  // Without the film resource the box shows without a film.
  const HRSRC resource = FindResource(GetInstance(), MAKEINTRESOURCE(resources::kAboutFilmNumber), resources::kAboutFilmType);
  film_ = resource ? LoadResource(GetInstance(), resource) : nullptr;
  const void* bytes = film_ ? LockResource(film_) : nullptr;
  if (!bytes) return;
  TFilmSource source{bytes, 0, SizeofResource(GetInstance(), resource)};
  if (SendMessage(play_window_, FM_OPEN, 1, reinterpret_cast<LPARAM>(&source)) != 0) {
    PostMessage(play_window_, FM_PLAY, 0, 0);
  }
}

void AboutDialog::WMDestroy(framework::TMessage& msg) {
  // The play window goes first, because it was given a pointer into the film memory that is
  // unlocked and freed below.
  if (play_window_) DestroyWindow(play_window_);
  play_window_ = nullptr;
  if (film_) {
    UnlockResource(film_);
    FreeResource(film_);
    film_ = nullptr;
  }
  TDialog::WMDestroy(msg);
}

}  // namespace orv::pdeck
