// Menu and accelerator resources: each deliverable describes its menus and key tables in
// resources/<deliverable>/ and registers them once under its instance, like its bitmaps and
// string tables; LoadMenu and LoadAccelerators then find them by name or number.
#pragma once

#include <platform/user.h>

#include <span>

namespace orv::resources {

// One item of a menu resource, in the old resource order: a popup (MF_POPUP) is followed by its
// items; MF_END marks the last item of each level (the whole menu's last item too). A separator
// is MF_SEPARATOR with no text. `text` may hold "&" mnemonics and a "\t" key text.
struct MenuItemDef {
  UINT flags = 0;
  UINT id = 0;
  const char* text = nullptr;
};

// `name` is a name (compared ignoring case; "#12" is number 12) or MAKEINTRESOURCE(number).
// The items are copied. False when the items are malformed (a level without MF_END, items past
// the end) or the name is already taken.
bool register_menu(HINSTANCE instance, LPCSTR name, std::span<const MenuItemDef> items);
bool register_accelerators(HINSTANCE instance, LPCSTR name, std::span<const ACCEL> entries);

}  // namespace orv::resources
