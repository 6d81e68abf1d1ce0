// PDECK's resources: the string table, the menus and the key table "ACCS", the dialog templates,
// and the panel artwork (bitmaps and icons) drawn by pdeck_artwork during the build and compiled
// in. The program registers them once at its start with register_resources().
#pragma once

#include <platform/dialogs.h>
#include <platform/resources.h>
#include <platform/user_gui.h>
#include <platform/user_resources.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orv::pdeck::resources {

inline constexpr const char* kModuleName = "PDECK";
inline constexpr const char* kAcceleratorName = "ACCS";

inline constexpr const char* kFileMenuName = "MNU_CFILE";
inline constexpr const char* kPlayMenuName = "MNU_CPLAY";
inline constexpr const char* kSettingsMenuName = "MNU_SETTINGS";
inline constexpr const char* kHelpMenuName = "MNU_CHELP";

inline constexpr const char* kDesktopDialog = "DIAL_DESKTOP";
inline constexpr const char* kWavetableDialog = "DIAL_WAVESYN";
inline constexpr const char* kAnimationDialog = "DIAL_ANIMATION";
inline constexpr const char* kPictureDialog = "DIAL_PICTURES";
inline constexpr const char* kProgramDialog = "DIAL_PLAYLIST";
inline constexpr const char* kAboutDialog = "DIAL_INFO";
inline constexpr const char* kFileDialog = "FILEDIAL";
inline constexpr const char* kDirDialog = "DIRDIAL";

struct MenuResource {
  const char* name = nullptr;
  std::span<const orv::resources::MenuItemDef> items;
};

struct DialogResource {
  const char* name = nullptr;
  orv::dialogs::DialogTemplate dialog;
};

std::span<const orv::resources::StringEntry> strings();
std::span<const MenuResource> menus();
std::span<const ACCEL> accelerators();
const std::vector<DialogResource>& dialogs();

// The artwork pack pdeck_artwork writes: entries of a kind byte (kBitmapEntry, kIconEntry), the
// resource number (16-bit), the size (32-bit) and that many bytes (a packed DIB, or an icon image:
// a DIB of twice the height with its 1-bit mask), all little-endian. A named bitmap
// (kNamedBitmapEntry) has the name's length in place of the number, and its bytes start with the name.
// Dialog button faces (kDialogFaceEntry) are numbered bitmaps outside the panel's shared palette.
inline constexpr std::uint8_t kBitmapEntry = 1;
inline constexpr std::uint8_t kIconEntry = 2;
inline constexpr std::uint8_t kNamedBitmapEntry = 3;
inline constexpr std::uint8_t kDialogFaceEntry = 4;
struct ArtworkEntry {
  std::uint8_t kind = 0;
  int number = 0;
  std::string name;
  std::span<const std::uint8_t> bytes;
};
// The entries of a pack; empty when the pack is malformed anywhere.
std::vector<ArtworkEntry> read_artwork_pack(std::span<const std::uint8_t> pack);
// The pack compiled into this library.
std::span<const std::uint8_t> artwork_pack();

// The About box's film: an FLM film, registered as resource type "ANIMATION", number 1.
inline constexpr const char* kAboutFilmType = "ANIMATION";
inline constexpr int kAboutFilmNumber = 1;
std::span<const std::uint8_t> about_film();

// Registers every resource under the module "PDECK" (once; later calls return the same
// instance). Null when any resource was refused.
HINSTANCE register_resources();

}  // namespace orv::pdeck::resources
