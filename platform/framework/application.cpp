// The application object and its message loop.
#include <platform/framework_windows.h>

#include "framework/framework_state.h"

namespace orv::framework {

namespace {
TApplication*& application() {
  static TApplication* app = nullptr;
  return app;
}
}  // namespace

TApplication* GetApplicationObject() { return application(); }

TApplication::TApplication(const char* name, HINSTANCE instance, HINSTANCE prevInstance, int cmdShow)
    : Name(name != nullptr ? name : ""), hInstance(instance), hPrevInstance(prevInstance), nCmdShow(cmdShow) {
  // The application constructed last is the one that GetApplicationObject returns.
  application() = this;
}

TApplication::~TApplication() {
  delete MainWindow;
  MainWindow = nullptr;
  // A later application may have taken the place and must keep it.
  if (application() == this) application() = nullptr;
}

void TApplication::InitMainWindow() { MainWindow = new TWindow(nullptr, Name.c_str()); }

void TApplication::InitInstance() {
  InitMainWindow();
  if (MainWindow == nullptr || MakeWindow(MainWindow) == nullptr) {
    MainWindow = nullptr;  // MakeWindow deleted it
    Status = -1;
    return;
  }
  ShowWindow(MainWindow->HWindow, nCmdShow);
}

// InitApplication runs only when there is no previous instance. A Status other than 0 skips the
// remaining steps and becomes the result.
int TApplication::Run() {
  if (hPrevInstance == nullptr) InitApplication();
  if (Status == 0) InitInstance();
  if (Status == 0) MessageLoop();
  return Status;
}

bool TApplication::CanClose() { return MainWindow == nullptr || MainWindow->CanClose(); }

bool TApplication::ProcessAppMsg(MSG& msg) {
  // Copied: a dialog may end (and leave the list) while it handles the message.
  auto dialogs = modeless_dialogs();
  for (HWND dialog : dialogs) {
    // True means that the dialog has used the message up, so the loop must not dispatch it again.
    if (IsWindow(dialog) && IsDialogMessage(dialog, &msg)) return true;
  }
  return HAccTable != nullptr && MainWindow != nullptr && MainWindow->HWindow != nullptr &&
         TranslateAccelerator(MainWindow->HWindow, HAccTable, &msg) != 0;
}

void TApplication::MessageLoop() {
  MSG msg{};
  for (;;) {
    // IdleAction is called again and again until it returns false or a message arrives; GetMessage
    // then waits. PM_NOREMOVE leaves the message in the queue for it.
    bool idle = true;
    while (idle && !PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) idle = IdleAction();
    // GetMessage gives 0 for WM_QUIT and -1 for an error.
    if (GetMessage(&msg, nullptr, 0, 0) <= 0) break;
    if (!ProcessAppMsg(msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  // For WM_QUIT, wParam is the code given to PostQuitMessage.
  Status = static_cast<int>(msg.wParam);
}

// Takes the object over on failure: it is deleted, and the caller may only use the pointer
// returned.
TWindowsObject* TApplication::MakeWindow(TWindowsObject* object) {
  if (object == nullptr) return nullptr;
  if (!object->Create()) {
    delete object;
    return nullptr;
  }
  return object;
}

// The dialog is deleted when it ends, so it must be made with new, and its data must be stored
// elsewhere before Execute returns.
int TApplication::ExecDialog(TDialog* dialog) {
  if (dialog == nullptr) return -1;
  int result = dialog->Execute();
  delete dialog;
  return result;
}

}  // namespace orv::framework
