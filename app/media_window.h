// PDECK's main window: the settings, the menus, the panel display and the configuration file.
#pragma once

#include "app/config.h"
#include "app/dialogs/settings_dialogs.h"
#include "app/program/program.h"
#include "app/settings.h"

#include <platform/framework.h>
#include <platform/gdi.h>
#include <seqlib/seqlib.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orv::pdeck {

class MediaWindow : public framework::TWindow {
 public:
  MediaWindow();
  ~MediaWindow() override;

  const char* GetClassName() const override { return "Orv_MediaWindow"; }
  void GetWindowClass(WNDCLASS& wc) const override;
  void SetupWindow() override;
  bool CanClose() override;
  void WMDestroy(framework::TMessage& msg) override;

  virtual bool LoadDesktop();
  virtual bool SaveDesktop();

  // The panel for the current Kind.
  void BuildDisplay();
  void FitWindow();
  void FillSongText();

  Settings settings;
  WindowPlacement placement;  // as stored; only LEFT and TOP are used
  bool DesktopLoaded = false;

  int Kind = -1;
  std::uintptr_t Handle = 0;
  int Mode = 524;
  int CurrentTrack = -1;
  long LastPosition = -1;
  int TrackCount = 0;
  int ProgramIndex = 0;
  bool Paused = false;
  bool StopRequested = false;
  bool SeqlibReady = false;
  int PictureState = 525;
  TMidiSong Song;
  program::Program Program;

  // Reads a program file into Program (Stop first); with `start`, plays it from its first entry.
  bool LoadProgram(const std::string& file_name, bool start);
  // How a settings dialog's OK reaches the open medium: `reopen` closes it and opens the current
  // file again with the new settings, otherwise it is closed. The playback side sets it.
  std::function<void(bool reopen)> ReopenMedium;
  // The patterns the Edit Program dialog offers for files (the open dialog's filter).
  std::string MediaFilter() const;

  const std::string& ConfigFile() const { return config_file_; }
  const std::string& HelpFile() const { return help_file_; }
  const std::vector<std::string>& DeviceNames() const { return device_names_; }
  const std::vector<std::string>& DeviceLabels() const { return device_labels_; }
  HMENU PopupMenu() const { return popup_menu_; }
  HFONT TextFont() const { return font_; }
  bool MouseHookInstalled() const;

 private:
  void BuildMenus();
  void AppendCommandMenus(HMENU into);
  HMENU DeviceMenu() const;
  void Paint(framework::TMessage& msg);
  void CtlColor(framework::TMessage& msg);
  void NcActivate(framework::TMessage& msg);
  void ShowPopup(framework::TMessage& msg);
  void Startup(framework::TMessage& msg);
  void Lyric(framework::TMessage& msg);
  void DragStart(framework::TMessage& msg);
  void DragMove(framework::TMessage& msg);
  void DragEnd(framework::TMessage& msg);
  void DrawOutline();
  void CloseDisplay();
  void About(framework::TMessage& msg);
  void Minimise(framework::TMessage& msg);
  void Exit(framework::TMessage& msg);
  void EditProgram(framework::TMessage& msg);
  void DesktopSettings(framework::TMessage& msg);
  void WavetableSettings(framework::TMessage& msg);
  void FilmSettings(framework::TMessage& msg);
  void PictureSettings(framework::TMessage& msg);
  void ApplyToMedium(dialogs::MediumAction action);

  std::string program_dir_, program_base_, program_ext_;
  std::string config_file_, help_file_;
  std::vector<std::string> device_names_, device_labels_, menu_texts_;
  HMENU popup_menu_ = nullptr;
  HFONT font_ = nullptr;
  bool fitting_ = false;
  bool dragging_ = false;
  RECT outline_{};
  POINT grab_{};
  framework::TEdit* song_text_ = nullptr;
};

class MediaApp : public framework::TApplication {
 public:
  MediaApp(HINSTANCE instance, int cmdShow = SW_SHOWNORMAL);
  void InitMainWindow() override;
  void InitInstance() override;
};

// The whole program: the resource check, then the application; returns the exit code.
int run_pdeck(HINSTANCE instance, int cmdShow = SW_SHOWNORMAL);

}  // namespace orv::pdeck
