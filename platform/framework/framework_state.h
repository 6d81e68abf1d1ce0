// State the framework's parts share.
#pragma once

#include <platform/framework_windows.h>

#include <vector>

namespace orv::framework {

// The object whose window CreateWindowEx is making (its first message binds it).
TWindowsObject*& creating_object();
// The modeless dialogs alive, for the message loop's IsDialogMessage.
std::vector<HWND>& modeless_dialogs();

}  // namespace orv::framework
