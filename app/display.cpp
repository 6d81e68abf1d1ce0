// The main window's panel: background, children per Kind, fitting the window, the song text and
// dragging the window by any point of the panel.
#include "app/display_layout.h"
#include "app/display_windows.h"
#include "app/kinds.h"
#include "app/media_window.h"
#include "app/ui/messages.h"

#include <platform/controls.h>

#include <string>

namespace orv::pdeck {

using framework::TMessage;

namespace {

constexpr const char* kSeparator = "==========================================";  // 42

}  // namespace

void MediaWindow::Paint(TMessage&) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(HWindow, &ps);
  // While FitWindow has fitting_ set, the empty background is used instead of the one for the
  // current Kind.
  const int number = fitting_ ? layout::kBackgroundEmpty : background_bitmap(Handle != 0, Kind, settings.song_text);
  paint_bitmap(dc, GetInstance(), number, ps.rcPaint);
  EndPaint(HWindow, &ps);
}

// Gives edit controls yellow text on black. SetBkColor covers the area behind the characters and
// the returned brush the rest; being a stock object, the brush needs no deleting.
void MediaWindow::CtlColor(TMessage& msg) {
  if (GET_WM_CTLCOLOR_TYPE(msg.WParam, msg.LParam) != CTLCOLOR_EDIT) {
    DefWndProc(msg);
    return;
  }
  HDC dc = GET_WM_CTLCOLOR_HDC(msg.WParam, msg.LParam);
  SetTextColor(dc, RGB(255, 255, 0));
  SetBkColor(dc, RGB(0, 0, 0));
  msg.Result = reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH));
}

void MediaWindow::CloseDisplay() {
  ForEach([](framework::TWindowsObject* child) { child->ShutDownWindow(); });
  // song_text_ pointed to one of the children just shut down; the null tells FillSongText and
  // Lyric that there is no text field.
  song_text_ = nullptr;
  CurrentTrack = -1;
  LastPosition = -1;
}

// Shuts down the old children first, then makes the new set in two stages: the constructors
// register objects with this window, and CreateChildren gives them their windows. The fixed
// children come first, then those that kind_children asks for.
void MediaWindow::BuildDisplay() {
  CloseDisplay();
  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i < 6; ++i) {
      // The ids run from 300 to 311, six to a row: the third digit of the lower row is 300 + 6 + 2
      // = 308.
      new DigitalWindow(this, 300 + row * 6 + i, layout::kDigitX[static_cast<std::size_t>(i)],
                        row == 0 ? layout::kDigitUpperY : layout::kDigitLowerY);
    }
  }
  for (const layout::Place& b : layout::kButtons) {
    // The eject button is skipped here and added below when the current Kind wants it.
    if (b.id != layout::kEjectButton) new PanelButton(this, b.id, b.x, b.y, b.width, b.height);
  }
  for (const layout::Place& p : {layout::kTimeModeIndicator, layout::kStateIndicator, layout::kPlayModeIndicator}) {
    const int first = p.id == 98 ? layout::kTimeModeBitmap : p.id == 97 ? layout::kStateBitmap + 1 : layout::kPlayModeBitmap;
    new AnimWindow(this, p.id, p.x, p.y, p.width, p.height, first);
  }
  const KindChildren extra = kind_children(Handle != 0, Kind, settings.song_text);
  if (extra.eject) {
    for (const layout::Place& b : layout::kButtons) {
      if (b.id == layout::kEjectButton) new PanelButton(this, b.id, b.x, b.y, b.width, b.height);
    }
  }
  if (extra.song_text) {
    const layout::Place& t = layout::kSongText;
    song_text_ = new framework::TEdit(this, t.id, "", t.x, t.y, t.width, t.height, 0, true);
    // Without horizontal scrolling a multi-line edit wraps long lines. The style has to change
    // before CreateChildren, which uses it to make the window.
    song_text_->Attr.Style &= ~static_cast<DWORD>(ES_AUTOHSCROLL | WS_HSCROLL);
  }
  if (extra.picture) {
    const layout::Place& p = extra.picture->place;
    new AnimWindow(this, p.id, p.x, p.y, p.width, p.height, extra.picture->first_bitmap);
  }
  CreateChildren();
  if (song_text_ != nullptr && song_text_->HWindow != nullptr) {
    // These messages need a real window, so they come after CreateChildren. Read-only stops
    // typing, while EM_REPLACESEL from FillSongText and Lyric still works.
    SendMessage(song_text_->HWindow, WM_SETFONT, reinterpret_cast<WPARAM>(TextFont()), 0);
    SendMessage(song_text_->HWindow, EM_SETREADONLY, 1, 0);
  }
}

// Gives the window its frame style, class icon, position and size for the current medium and
// settings. The two indicators are looked up by id, so BuildDisplay must already have made them.
void MediaWindow::FitWindow() {
  // Read this first: the style set below has no minimized bit, and the last line needs the earlier
  // state to minimize the window again.
  const bool iconic = IsIconic(HWindow) != FALSE;
  if (iconic) ShowWindow(HWindow, SW_HIDE);
  const DWORD style = settings.caption
                          ? WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX
                          : WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER;
  SetWindowLong(HWindow, GWL_STYLE, static_cast<LONG_PTR>(style));
  // Moves and sizes nothing; SWP_FRAMECHANGED makes the system apply the new style to the frame.
  SetWindowPos(HWindow, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  const bool open = Handle != 0;
  HICON icon = LoadIcon(GetInstance(), MAKEINTRESOURCE(class_icon(open, Kind)));
  if (auto old = reinterpret_cast<HICON>(SetClassLong(HWindow, GCW_HICON, reinterpret_cast<LONG_PTR>(icon)))) {
    if (old != icon) DestroyIcon(old);
  }
  fitting_ = true;
  RECT window{}, client{};
  GetWindowRect(HWindow, &window);
  if (DesktopLoaded) {
    // Only the position comes from placement, the size stays as measured. DesktopLoaded is cleared
    // at the end, so later fits leave the window where it is.
    MoveWindow(HWindow, placement.left, placement.top, window.right - window.left, window.bottom - window.top, FALSE);
    GetWindowRect(HWindow, &window);
  }
  const ClientSize size = client_size(open, Kind, settings.song_text);
  fitting_ = false;
  // A window smaller than its frame (the first fit after creation at size 0) has an empty client
  // area, which hides part of the frame; measuring again after the first move gets it right.
  for (int pass = 0; pass < 2; ++pass) {
    GetWindowRect(HWindow, &window);
    GetClientRect(HWindow, &client);
    if (client.right == size.width && client.bottom == size.height) break;
    // The frame is the window size less the client size: a 306 by 225 window with a 300 by 200
    // client has a frame of 6 by 25, so a wanted client of 400 by 200 needs a window of 406 by
    // 225.
    const int frame_w = (window.right - window.left) - client.right;
    const int frame_h = (window.bottom - window.top) - client.bottom;
    MoveWindow(HWindow, window.left, window.top, size.width + frame_w, size.height + frame_h, TRUE);
  }
  InvalidateRect(HWindow, nullptr, FALSE);
  PostMessage(GetDlgItem(HWindow, layout::kTimeModeIndicator.id), PD_SETBITMAP, 0, time_mode_bitmap(settings.time_mode));
  PostMessage(GetDlgItem(HWindow, layout::kPlayModeIndicator.id), PD_SETBITMAP, 0, play_mode_bitmap(settings.play_mode));
  DesktopLoaded = false;
  if (iconic) ShowWindow(HWindow, SW_MINIMIZE);
}

// Writes the title, the notice if there is one, and the track names between two separator lines.
// Without a title the file name is used: "C:\SONGS\A.MID" is cut after the last backslash or colon
// to "A.MID".
void MediaWindow::FillSongText() {
  if (!settings.song_text || !is_song_kind(Kind) || song_text_ == nullptr || song_text_->HWindow == nullptr) return;
  HWND edit = song_text_->HWindow;
  std::string text = Song.Title;
  if (text.empty()) {
    const std::size_t cut = settings.current_file.find_last_of("\\:");
    text = cut == std::string::npos ? settings.current_file : settings.current_file.substr(cut + 1);
  }
  if (Song.Notice[0] != '\0') text += std::string("\r\n") + Song.Notice;
  text += std::string("\r\n") + kSeparator + "\r\n";
  SetWindowText(edit, text.c_str());
  // Puts the caret at the end. Each EM_REPLACESEL then inserts there and leaves the caret behind
  // its text, so the lines below and those from Lyric follow in order.
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(32767, 32767));
  const std::string format = ui::LoadText(GetInstance(), 179);
  // Track 0 is not listed: a TrackCount of 4 shows tracks 1 to 3. A null track still gets its
  // line, with an empty name.
  for (int i = 1; i < Song.TrackCount; ++i) {
    const TMidiTrack* track = Song.Tracks[i];
    const std::vector<ui::MessageArg> args{std::int32_t{i}, std::string(track != nullptr ? track->Name : "")};
    const std::string line = "\r\n" + ui::FormatMessage(format, args);
    SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
  const std::string closing = std::string("\r\n") + kSeparator + "\r\n";
  SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(closing.c_str()));
}

// LParam is a pointer to a zero-terminated string, copied into line during the call. The line
// break goes in front, so each lyric starts on a new line.
void MediaWindow::Lyric(TMessage& msg) {
  if (!settings.song_text || song_text_ == nullptr || song_text_->HWindow == nullptr || msg.LParam == 0) return;
  const std::string line = std::string("\r\n") + reinterpret_cast<const char*>(msg.LParam);
  SendMessage(song_text_->HWindow, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(line.c_str()));
}

// Drawing is an XOR on the screen, so a second call with the same outline_ erases the first. Calls
// must come in pairs, with outline_ unchanged in between.
void MediaWindow::DrawOutline() {
  HDC screen = GetDC(nullptr);
  DrawFocusRect(screen, &outline_);
  ReleaseDC(nullptr, screen);
}

void MediaWindow::DragStart(TMessage& msg) {
  // The casts keep the sign: with the mouse captured, a point left of the window arrives as, say,
  // 0xFFFB, which means -5 and not 65531.
  POINT p{static_cast<SHORT>(msg.LoWord()), static_cast<SHORT>(msg.HiWord())};
  ClientToScreen(HWindow, &p);
  SetCapture(HWindow);
  GetWindowRect(HWindow, &outline_);
  // Remember where in the window the mouse took hold. With the left edge at 100 and the mouse at
  // 130, grab_.x is 30; moving the mouse to 150 puts the outline's left edge at 120.
  grab_ = {p.x - outline_.left, p.y - outline_.top};
  dragging_ = true;
  DrawOutline();
}

void MediaWindow::DragMove(TMessage& msg) {
  if (!dragging_) return;
  POINT p{static_cast<SHORT>(msg.LoWord()), static_cast<SHORT>(msg.HiWord())};
  ClientToScreen(HWindow, &p);
  // Erase the outline at its old place before outline_ changes.
  DrawOutline();
  const int w = outline_.right - outline_.left;
  const int h = outline_.bottom - outline_.top;
  outline_ = {p.x - grab_.x, p.y - grab_.y, p.x - grab_.x + w, p.y - grab_.y + h};
  DrawOutline();
}

// The window itself has stayed in place during the drag and moves here once. The outline is erased
// first, while the screen beneath it is still what it was drawn on.
void MediaWindow::DragEnd(TMessage&) {
  if (!dragging_) return;
  dragging_ = false;
  DrawOutline();
  ReleaseCapture();
  MoveWindow(HWindow, outline_.left, outline_.top, outline_.right - outline_.left, outline_.bottom - outline_.top, TRUE);
}

}  // namespace orv::pdeck
