/*
 * Runs the player's main window and the application around it. run_pdeck checks the resources and
 * starts MediaApp, which creates the window and hands it the command line. The constructor derives
 * the file paths and binds messages to handlers; SetupWindow, once the window handle exists, lists
 * the devices, loads the stored settings, builds the menus and posts PD_STARTUP. A mouse hook, set
 * while the window is active, turns a right click into the popup menu.
 */
#include "app/media_window.h"

#include "app/about_dialog.h"
#include "app/devices.h"
#include "app/kinds.h"
#include "app/media/engine.h"
#include "app/ui/help.h"
#include "app/ui/messages.h"
#include "resources/pdeck/resources.h"

#include <platform/bwcc.h>
#include <platform/kernel.h>
#include <platform/shell.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace orv::pdeck {

using framework::TMessage;

namespace {

constexpr const char* kCaption = "Orvane PlayDeck Light";
constexpr const char* kAppName = "Orvane PlayDeck 2.0 Light";

// One main window per program, so one mouse hook.
HHOOK g_mouse_hook = nullptr;
// The hook procedure has no object to work on, so the window it posts to is kept here.
HWND g_hook_target = nullptr;

LRESULT CALLBACK mouse_hook(int code, WPARAM wParam, LPARAM lParam) {
  if (code >= 0 && wParam == WM_RBUTTONDOWN) {
    POINT p{};
    GetCursorPos(&p);
    PostMessage(g_hook_target, PD_POPUPMENU, 0, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    // A nonzero return swallows the click, so the control under the pointer does not get it too.
    return 1;
  }
  return CallNextHookEx(g_mouse_hook, code, wParam, lParam);
}

void remove_mouse_hook() {
  if (g_mouse_hook != nullptr) UnhookWindowsHookEx(g_mouse_hook);
  g_mouse_hook = nullptr;
}

}  // namespace

MediaWindow::MediaWindow() : TWindow(nullptr, kCaption) {
  media_filter_ = media::media_filter(media::library_formats());
  Attr.W = 0;
  Attr.H = 0;
  Attr.Style = WS_POPUP | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  settings = Settings{};
  LOGFONT lf{};
  lf.lfHeight = -12;
  lf.lfWeight = 400;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_ROMAN;
  std::strncpy(lf.lfFaceName, "Times New Roman", sizeof lf.lfFaceName - 1);
  font_ = CreateFontIndirect(&lf);
  Song = TMidiSong{};
  // Seeds std::rand, which the program dialog's random order falls back on.
  std::srand(static_cast<unsigned>(std::time(nullptr)));

  char module[256] = {};
  GetModuleFileName(nullptr, module, sizeof module);
  const std::string path = module;
  const std::size_t slash = path.find_last_of("\\:");
  program_dir_ = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  // The dot is sought in the file name alone, so one in a directory name does not count:
  // C:\PD.2\PDECK.EXE gives C:\PD.2\, PDECK and .EXE, and the help file C:\PD.2\PDECK.hlp.
  const std::string file = path.substr(program_dir_.size());
  const std::size_t dot = file.find_last_of('.');
  program_base_ = dot == std::string::npos ? file : file.substr(0, dot);
  program_ext_ = dot == std::string::npos ? std::string() : file.substr(dot);
  help_file_ = program_dir_ + program_base_ + ".hlp";
  ui::SetHelpFile(help_file_);

  char windows[256] = {};
  GetWindowsDirectory(windows, sizeof windows);
  config_file_ = windows;
  AddBackslash(config_file_);
  config_file_ += program_base_ + ".ini";

  RespondTo(WM_PAINT, &MediaWindow::Paint);
  RespondTo(WM_CTLCOLOR, &MediaWindow::CtlColor);
  RespondTo(WM_NCACTIVATE, &MediaWindow::NcActivate);
  RespondTo(PD_POPUPMENU, &MediaWindow::ShowPopup);
  RespondTo(PD_STARTUP, &MediaWindow::Startup);
  RespondTo(SM_LYRIC, &MediaWindow::Lyric);
  RespondTo(WM_LBUTTONDOWN, &MediaWindow::DragStart);
  RespondTo(WM_MOUSEMOVE, &MediaWindow::DragMove);
  RespondTo(WM_LBUTTONUP, &MediaWindow::DragEnd);
  // Items of the system menu's submenus and accelerators for them arrive as system commands.
  RespondTo(WM_SYSCOMMAND, [this](TMessage& m) {
    // Windows' own commands start at 0xF000 and use the low four bits themselves, hence the mask.
    // Anything below is one of the program's items, such as 905 for the about box, and goes on
    // with its id whole to the WM_COMMAND handlers.
    if ((m.WParam & 0xFFF0) >= 0xF000) {
      DefWndProc(m);
      return;
    }
    TMessage command{m.Receiver, WM_COMMAND, m.WParam, m.LParam, 0};
    WMCommand(command);
  });
  RespondToCommand(24340, &MediaWindow::Exit);
  RespondToCommand(905, &MediaWindow::About);
  RespondToCommand(902, [](TMessage&) { ui::ShowHelpIndex(); });
  RespondToCommand(903, [](TMessage&) { ui::ShowHelpOnHelp(); });
  RespondToChild(207, &MediaWindow::Exit);
  RespondToChild(210, &MediaWindow::About);
  RespondToChild(214, &MediaWindow::Minimise);
  RespondToPlayback();
}

MediaWindow::~MediaWindow() {
  if (font_ != nullptr) DeleteObject(font_);
}

void MediaWindow::GetWindowClass(WNDCLASS& wc) const {
  TWindow::GetWindowClass(wc);
  wc.hbrBackground = nullptr;
  wc.style |= CS_BYTEALIGNWINDOW;
  wc.hIcon = LoadIcon(GetInstance(), MAKEINTRESOURCE(1));
}

void MediaWindow::SetupWindow() {
  TWindow::SetupWindow();
  ui::SetHelpCaller(HWindow);
  DragAcceptFiles(HWindow, TRUE);
  for (const DeviceEntry& e : list_devices(GetInstance(), &installed_devices)) {
    device_names_.push_back(e.name);
    device_labels_.push_back(e.label);
    menu_texts_.push_back(e.menu);
  }
  LoadDesktop();
  BuildMenus();
  SetTimer(HWindow, kDisplayTimer, kDisplayTimerMs, nullptr);
  SetFocus(HWindow);
  // Posted, not sent, so it is handled from the message loop after this setup has returned.
  PostMessage(HWindow, PD_STARTUP, 0, 0);
}

// Null without devices, which makes AppendCommandMenus leave the device popup out. The command id
// carries the device's index: the third device gets kFirstDeviceCommand + 2.
HMENU MediaWindow::DeviceMenu() const {
  if (device_names_.empty()) return nullptr;
  HMENU menu = CreatePopupMenu();
  for (std::size_t k = 0; k < menu_texts_.size(); ++k) {
    AppendMenu(menu, MF_STRING, kFirstDeviceCommand + k, menu_texts_[k].c_str());
  }
  return menu;
}

void MediaWindow::AppendCommandMenus(HMENU into) {
  const HINSTANCE instance = GetInstance();
  auto append = [&](HMENU popup, UINT text_id) {
    if (popup != nullptr) AppendMenu(into, MF_POPUP, reinterpret_cast<std::uintptr_t>(popup), ui::LoadText(instance, text_id).c_str());
  };
  append(LoadMenu(instance, resources::kFileMenuName), 100);
  append(DeviceMenu(), 103);
  append(LoadMenu(instance, resources::kPlayMenuName), 101);
  append(LoadMenu(instance, resources::kSettingsMenuName), 104);
  append(LoadMenu(instance, resources::kHelpMenuName), 102);
}

void MediaWindow::BuildMenus() {
  HMENU system = GetSystemMenu(HWindow, FALSE);
  AppendMenu(system, MF_SEPARATOR, 0, nullptr);
  popup_menu_ = CreatePopupMenu();
  // Run once per parent, because each popup belongs to the menu it was appended to and is
  // destroyed with it; the two menus must not share handles.
  AppendCommandMenus(system);
  AppendCommandMenus(popup_menu_);
}

bool MediaWindow::MouseHookInstalled() const { return g_mouse_hook != nullptr; }

// Removing the hook first keeps repeated activations from stacking hooks. On deactivation none is
// set again, so a right click in a dialog of the program reaches that dialog.
void MediaWindow::NcActivate(TMessage& msg) {
  DefWndProc(msg);
  remove_mouse_hook();
  if (msg.WParam != 0) {
    g_hook_target = HWindow;
    g_mouse_hook = SetWindowsHookEx(WH_MOUSE, &mouse_hook, GetInstance(), GetCurrentTask());
  }
}

void MediaWindow::ShowPopup(TMessage& msg) {
  // Through SHORT, a point left of or above the primary screen keeps its sign: 0xFFFB becomes -5.
  const int x = static_cast<SHORT>(msg.LoWord());
  const int y = static_cast<SHORT>(msg.HiWord());
  TrackPopupMenu(popup_menu_, TPM_RIGHTBUTTON, x, y, 0, HWindow, nullptr);
}

// False leaves settings and placement as they were, either because the file is missing or because
// ReadPlacement found no show value in it.
bool MediaWindow::LoadDesktop() {
  DesktopLoaded = false;
  orv::dos::FindData found;
  orv::dos::FindHandle search = orv::dos::find_first(config_file_, FA_ANYFILE, found);
  const bool exists = search != nullptr;
  orv::dos::find_close(search);
  orv::dos::clear_last_error();
  if (!exists) return false;
  bool has_show = false;
  const WindowPlacement stored = ReadPlacement("WINDOW", config_file_, has_show);
  if (!has_show) return false;
  placement = stored;
  read_settings(settings, config_file_);
  DesktopLoaded = true;
  return true;
}

bool MediaWindow::SaveDesktop() {
  const WindowPlacement now = CapturePlacement(HWindow);
  // Creating the file anew empties it, so keys from an earlier save do not linger; the writers
  // below then work on it by name, hence the close.
  const HFILE file = _lcreat(config_file_.c_str(), 0);
  orv::dos::clear_last_error();
  if (file == HFILE_ERROR) return false;
  _lclose(file);
  if (!WritePlacement(now, "WINDOW", config_file_)) return false;
  write_settings(settings, config_file_);
  return true;
}

// With autosave on, the settings are saved before the base class is asked, while the window can
// still be measured; the library and the medium are shut only once the close is agreed.
bool MediaWindow::CanClose() {
  if (settings.autosave) SaveDesktop();
  if (!TWindow::CanClose()) return false;
  DoneSeqlib();
  if (IsOpen()) CloseMedium();
  return true;
}

void MediaWindow::WMDestroy(TMessage& msg) {
  KillTimer(HWindow, kDisplayTimer);
  StopRequested = true;
  ui::CloseHelp();
  remove_mouse_hook();
  // The popup menu is attached to no window, so Windows would not free it with this one.
  if (popup_menu_ != nullptr) DestroyMenu(popup_menu_);
  popup_menu_ = nullptr;
  TWindow::WMDestroy(msg);
}

void MediaWindow::Exit(TMessage&) { CloseWindow(); }

void MediaWindow::About(TMessage&) {
  // The box's film has music.
  const bool was_ready = SeqlibReady;
  InitSeqlib();
  GetApplication()->ExecDialog(new AboutDialog(this));
  // Only what was started for the box is shut again, so a song already using the library goes on.
  if (!was_ready) DoneSeqlib();
}

void MediaWindow::Minimise(TMessage&) { ShowWindow(HWindow, SW_MINIMIZE); }

MediaApp::MediaApp(HINSTANCE instance, int cmdShow, std::string argument)
    : TApplication(kAppName, instance, nullptr, cmdShow), argument_(std::move(argument)) {}

void MediaApp::InitMainWindow() {
  auto* window = new MediaWindow;
  window->SetCommandLine(argument_);
  MainWindow = window;
}

void MediaApp::InitInstance() {
  TApplication::InitInstance();
  HAccTable = LoadAccelerators(hInstance, resources::kAcceleratorName);
}

int run_pdeck(HINSTANCE instance, int cmdShow, std::string argument) {
  framework::SetDialogCreation(&BWCCDialogBoxParam, &BWCCCreateDialogParam);
  ui::SetMessageInstance(instance);
  if (!ui::CheckResources(nullptr, 15)) return 0;
  MediaApp app(instance, cmdShow, std::move(argument));
  return app.Run();
}

}  // namespace orv::pdeck
