// PDECK's main window: the settings, the menus, the panel display and the configuration file.
#pragma once

#include "app/config.h"
#include "app/settings.h"

#include <platform/framework.h>
#include <platform/gdi.h>
#include <platform/mmsystem_mci.h>
#include <seqlib/seqlib.h>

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

  // Opening media (app/media/open_media.cpp). Null and null closes; a file opens by its
  // extension and the engine settings; a device name alone opens that MCI device.
  void OpenMedia(const char* file, const char* device);
  void InitSeqlib();
  void DoneSeqlib();
  void ShowMciError(DWORD error, const std::string& file);

  // Playback (app/media/playback.cpp).
  void Play(bool show_text);
  void SetMode(int mode, bool force);
  void UpdateDisplay(long position, int track);
  void UpdateControls();
  // A program file read into Program; with `start` it plays from its first entry.
  void LoadProgram(const std::string& file, bool start);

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
  DWORD ResumePosition = 0;  // song ticks Play starts from
  long TrackStart = 0;
  long TrackLength = 0;
  long MediaLength = 0;
  long MediaStart = 0;
  int AnimFrame = 0;
  std::vector<std::string> Program;  // entries "prefix^argument"

  // The first argument of the program's command line, examined once at PD_STARTUP.
  void SetCommandLine(std::string argument) { command_line_ = std::move(argument); }
  // "*.wav|*.mid|*.avi|" the film and picture patterns "|*.*", lower case.
  const std::string& MediaFilter() const { return media_filter_; }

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

  void RespondToPlayback();
  void CommandOpen(framework::TMessage& msg);
  void CommandStart(framework::TMessage& msg);
  void CommandStop(framework::TMessage& msg);
  void CommandPause(framework::TMessage& msg);
  void CommandPrevious(framework::TMessage& msg);
  void CommandNext(framework::TMessage& msg);
  void CommandWindBack(framework::TMessage& msg);
  void CommandWindForward(framework::TMessage& msg);
  void CommandEject(framework::TMessage& msg);
  void CommandTimeMode(framework::TMessage& msg);
  void CommandPlayMode(framework::TMessage& msg);
  void VisualHelp(framework::TMessage& msg);
  void Timer(framework::TMessage& msg);
  void EndOfMedium(framework::TMessage& msg);
  void Replay(framework::TMessage& msg);
  void PlayNext(framework::TMessage& msg);
  void DropFiles(framework::TMessage& msg);
  void SendCommand(int command);
  void PostCommand(int command);
  bool IsOpen() const { return Handle != 0; }
  HWND MediaHwnd() const { return reinterpret_cast<HWND>(Handle); }
  MCIDEVICEID DeviceId() const { return static_cast<MCIDEVICEID>(Handle); }
  void ShowIndicator(int id, int bitmap);
  void EnableControl(int button, int command, bool enable);
  void CloseMedium();
  void StartPictureTimer();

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
  std::string media_filter_;
  std::string command_line_;
};

class MediaApp : public framework::TApplication {
 public:
  MediaApp(HINSTANCE instance, int cmdShow = SW_SHOWNORMAL, std::string argument = {});
  void InitMainWindow() override;
  void InitInstance() override;

 private:
  std::string argument_;
};

// The whole program: the resource check, then the application; returns the exit code.
int run_pdeck(HINSTANCE instance, int cmdShow = SW_SHOWNORMAL, std::string argument = {});

}  // namespace orv::pdeck
