// PDECK's main window with drive C: on a temporary folder (the Windows directory is C:\WINDOWS)
// and D: on another, and a fixture folder C:\MUSIC with songs, waves, a program and folders.
#pragma once

#include <platform/controls.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/dialogs/dos_text.h"
#include "app/dialogs/markup_item.h"
#include "pdeck_fixture.h"

namespace orv::pdeck::testing {

class DialogsFixture : public PdeckTest {
 protected:
  DialogsFixture()
      : drives_("ORVANE_DRIVES", "C=" + temp_.path() + ",D=" + temp_.make_dir("d")) {
    for (const char* f : {"music/song1.mid", "music/SONG9.MID", "music/song10.mid", "music/a.wav", "music/readme",
                          "music/list.pgm", "music/longname.mid", "d/other.mid"}) {
      temp_.write(f, "x");
    }
    for (const char* dir : {"music/jazz", "music/rock", "music/.cache", "music/jazz/live"}) temp_.make_dir(dir);
  }

  // The strings and labels of a list (101, 102) or combo (103, 105) of `dialog`.
  static std::vector<std::string> items(HWND dialog, int id, bool labels = false) {
    const HWND c = GetDlgItem(dialog, id);
    const bool combo = id == 103 || id == 105 || id == 115;
    const auto n = SendMessage(c, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
    std::vector<std::string> out;
    for (LRESULT i = 0; i < n; ++i) {
      if (labels) {
        out.push_back(dialogs::LabelOf(static_cast<ULONG_PTR>(
            SendMessage(c, combo ? CB_GETITEMDATA : LB_GETITEMDATA, static_cast<WPARAM>(i), 0))));
      } else {
        char text[256] = {};
        SendMessage(c, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        out.push_back(text);
      }
    }
    return out;
  }
  static LRESULT selection(HWND dialog, int id) {
    const bool combo = id == 103 || id == 105 || id == 115;
    return SendDlgItemMessage(dialog, id, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
  }
  static std::string text_of(HWND dialog, int id) {
    char text[256] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
  }
  // A notification from control `id` as the control sends it.
  static void notify(HWND dialog, int id, WORD code) {
    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), MAKE_CONTROL_LPARAM(GetDlgItem(dialog, id), code));
    run();
  }
  // OK with the focus on control `id` (0: the file-name field), as Enter there does.
  static void ok_from(HWND dialog, int id) {
    SetFocus(GetDlgItem(dialog, id));
    SendMessage(dialog, WM_COMMAND, IDOK, 0);
    run();
  }
  bool exists(const std::string& relative) const { return std::filesystem::exists(temp_.at(relative)); }

  orv::testing::ScopedEnv drives_;
};

}  // namespace orv::pdeck::testing
