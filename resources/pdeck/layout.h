// PDECK's display geometry: the bitmap numbers with their sizes and where each child window of the
// main window sits. The artwork is drawn to these rectangles and the display is built from them,
// so a key face always lies exactly under its button.
#pragma once

#include <array>
#include <span>

namespace orv::pdeck::layout {

struct Place {
  int id = 0;  // child window id, or bitmap number
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Client sizes of the main window.
inline constexpr int kPanelWidth = 316;
inline constexpr int kPanelHeight = 218;
inline constexpr int kSongPanelHeight = 321;

// Digit windows 300..311: the upper row (time, track) and the lower row (time, track count).
inline constexpr std::array<int, 6> kDigitX{221, 234, 251, 264, 284, 297};
inline constexpr int kDigitUpperY = 13;
inline constexpr int kDigitLowerY = 56;
inline constexpr int kDigitWidth = 13;
inline constexpr int kDigitHeight = 20;

// The buttons of every display; faces are 1000 + id (released) and 3000 + id (pressed).
inline constexpr std::array<Place, 15> kButtons{{
    {203, 12, 196, 26, 18},  {206, 39, 196, 26, 18},  {204, 69, 196, 26, 18},  {205, 96, 196, 26, 18},
    {201, 126, 196, 26, 18}, {200, 153, 196, 26, 18}, {212, 180, 196, 26, 18}, {210, 217, 173, 85, 22},
    {213, 217, 196, 22, 18}, {211, 240, 196, 22, 18}, {214, 263, 196, 22, 18}, {207, 286, 196, 26, 18},
    {208, 217, 88, 95, 16},  {209, 217, 127, 95, 16}, {202, 180, 2, 30, 18},
}};
// Button 202 (eject) exists only on the CD display.
inline constexpr int kEjectButton = 202;

// Indicator windows and the bitmaps they show.
inline constexpr Place kTimeModeIndicator{98, 221, 51, 56, 5};   // bitmaps 90..94
inline constexpr Place kStateIndicator{97, 222, 153, 87, 14};    // bitmaps 95..99
inline constexpr Place kPlayModeIndicator{96, 222, 115, 87, 5};  // bitmaps 100..103
inline constexpr int kTimeModeBitmap = 90;
inline constexpr int kStateBitmap = 95;
inline constexpr int kPlayModeBitmap = 100;

// The song text window (id 95) of the tall song display.
inline constexpr Place kSongText{95, 15, 220, 294, 94};

// Device picture window 99 per display, with its first bitmap and frame count.
struct DevicePicture {
  Place place;
  int first_bitmap = 0;
  int bitmaps = 0;  // the pictures numbered first_bitmap .. first_bitmap + bitmaps - 1
};
inline constexpr DevicePicture kCdPicture{{99, 0, 2, 213, 194}, 21, 4};     // 21 tray open, 22..24 playing
inline constexpr DevicePicture kSongPicture{{99, 45, 86, 153, 101}, 31, 3};  // 31..33
inline constexpr DevicePicture kVideoPicture{{99, 40, 87, 140, 53}, 51, 3};  // 51..53
inline constexpr DevicePicture kTapePicture{{99, 85, 96, 88, 53}, 61, 3};    // 61..63

// Backgrounds: 40 nothing open, 20 CD, 30 song, 35 song with text, 50 video, 60 tape, 70 picture.
inline constexpr int kBackgroundEmpty = 40;
inline constexpr int kBackgroundCd = 20;
inline constexpr int kBackgroundSong = 30;
inline constexpr int kBackgroundSongText = 35;
inline constexpr int kBackgroundVideo = 50;
inline constexpr int kBackgroundTape = 60;
inline constexpr int kBackgroundPicture = 70;

// Digit bitmaps: 8 dash, 9 blank, 10..19 the digits 0..9.
inline constexpr int kDigitDash = 8;
inline constexpr int kDigitBlank = 9;
inline constexpr int kDigitZero = 10;

// Every numbered bitmap with its size.
struct BitmapSize {
  int number = 0;
  int width = 0;
  int height = 0;
};
std::span<const BitmapSize> bitmap_sizes();

// Icons 1..6: nothing open, songs, CD, wave, films and video, pictures.
inline constexpr int kIconCount = 6;
inline constexpr int kIconSize = 32;

}  // namespace orv::pdeck::layout
