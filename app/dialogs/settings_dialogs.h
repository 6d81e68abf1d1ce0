// The four settings dialogs of the Settings menu (commands 120..123) and what the main window
// does with their values after OK.
#pragma once

#include "app/settings.h"
#include "app/ui/help_dialog.h"
#include "app/ui/number_edit.h"

#include <cstdint>
#include <span>
#include <string>

namespace orv::pdeck::dialogs {

struct DesktopData {
  bool autosave = true;
  bool caption = true;
  bool song_text = true;
  std::uint8_t film_engine = 0;
  std::uint8_t song_engine = 0;
};

struct WavetableData {
  std::int32_t sample_rate = 11025;
  std::int32_t buffer_size = 4096;
  std::int32_t voices = 8;
  std::uint8_t bits = 8;
  std::string* wavetable_directory = nullptr;  // edited in place when OK passes the check
};

// A check box and the option bit it stands for.
struct OptionBox {
  int id;
  std::int32_t bit;
};
std::span<const OptionBox> FilmOptionBoxes();
std::span<const OptionBox> PictureOptionBoxes();

class DesktopDialog : public ui::HelpDialog {
 public:
  DesktopDialog(framework::TWindowsObject* parent, DesktopData& data);
  void SetupWindow() override;
  bool CanClose() override;

 private:
  void SongEngineClicked(int id);
  DesktopData& data_;
};

class WavetableDialog : public ui::HelpDialog {
 public:
  WavetableDialog(framework::TWindowsObject* parent, WavetableData& data);
  void SetupWindow() override;
  bool CanClose() override;

 private:
  WavetableData& data_;
  ui::NumberEdit* buffer_;
  ui::NumberEdit* voices_;
};

// The film (DIAL_ANIMATION, help 2) or picture (DIAL_PICTURES, help 3) options: one check box per
// bit; the picture dialog also has the delay between pictures.
class OptionsDialog : public ui::HelpDialog {
 public:
  OptionsDialog(framework::TWindowsObject* parent, LPCSTR templateName, std::uint32_t helpContext,
                std::span<const OptionBox> boxes, std::int32_t& options, std::int32_t* picture_delay);
  void SetupWindow() override;
  bool CanClose() override;

 private:
  std::span<const OptionBox> boxes_;
  std::int32_t& options_;
  std::int32_t* delay_;
  ui::NumberEdit* delay_edit_ = nullptr;
};

// What the main window must do with the open medium after a dialog's OK.
enum class MediumAction { none, reopen, close };

// Takes the Desktop dialog's values into `s`; `fit` tells whether the caption style changed.
MediumAction ApplyDesktop(Settings& s, const DesktopData& d, int kind, bool open, bool& fit);
MediumAction ApplyFilmOptions(Settings& s, std::int32_t options, int kind);
MediumAction ApplyPictureOptions(Settings& s, std::int32_t options, std::int32_t delay, int kind);
void ApplyWavetable(Settings& s, const WavetableData& d);

}  // namespace orv::pdeck::dialogs
