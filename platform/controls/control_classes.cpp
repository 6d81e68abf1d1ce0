// The predefined control classes and the look's classes, registered once when the platform loads.
#include <platform/bwcc.h>

#include "controls/button.h"
#include "controls/bwcc_controls.h"
#include "controls/combobox.h"
#include "controls/dialog_manager.h"
#include "controls/edit.h"
#include "controls/listbox.h"
#include "controls/scroll_bar.h"
#include "controls/static_control.h"

namespace orv::controls {

namespace {

// A background brush may be given as a system colour index plus 1, which keeps colour 0 distinct
// from null. A negative index means no brush, for controls that paint their whole area themselves.
// CS_GLOBALCLASS makes the class usable from other modules.
void add_class(const char* name, WNDPROC proc, UINT style, int background_color, int extra = 0) {
  WNDCLASS wc{};
  wc.style = style | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = extra;
  wc.hbrBackground = background_color >= 0 ? reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(background_color + 1)) : nullptr;
  wc.lpszClassName = name;
  RegisterClass(&wc);
}

}  // namespace

void register_control_classes() {
  // The static's initialiser registers the classes on the first call, and later calls skip it.
  static const bool done = [] {
    add_class("BUTTON", &control_proc<Button>, CS_DBLCLKS | CS_PARENTDC, -1);
    add_class("STATIC", &control_proc<Static>, CS_PARENTDC, -1);
    add_class("EDIT", &control_proc<Edit>, CS_DBLCLKS, -1);
    add_class("LISTBOX", &control_proc<ListBox>, CS_DBLCLKS, -1);
    add_class("COMBOBOX", &control_proc<ComboBox>, CS_DBLCLKS, -1);
    add_class("SCROLLBAR", &control_proc<ScrollBar>, CS_DBLCLKS, -1);
    // Uses its own procedure so that an open list can pass mouse input to its combo box.
    // CS_SAVEBITS lets the system keep the pixels under the pop-up.
    add_class("ComboLBox", &combo_list_proc, CS_DBLCLKS | CS_SAVEBITS, -1);
    dialogs::register_dialog_class();
    // A dialog window needs DLGWINDOWEXTRA extra bytes for the dialog manager's data.
    add_class(BORDLGCLASS, &BWCCDefDlgProc, CS_DBLCLKS | CS_SAVEBITS, COLOR_BTNFACE, DLGWINDOWEXTRA);
    add_class(BUTTON_CLASS, &control_proc<BorButton>, CS_DBLCLKS, -1);
    add_class(CHECK_CLASS, &control_proc<BorCheck>, CS_DBLCLKS, -1);
    add_class(RADIO_CLASS, &control_proc<BorRadio>, CS_DBLCLKS, -1);
    add_class(SHADE_CLASS, &control_proc<BorShade>, 0, -1);
    add_class(STATIC_CLASS, &control_proc<BorStatic>, 0, -1);
    return true;
  }();
  (void)done;
}

namespace {
// The classes exist from the moment the platform is loaded, as the system's always did.
const bool kRegisteredAtLoad = (register_control_classes(), true);
}  // namespace

}  // namespace orv::controls
