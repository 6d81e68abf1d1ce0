// The look shared by every piece of the panel: its colours, the brushed faceplate, the display
// glass, screws, printed labels and the dot-matrix lettering of the small indicators.
#pragma once

#include "canvas.h"

#include <string_view>

namespace orv::pdeck::artwork {

namespace colour {
inline constexpr COLORREF kPlate = RGB(56, 58, 62);       // anthracite faceplate
inline constexpr COLORREF kPlateLight = RGB(118, 122, 128);
inline constexpr COLORREF kPlateDark = RGB(14, 14, 16);
inline constexpr COLORREF kRecess = RGB(8, 8, 10);
inline constexpr COLORREF kPrint = RGB(196, 200, 206);    // printed labels
inline constexpr COLORREF kPrintDim = RGB(132, 136, 142);
inline constexpr COLORREF kGlass = RGB(6, 10, 11);
inline constexpr COLORREF kGlassEdge = RGB(26, 34, 36);
inline constexpr COLORREF kLit = RGB(120, 255, 196);      // display segments and texts
inline constexpr COLORREF kUnlit = RGB(22, 44, 40);
inline constexpr COLORREF kAmber = RGB(255, 176, 48);
inline constexpr COLORREF kRed = RGB(255, 52, 36);
inline constexpr COLORREF kKey = RGB(74, 76, 82);         // key tops
inline constexpr COLORREF kKeySymbol = RGB(232, 234, 238);
inline constexpr COLORREF kSilver = RGB(176, 180, 186);
}  // namespace colour

// The grain of every faceplate, so pictures drawn over a panel continue it.
inline constexpr unsigned kPlateSeed = 1990;

inline constexpr const char* kLabelFace = "Liberation Sans Narrow";
inline constexpr const char* kLogoFace = "Liberation Sans";

// Brushed metal: streaks along the rows around `base`, each seed its own grain. The grain is a
// function of the panel position (the canvas position plus `origin`), so a device picture drawn
// over part of a panel with the panel's seed and its own place as origin continues the panel's
// grain without a seam.
void brushed(Canvas& c, const Box& b, COLORREF base, unsigned seed, double depth = 9.0, int origin_x = 0,
             int origin_y = 0);
// The faceplate edge: one light and one dark line.
void plate_bevel(Canvas& c, const Box& b);
// A dark recessed well with a sunken bevel (the glass of a display, a device bay).
void well(Canvas& c, const Box& b, COLORREF inside);
// Display glass: near black with a faint diagonal reflection.
void glass(Canvas& c, const Box& b);
// A cross-head screw centred at (x, y).
void screw(Canvas& c, int x, int y);
// Small condensed caps printed on the plate.
void print_label(Canvas& c, const Box& b, std::string_view text, UINT format = DT_LEFT, int size = 8,
                 COLORREF ink = colour::kPrint);
// A 3 x 5 dot-matrix text, one column gap between letters; returns its width.
int dot_text(Canvas& c, int x, int y, std::string_view text, COLORREF ink);
int dot_text_width(std::string_view text);

}  // namespace orv::pdeck::artwork
