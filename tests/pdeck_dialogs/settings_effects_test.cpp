// What each settings dialog's OK does to the settings and to the open medium.
#include <gtest/gtest.h>

#include "app/dialogs/settings_dialogs.h"
#include "app/kinds.h"

namespace orv::pdeck {
namespace {

using dialogs::MediumAction;

// Runs one table of single-field changes through ApplyDesktop. Each row gives the kind of the open
// medium, the action to expect and whether the window must be fitted again. The same change can
// give reopen for one kind and none for another, so rows come in contrasting pairs.
TEST(SettingsEffects, TheDesktopDialogReopensOnlyAMediumItsChangeConcerns) {
  struct Case {
    const char* what;
    dialogs::DesktopData change;
    int kind;
    MediumAction action;
    bool fit;
  };
  const Settings base;
  // Filled by position, so the order here must follow the fields of DesktopData.
  const dialogs::DesktopData same{base.autosave, base.caption, base.song_text, base.film_engine, base.song_engine};
  // Edits a copy of the unchanged data, so a row differs from the defaults in the one field its
  // lambda sets.
  auto with = [&](auto edit) {
    dialogs::DesktopData d = same;
    edit(d);
    return d;
  };
  const Case cases[] = {
      {"nothing changed", same, KindSongMidi, MediumAction::none, false},
      {"caption", with([](auto& d) { d.caption = false; }), KindSongMidi, MediumAction::none, true},
      {"song text with a song", with([](auto& d) { d.song_text = false; }), KindSongMidi, MediumAction::reopen, false},
      {"song text with a CD", with([](auto& d) { d.song_text = false; }), MCI_DEVTYPE_CD_AUDIO, MediumAction::none, false},
      {"song engine with a song", with([](auto& d) { d.song_engine = 2; }), KindSongWavetable, MediumAction::reopen, false},
      {"song engine with the MCI sequencer", with([](auto& d) { d.song_engine = 0; }), MCI_DEVTYPE_SEQUENCER,
       MediumAction::none, false},
      {"song engine back from the MCI sequencer", with([](auto& d) { d.song_engine = 1; }), MCI_DEVTYPE_SEQUENCER,
       MediumAction::reopen, false},
      {"film engine with a film", with([](auto& d) { d.film_engine = 1; }), KindFilm, MediumAction::reopen, false},
      {"film engine with a picture", with([](auto& d) { d.film_engine = 1; }), KindPicture, MediumAction::none, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // ApplyDesktop writes into the settings, so each row starts from fresh defaults; fit starts
    // false so that a true can only come from the call.
    Settings s;
    bool fit = false;
    EXPECT_EQ(dialogs::ApplyDesktop(s, c.change, c.kind, true, fit), c.action);
    EXPECT_EQ(fit, c.fit);
    // The new values must be stored even in rows where the medium stays open as it is.
    EXPECT_EQ(s.song_engine, c.change.song_engine);
    EXPECT_EQ(s.film_engine, c.change.film_engine);
    EXPECT_EQ(s.song_text, c.change.song_text);
    EXPECT_EQ(s.caption, c.change.caption);
  }
}

TEST(SettingsEffects, FilmAndPictureOptionsReopenTheirOwnKindOnly) {
  // One Settings object runs through all the calls, so their order matters: each compares with
  // what the previous one stored.
  Settings s;
  EXPECT_EQ(dialogs::ApplyFilmOptions(s, s.film_options, KindFilm), MediumAction::none);
  EXPECT_EQ(dialogs::ApplyFilmOptions(s, 0, KindPicture), MediumAction::none);
  EXPECT_EQ(s.film_options, 0);
  // The 0 stored while a picture was open is the old value here, so 0x81 counts as a change.
  EXPECT_EQ(dialogs::ApplyFilmOptions(s, 0x81, KindFilm), MediumAction::reopen);
  EXPECT_EQ(dialogs::ApplyPictureOptions(s, s.picture_options, 40, KindPicture), MediumAction::none);
  EXPECT_EQ(s.picture_delay, 40);  // the delay is kept even when the options stay
  EXPECT_EQ(dialogs::ApplyPictureOptions(s, 8, 40, KindPicture), MediumAction::reopen);
  // 9 differs from the stored 8, yet a film is open: the value is kept and nothing reopens.
  EXPECT_EQ(dialogs::ApplyPictureOptions(s, 9, 40, KindFilm), MediumAction::none);
  EXPECT_EQ(s.picture_options, 9);
}

TEST(SettingsEffects, EachCheckBoxHasItsOwnOptionBit) {
  for (const auto& boxes : {dialogs::FilmOptionBoxes(), dialogs::PictureOptionBoxes()}) {
    std::int32_t all = 0;
    for (const dialogs::OptionBox& b : boxes) {
      // Tested before the bit is merged, so a bit shared with an earlier box of the same dialog
      // shows up here.
      EXPECT_EQ(all & b.bit, 0) << b.id;
      all |= b.bit;
    }
  }
  // Film options 81 (0x51) are the boxes 103, 106 and 108.
  std::vector<int> on;
  for (const dialogs::OptionBox& b : dialogs::FilmOptionBoxes()) {
    // 81 is 64 + 16 + 1, so a box counts as ticked when its bit is among those three.
    if ((81 & b.bit) != 0) on.push_back(b.id);
  }
  // Sorted so that the check does not depend on the order of the box table.
  std::sort(on.begin(), on.end());
  EXPECT_EQ(on, (std::vector<int>{103, 106, 108}));
}

}  // namespace
}  // namespace orv::pdeck
