/*
 * Measures fonts to find a dialog's base units and uses them to turn dialog units into pixels. The
 * system font is measured once and its units are kept, while a template's own font is created here
 * and measured by the caller.
 */
#include "controls/dialog_units.h"

#include <cstring>

namespace orv::dialogs {

BaseUnits base_units_of(HFONT font) {
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return {};
  HFONT previous = SelectObject(dc, font != nullptr ? font : reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
  static constexpr const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE extent{};
  TEXTMETRIC metrics{};
  BaseUnits units;
  if (GetTextExtentPoint(dc, kLetters, 52, &extent) && GetTextMetrics(dc, &metrics)) {
    // Adding 26, half of 52, rounds to the nearest pixel: a width of 390 gives 416 / 52 = 8.
    units.x = static_cast<int>((extent.cx + 26) / 52);
    units.y = static_cast<int>(metrics.tmHeight);
  }
  SelectObject(dc, previous);
  DeleteDC(dc);
  // A zero unit would collapse every mapped size to nothing.
  if (units.x <= 0) units.x = 1;
  if (units.y <= 0) units.y = 1;
  return units;
}

BaseUnits system_base_units() {
  static const BaseUnits units = base_units_of(nullptr);
  return units;
}

RECT map_dialog_rect(const RECT& r, const BaseUnits& base) {
  return RECT{dialog_x_to_pixels(r.left, base), dialog_y_to_pixels(r.top, base), dialog_x_to_pixels(r.right, base),
              dialog_y_to_pixels(r.bottom, base)};
}

HFONT create_template_font(const DialogTemplate& dialog) {
  if (dialog.font_points <= 0 || dialog.font_face.empty()) return nullptr;
  // Adding 36 rounds: 8 points give 804 / 72 = 11. The minus sign asks for character height, not
  // cell height.
  int height = -((dialog.font_points * 96 + 36) / 72);
  return CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, dialog.font_face.c_str());
}

}  // namespace orv::dialogs

LONG GetDialogBaseUnits() {
  orv::dialogs::BaseUnits units = orv::dialogs::system_base_units();
  return static_cast<LONG>(MAKELONG(static_cast<WORD>(units.x), static_cast<WORD>(units.y)));
}
