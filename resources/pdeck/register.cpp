/*
 * Cuts the compiled-in artwork pack into entries and registers them under one module with PDECK's
 * strings, menus, keys, dialogs and film. The module comes first because the later calls take its
 * instance. One flag links the steps, so after a refusal no further registration call is made.
 */
#include <base/byte_reader.h>
#include <platform/gdi_surface.h>
#include <platform/resource_data.h>

#include "resources/pdeck/resources.h"

namespace orv::pdeck::resources {

// Each entry's bytes are a view into the pack, which must outlive the result; only names are
// copied.
std::vector<ArtworkEntry> read_artwork_pack(std::span<const std::uint8_t> pack) {
  std::vector<ArtworkEntry> entries;
  orv::base::ByteReader in(pack);
  while (!in.at_end()) {
    const auto kind = in.u8();
    const auto number = in.u16le();
    const auto size = in.u32le();
    if (!kind || !number || !size || (*kind != kBitmapEntry && *kind != kIconEntry && *kind != kNamedBitmapEntry &&
                                  *kind != kDialogFaceEntry)) {
      return {};
    }
    const auto bytes = in.take(*size);
    if (!bytes) return {};
    if (*kind == kNamedBitmapEntry) {
      // With a size of 50 and a number of 8, bytes 0 to 7 are the name and 8 to 49 the bitmap. A
      // length equal to the size is refused, as it would leave no bitmap.
      if (*number == 0 || *number >= bytes->size()) return {};
      const std::string name(reinterpret_cast<const char*>(bytes->data()), *number);
      entries.push_back({*kind, 0, name, bytes->subspan(*number)});
      continue;
    }
    entries.push_back({*kind, *number, {}, *bytes});
  }
  return entries;
}

HINSTANCE register_resources() {
  // A null result is kept too, so a failed registration is not tried again while the program runs.
  static const HINSTANCE registered = [] () -> HINSTANCE {
    const HINSTANCE instance = orv::resources::register_module(kModuleName, strings());
    bool ok = instance != nullptr;
    for (const MenuResource& m : menus()) ok = ok && orv::resources::register_menu(instance, m.name, m.items);
    ok = ok && orv::resources::register_accelerators(instance, kAcceleratorName, accelerators());
    for (const DialogResource& d : dialogs()) ok = ok && orv::dialogs::register_dialog(instance, d.name, d.dialog);
    const std::vector<ArtworkEntry> art = read_artwork_pack(artwork_pack());
    ok = ok && !art.empty();
    for (const ArtworkEntry& e : art) {
      const LPCSTR name = e.kind == kNamedBitmapEntry ? e.name.c_str() : MAKEINTRESOURCE(e.number);
      ok = ok && (e.kind == kIconEntry ? orv::gdi::register_icon_resource(instance, name, e.bytes)
                                       : orv::gdi::register_bitmap_resource(instance, name, e.bytes));
    }
    ok = ok && orv::resources::register_data(instance, kAboutFilmType, MAKEINTRESOURCE(kAboutFilmNumber), about_film());
    return ok ? instance : nullptr;
  }();
  return registered;
}

}  // namespace orv::pdeck::resources
