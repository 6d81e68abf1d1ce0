// Dialog base units: the average character width and the height of a dialog's font.
#pragma once

#include <platform/dialogs.h>
#include <platform/gdi.h>

namespace orv::dialogs {

struct BaseUnits {
  int x = 8;   // pixels per 4 horizontal dialog units
  int y = 16;  // pixels per 8 vertical dialog units

  bool operator==(const BaseUnits&) const = default;
};

// The average width is that of the 52 letters A-Z and a-z, rounded, as dialog managers have
// always measured it (tmAveCharWidth is too coarse for proportional faces).
BaseUnits base_units_of(HFONT font);
// The system font's.
BaseUnits system_base_units();

constexpr int dialog_x_to_pixels(int units, const BaseUnits& base) { return units * base.x / 4; }
constexpr int dialog_y_to_pixels(int units, const BaseUnits& base) { return units * base.y / 8; }
RECT map_dialog_rect(const RECT& units, const BaseUnits& base);

// The font a template asks for (points at 96 pixels per inch), or null for the system font.
// The caller deletes it.
HFONT create_template_font(const DialogTemplate& dialog);

}  // namespace orv::dialogs
