// PDECK's menus (appended to the system menu and the right-button popup) and its key table.
#include "resources/pdeck/resources.h"

#include <platform/user_gui.h>

namespace orv::pdeck::resources {

namespace {

using orv::resources::MenuItemDef;

// MF_END marks the last item, so an item added at the end must take the flag over. The key after
// the tab is only text; the key itself works through kAccelerators, and the two must be changed
// together.
const MenuItemDef kFileMenu[] = {
    {MF_STRING, 101, "&Open...\tF3"},
    {MF_STRING, 102, "&Close"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, 100, "&Program PlayDeck...\tF4"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, 24340, "E&xit Play Deck\tAlt+X"},
};

// The ids are not in menu order, as 117 stands third. The accelerators send the same ids, so F5
// and Start both arrive as command 110.
const MenuItemDef kPlayMenu[] = {
    {MF_STRING, 110, "&Start\tF5"},
    {MF_STRING, 111, "Sto&p\tF6"},
    {MF_STRING, 117, "Pa&use\tF7"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, 112, "P&revious Track\tCtrl+Left"},
    {MF_STRING, 113, "&Next Track\tCtrl+Right"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, 114, "Wind &Back"},
    {MF_STRING, 115, "Wind &Forward"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, 116, "&Eject/ Load Media"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, 118, "&Time Mode\tF8"},
    {MF_STRING | MF_END, 119, "P&layback Mode\tF9"},
};

const MenuItemDef kSettingsMenu[] = {
    {MF_STRING, 120, "&Desktop..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, 121, "&Wavetable- Synthesis Parameters..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, 122, "&Animation Parameters..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, 123, "&Picture Viewer Parameters..."},
};

// F1 and Shift+F1 are separate accelerators, since the modifier keys must match too.
const MenuItemDef kHelpMenu[] = {
    {MF_STRING, 902, "Inde&x\tShift+F1"},
    {MF_STRING, 903, "&Using Help"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, 901, "&Visual Help\tF1"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, 905, "&About Orvane PlayDeck..."},
};

// Pairs each menu with the name it is found by; a new menu needs a row here.
const MenuResource kMenus[] = {
    {kFileMenuName, kFileMenu},
    {kPlayMenuName, kPlayMenu},
    {kSettingsMenuName, kSettingsMenu},
    {kHelpMenuName, kHelpMenu},
};

// F7 stays without a key: Pause is reached through the menu and the panel (the menu text shows F7
// as it always has).
const ACCEL kAccelerators[] = {
    {FVIRTKEY, VK_F3, 101},
    {FVIRTKEY, VK_F4, 100},
    {FVIRTKEY, VK_F5, 110},
    {FVIRTKEY, VK_F6, 111},
    {FVIRTKEY, VK_F8, 118},
    {FVIRTKEY, VK_F9, 119},
    {FVIRTKEY | FCONTROL, VK_LEFT, 112},
    {FVIRTKEY | FCONTROL, VK_RIGHT, 113},
    {FVIRTKEY | FALT, 'X', 24340},
    {FVIRTKEY, VK_F1, 901},
    {FVIRTKEY | FSHIFT, VK_F1, 902},
};

}  // namespace

// Both spans point into constant arrays that last as long as the program, so callers may keep them
// and must not free them.
std::span<const MenuResource> menus() { return kMenus; }
std::span<const ACCEL> accelerators() { return kAccelerators; }

}  // namespace orv::pdeck::resources
