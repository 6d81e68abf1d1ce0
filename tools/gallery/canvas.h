// The drawing area: a logical palette shown through an 8-bit DIB with DIB_PAL_COLORS, the same
// gradient as 8-, 16- and 24-bit DIBs stretched with StretchDIBits, and text in the pinned faces.
#pragma once

#include <platform/gdi.h>
#include <platform/user.h>

namespace orv::gallery {

inline constexpr const char* kCanvasClass = "GalleryCanvas";

bool register_canvas_class(HINSTANCE instance);

// Where the canvas draws its parts (client coordinates), so that tests can look at them.
inline constexpr RECT kPaletteStrip{8, 24, 8 + 16 * 12, 24 + 2 * 12};  // 16 x 2 swatches
inline constexpr RECT kDib8{8, 76, 72, 124};
inline constexpr RECT kDib16{80, 76, 144, 124};
inline constexpr RECT kDib24{152, 76, 216, 124};

// The palette's entry i: a rainbow of 32 colours.
PALETTEENTRY palette_entry(int i);

}  // namespace orv::gallery
