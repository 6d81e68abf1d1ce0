// Dialog objects over the dialog manager: the object takes the dialog window over at
// WM_INITDIALOG, so every later message (the dialog manager's own WM_COMMAND for Enter and
// Escape included) reaches Dispatch, and the default goes back to the dialog class's procedure.
#include <platform/framework_windows.h>

#include <algorithm>

#include "framework/framework_state.h"

namespace orv::framework {

namespace {

// Returns a reference so that SetDialogCreation can put another function in its place.
DialogBoxParamFn& modal_creation() {
  static DialogBoxParamFn fn = &DialogBoxParam;
  return fn;
}

CreateDialogParamFn& modeless_creation() {
  static CreateDialogParamFn fn = &CreateDialogParam;
  return fn;
}

}  // namespace

std::vector<HWND>& modeless_dialogs() {
  static std::vector<HWND> dialogs;
  return dialogs;
}

// Null brings back the platform's own function, for each of the two separately.
void SetDialogCreation(DialogBoxParamFn modal, CreateDialogParamFn modeless) {
  modal_creation() = modal != nullptr ? modal : &DialogBoxParam;
  modeless_creation() = modeless != nullptr ? modeless : &CreateDialogParam;
}

BOOL CALLBACK framework_dialog_proc(HWND hwnd, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_INITDIALOG || object_of(hwnd) != nullptr) return FALSE;  // Dispatch has seen it
  auto* dialog = reinterpret_cast<TDialog*>(lParam);
  if (dialog == nullptr) return TRUE;
  // From here on framework_window_proc gets the messages first. Its default leads through the
  // dialog class's procedure back to this function, which is why a window that has an object is
  // turned away above.
  dialog->Bind(hwnd, true);
  // A modal dialog is left out because DialogBoxParam runs its own message loop.
  if (!dialog->modal_) modeless_dialogs().push_back(hwnd);
  dialog->SetupWindow();
  return TRUE;
}

TDialog::TDialog(TWindowsObject* parent, LPCSTR templateName, HINSTANCE instance)
    : TWindowsObject(parent), template_name_(templateName), instance_(instance) {
  // A name is copied because the caller's string may be gone by the time the dialog is created. An
  // integer resource is a number inside the pointer and must not be read as text.
  if (templateName != nullptr && !IS_INTRESOURCE(templateName)) {
    template_copy_ = templateName;
    template_name_ = template_copy_.c_str();
  }
}

TDialog::~TDialog() {
  if (modal_ && HWindow != nullptr) EndDialog(HWindow, IDCANCEL);
}

int TDialog::Execute() {
  if (HWindow != nullptr) return -1;
  // Set before the creation, because framework_dialog_proc reads it while the dialog is being
  // made.
  modal_ = true;
  HWND owner = Parent() != nullptr ? Parent()->HWindow : nullptr;
  int result = modal_creation()(instance_ != nullptr ? instance_ : GetInstance(), template_name_, owner,
                                &framework_dialog_proc, reinterpret_cast<LPARAM>(this));
  modal_ = false;
  return result;
}

bool TDialog::Create() {
  if (HWindow != nullptr) return true;
  modal_ = false;
  HWND owner = Parent() != nullptr ? Parent()->HWindow : nullptr;
  HWND hwnd = modeless_creation()(instance_ != nullptr ? instance_ : GetInstance(), template_name_, owner,
                                  &framework_dialog_proc, reinterpret_cast<LPARAM>(this));
  // framework_dialog_proc has set HWindow during the call. If the dialog was closed again during
  // its set-up the two differ, and Create fails.
  return hwnd != nullptr && HWindow == hwnd;
}

// Closes without asking CanClose. The code is the result of Execute and has no meaning for a
// modeless dialog.
void TDialog::CloseWindow(int code) {
  if (HWindow == nullptr) return;
  if (modal_) {
    // A modal dialog has to end this way, as EndDialog is what makes DialogBoxParam return.
    EndDialog(HWindow, code);
  } else {
    DestroyWindow(HWindow);
  }
}

void TDialog::CloseWindow() {
  if (CanClose()) CloseWindow(IDCANCEL);
}

void TDialog::Ok(TMessage&) {
  if (CanClose()) CloseWindow(IDOK);
}

// Unlike Ok, this does not ask CanClose, so a dialog with invalid input can still be left.
void TDialog::Cancel(TMessage&) { CloseWindow(IDCANCEL); }

void TDialog::WMCommand(TMessage& msg) {
  // The tables come first, so a handler registered for IDOK or IDCANCEL takes the place of Ok or
  // Cancel.
  if (RunCommandTable(msg)) return;
  switch (msg.CommandId()) {
    case IDOK:
      Ok(msg);
      return;
    case IDCANCEL:
      Cancel(msg);
      return;
    default:
      TWindowsObject::WMCommand(msg);
  }
}

// The dialog class's procedure answers WM_CLOSE with an IDCANCEL command, which then arrives at
// WMCommand.
void TDialog::WMClose(TMessage& msg) { DefWndProc(msg); }

void TDialog::Destroy() { CloseWindow(IDCANCEL); }

void TDialog::Unbound() {
  auto& list = modeless_dialogs();
  // Detach has already taken the window out of the object map when it calls this, so the closed
  // dialog is the entry for which no object is found.
  list.erase(std::remove_if(list.begin(), list.end(), [](HWND h) { return object_of(h) == nullptr; }), list.end());
}

}  // namespace orv::framework
