// The panel per Kind: the window tree, sizes, backgrounds and icons; digits and indicators; the
// song text; dragging by the panel.
#include <platform/input.h>

#include <algorithm>
#include <set>

#include "app/display_layout.h"
#include "app/display_windows.h"
#include "app/kinds.h"
#include "pdeck_fixture.h"

namespace orv::pdeck::testing {
namespace {

// Checks the panel from outside, through window handles, control IDs, client coordinates and
// screen pixels, and from inside through the MediaWindow that start() returns. A test picks a
// panel by setting Kind, Handle and the settings, then calls BuildDisplay for the children and
// FitWindow for the size. Handle is a bare number here with no device behind it, so tests that set
// it put it back to 0 before finish().
std::set<int> child_ids(const MediaWindow& w) {
  std::set<int> ids;
  // Visits direct children only, from the first one through its siblings.
  for (HWND c = GetWindow(w.HWindow, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) ids.insert(GetDlgCtrlID(c));
  return ids;
}

std::string class_of(HWND parent, int id) {
  char name[64] = {};
  GetClassName(GetDlgItem(parent, id), name, sizeof name);
  return name;
}

RECT child_rect(HWND parent, int id) {
  RECT r{};
  HWND c = GetDlgItem(parent, id);
  GetWindowRect(c, &r);
  // Passing 2 treats the RECT as two points, so both corners move from screen to parent client
  // coordinates.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The children present whatever the Kind; the table further down lists only what each Kind adds.
const std::set<int> kCommon = {96,  97,  98,  200, 201, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212,
                               213, 214, 300, 301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311};

TEST_F(PdeckTest, TheEmptyPanelHasEveryCommonChildWhereTheLayoutPutsIt) {
  MediaWindow& w = start();
  // Comparing whole sets catches a surplus child as well as a missing one.
  EXPECT_EQ(child_ids(w), kCommon);
  EXPECT_EQ(class_of(hwnd(), 300), "Orv_DigitalWindow");
  EXPECT_EQ(class_of(hwnd(), 98), "Orv_AnimWindow");
  EXPECT_EQ(class_of(hwnd(), 200), "BorBtn");
  const RECT digit = child_rect(hwnd(), 305);
  EXPECT_EQ(digit.left, 297);
  EXPECT_EQ(digit.top, 13);
  EXPECT_EQ(digit.right - digit.left, 13);
  EXPECT_EQ(digit.bottom - digit.top, 20);
  const RECT logo = child_rect(hwnd(), 210);
  EXPECT_EQ(logo.left, 217);
  EXPECT_EQ(logo.top, 173);
  EXPECT_EQ(logo.right - logo.left, 85);
  EXPECT_EQ(logo.bottom - logo.top, 22);
  EXPECT_EQ(dynamic_cast<AnimWindow*>(w.ChildWithId(97))->Bitmap(), 96);
  // All twelve digit windows start at -1, the value that stands for blank.
  for (int id = 300; id <= 311; ++id) EXPECT_EQ(dynamic_cast<DigitalWindow*>(w.ChildWithId(id))->Value(), -1);
  EXPECT_NE(GetClassLong(hwnd(), GCW_HICON), 0);
  ASSERT_TRUE(orv::input::write_screenshot(temp_.at("empty_panel.png"), hwnd()));
  if (const char* keep = std::getenv("PDECK_SCREENSHOT_DIR")) {
    orv::input::write_screenshot(std::string(keep) + "/empty_panel.png", hwnd());
  }
  // The panel is the background bitmap: its top-left pixel is the bitmap's.
  HBITMAP background = LoadBitmap(instance_, MAKEINTRESOURCE(40));
  ASSERT_NE(background, nullptr);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  SelectObject(memory, background);
  const COLORREF want = GetPixel(memory, 5, 5);
  // The DC goes first, because a bitmap cannot be deleted while it is still selected into one.
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  DeleteObject(background);
  const POINT p = client_to_screen(5, 5);
  // A COLORREF keeps red in its lowest byte, so it is converted to the screen's pixel order before
  // comparing.
  EXPECT_EQ(gdi::screen().at(p.x, p.y), gdi::xrgb_of(want));
  finish();
}

TEST_F(PdeckTest, EachKindGetsItsChildrenSizeBackgroundAndIcon) {
  struct Case {
    const char* what;
    int kind;
    bool song_text;
    std::set<int> extra;
    int width, height, background, icon;
  };
  // Only the song with text gets the taller window, 321 instead of 218, together with the text
  // child 95.
  const Case cases[] = {
      {"CD", MCI_DEVTYPE_CD_AUDIO, true, {99, 202}, 316, 218, 20, 3},
      {"film", KindFilm, true, {99}, 316, 218, 50, 5},
      {"VCR", MCI_DEVTYPE_VCR, true, {99}, 316, 218, 50, 5},
      {"wave", MCI_DEVTYPE_WAVEFORM_AUDIO, true, {99}, 316, 218, 60, 4},
      {"DAT", MCI_DEVTYPE_DAT, true, {99}, 316, 218, 60, 1},
      {"song with text", KindSongMidi, true, {95, 99}, 316, 321, 35, 2},
      {"song without text", KindSongWavetable, false, {}, 316, 218, 30, 2},
      {"sequencer", MCI_DEVTYPE_SEQUENCER, true, {}, 316, 218, 30, 2},
      {"picture", KindPicture, true, {}, 316, 218, 70, 6},
      {"videodisc", MCI_DEVTYPE_VIDEODISC, true, {}, 200, 100, 40, 1},
  };
  // One window serves all rows, so BuildDisplay must also remove what the row before added: 202
  // has to be gone for the film, and 95 and 99 for the song without text.
  MediaWindow& w = start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w.Kind = c.kind;
    w.Handle = 1;
    w.settings.song_text = c.song_text;
    w.BuildDisplay();
    w.FitWindow();
    run();
    std::set<int> want = kCommon;
    want.insert(c.extra.begin(), c.extra.end());
    EXPECT_EQ(child_ids(w), want);
    RECT client{};
    GetClientRect(hwnd(), &client);
    EXPECT_EQ(client.right, c.width);
    EXPECT_EQ(client.bottom, c.height);
    EXPECT_EQ(background_bitmap(true, c.kind, c.song_text), c.background);
    EXPECT_EQ(class_icon(true, c.kind), c.icon);
  }
  // The device pictures sit where their bitmaps were drawn for.
  w.Kind = MCI_DEVTYPE_CD_AUDIO;
  w.BuildDisplay();
  const RECT disc = child_rect(hwnd(), 99);
  EXPECT_EQ(disc.left, 0);
  EXPECT_EQ(disc.top, 2);
  EXPECT_EQ(disc.right, 213);
  EXPECT_EQ(dynamic_cast<AnimWindow*>(w.ChildWithId(99))->Bitmap(), 21);
  w.Handle = 0;
  w.settings.autosave = false;
  finish();
}

TEST_F(PdeckTest, DigitsHoldTheirValueAndShowBlankOutsideTheirRange) {
  MediaWindow& w = start();
  auto* digit = dynamic_cast<DigitalWindow*>(w.ChildWithId(300));
  ASSERT_NE(digit, nullptr);
  const struct {
    int sent, held;
  } cases[] = {{5, 5}, {9, 9}, {-2, -2}, {10, -1}, {-3, -1}, {0, 0}, {0x10007, 7}};
  for (const auto& c : cases) {
    SendMessage(digit->HWindow, PD_SETDIGIT, 0, c.sent);
    EXPECT_EQ(digit->Value(), c.held) << c.sent;
  }
  // An unchanged value paints nothing.
  run();
  SendMessage(digit->HWindow, PD_SETDIGIT, 0, 7);
  RECT pending{};
  EXPECT_FALSE(GetUpdateRect(digit->HWindow, &pending, FALSE));
  SendMessage(digit->HWindow, PD_SETDIGIT, 0, 3);
  // A changed value must leave a region waiting to be painted; GetUpdateRect is asked before any
  // run() could paint it.
  EXPECT_TRUE(GetUpdateRect(digit->HWindow, &pending, FALSE));
  auto* state = dynamic_cast<AnimWindow*>(w.ChildWithId(97));
  // Posted, not sent, so the new bitmap is only in place once run() has handled the queue.
  PostMessage(state->HWindow, PD_SETBITMAP, 0, 98);
  run();
  EXPECT_EQ(state->Bitmap(), 98);
  finish();
}

TEST_F(PdeckTest, ThePanelDragsByAnyPointWithAndWithoutACaption) {
  for (bool caption : {true, false}) {
    SCOPED_TRACE(caption);
    MediaWindow& w = start();
    w.settings.caption = caption;
    w.settings.autosave = false;
    w.FitWindow();
    run();
    RECT before{};
    GetWindowRect(hwnd(), &before);
    // Once on the bare panel, once on a digit window that hands the press on.
    for (POINT from : {client_to_screen(100, 40), client_to_screen(225, 20)}) {
      // Measured again for each drag, because the one before has already moved the window.
      GetWindowRect(hwnd(), &before);
      orv::input::drag(from, POINT{from.x + 30, from.y + 17});
      run();
      RECT after{};
      GetWindowRect(hwnd(), &after);
      EXPECT_EQ(after.left, before.left + 30);
      EXPECT_EQ(after.top, before.top + 17);
      EXPECT_EQ(after.right - after.left, before.right - before.left);
      // The mouse must be released when the drag ends, or later clicks would still go to the
      // panel.
      EXPECT_EQ(GetCapture(), nullptr);
    }
    finish();
  }
}

TEST_F(PdeckTest, AWindowMovedBeforeTheEndStartsAtTheSamePlaceNextTime) {
  start();
  const POINT from = client_to_screen(100, 40);
  orv::input::drag(from, POINT{from.x + 150, from.y + 90});
  run();
  RECT moved{};
  GetWindowRect(hwnd(), &moved);
  finish();
  MediaWindow& again = start();
  RECT now{};
  GetWindowRect(hwnd(), &now);
  EXPECT_EQ(now.left, moved.left);
  EXPECT_EQ(now.top, moved.top);
  EXPECT_EQ(now.right - now.left, moved.right - moved.left);
  // Whatever opens first is fitted where the window is: the stored place is used only once.
  again.Kind = MCI_DEVTYPE_VIDEODISC;
  again.Handle = 1;
  // Puts the window somewhere other than the stored place, so a second use of that place by
  // FitWindow would show in the position.
  MoveWindow(hwnd(), 10, 10, now.right - now.left, now.bottom - now.top, TRUE);
  again.BuildDisplay();
  again.FitWindow();
  GetWindowRect(hwnd(), &now);
  EXPECT_EQ(now.left, 10);
  EXPECT_EQ(now.top, 10);
  again.Handle = 0;
  again.settings.autosave = false;
  finish();
}

TEST_F(PdeckTest, TheSongTextListsTitleNoticeAndTracksFromTrackOne) {
  MediaWindow& w = start();
  // These live on the stack and the song only points at them, so the song is emptied before
  // finish().
  TMidiTrack tracks[3]{};
  // Must not show up in the list: track 0 is skipped, and the numbers shown equal the array index,
  // so "Piano" at index 1 is Track 1.
  std::strcpy(tracks[0].Name, "Conductor");
  std::strcpy(tracks[1].Name, "Piano");
  std::strcpy(tracks[2].Name, "Strings");
  std::strcpy(w.Song.Title, "Moonlight");
  std::strcpy(w.Song.Notice, "(c) 1801 L. v. B.");
  w.Song.TrackCount = 3;
  for (int i = 0; i < 3; ++i) w.Song.Tracks[i] = &tracks[i];
  w.Kind = KindSongMidi;
  w.Handle = 1;
  w.BuildDisplay();
  w.FitWindow();
  w.FillSongText();
  run();
  HWND text = GetDlgItem(hwnd(), 95);
  ASSERT_NE(text, nullptr);
  const std::string line(42, '=');
  char buffer[1024] = {};
  GetWindowText(text, buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer), "Moonlight\r\n(c) 1801 L. v. B.\r\n" + line + "\r\n\r\nTrack 1: Piano\r\nTrack 2: Strings\r\n" +
                                     line + "\r\n");
  // The text scrolls vertically only and cannot be edited by the user.
  EXPECT_NE(GetWindowLong(text, GWL_STYLE) & WS_VSCROLL, 0);
  EXPECT_EQ(GetWindowLong(text, GWL_STYLE) & WS_HSCROLL, 0);
  EXPECT_NE(GetWindowLong(text, GWL_STYLE) & ES_READONLY, 0);
  // A lyric goes on its own line below.
  SendMessage(hwnd(), SM_LYRIC, 0, reinterpret_cast<LPARAM>("la la"));
  GetWindowText(text, buffer, sizeof buffer);
  EXPECT_TRUE(std::string(buffer).ends_with(line + "\r\n\r\nla la"));
  // Without a title the file name stands first.
  std::strcpy(w.Song.Title, "");
  std::strcpy(w.Song.Notice, "");
  // Leaves only track 0, so no track line is listed and the two rules stand with just an empty
  // line between them.
  w.Song.TrackCount = 1;
  // Only the part after the last backslash is shown as the title.
  w.settings.current_file = "C:\\SONGS\\ELISE.MID";
  w.FillSongText();
  GetWindowText(text, buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer), "ELISE.MID\r\n" + line + "\r\n\r\n" + line + "\r\n");
  // Yellow on black.
  HDC dc = GetDC(text);
  // Sends the colour request by hand: the handler sets text and background colours in the DC and
  // returns the brush for the rest of the field.
  const LRESULT brush = SendMessage(hwnd(), WM_CTLCOLOR, reinterpret_cast<WPARAM>(dc), MAKELPARAM(0, CTLCOLOR_EDIT));
  EXPECT_EQ(brush, reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(GetTextColor(dc), RGB(255, 255, 0));
  EXPECT_EQ(GetBkColor(dc), RGB(0, 0, 0));
  ReleaseDC(text, dc);
  if (const char* keep = std::getenv("PDECK_SCREENSHOT_DIR")) {
    orv::input::write_screenshot(std::string(keep) + "/song_panel.png", hwnd());
  }
  w.Handle = 0;
  // Drops the pointers to the local tracks while they are still valid, before the program ends.
  w.Song = TMidiSong{};
  w.settings.autosave = false;
  finish();
}

}  // namespace
}  // namespace orv::pdeck::testing
