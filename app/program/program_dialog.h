// The Edit Program dialog (DIAL_PLAYLIST): a source list of files or device tracks on the left,
// the program on the right, and the buttons between that move entries across; programs are
// loaded from and saved to .pgm files here.
#pragma once

#include "app/dialogs/markup_item.h"
#include "app/program/program.h"
#include "app/ui/help_dialog.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orv::pdeck::program {

inline constexpr int kSourceList = 101;
inline constexpr int kProgramList = 108;
inline constexpr int kSourceModeCheck = 111;
inline constexpr int kSourceCombo = 115;

// What the main window hands over; `program` and `program_directory` are edited in place.
struct ProgramDialogData {
  Program* program = nullptr;
  int kind = -1;
  int track_count = 0;
  std::vector<std::string> device_names;
  std::vector<std::string> device_labels;
  std::string* program_directory = nullptr;
  std::string source_directory;
  std::uint8_t source_mode = 0;
  std::uint16_t file_type = 0;
  std::string media_filter;
  // Picks 0..n-1 for Rndm; the C library's generator when empty.
  std::function<int(int)> draw;
};

class ProgramDialog : public ui::HelpDialog {
 public:
  ProgramDialog(framework::TWindowsObject* parent, ProgramDialogData& data);
  void SetupWindow() override;
  void Ok(framework::TMessage& msg) override;

  // Inserts `entry` at `position` (-1: the end) with its label; an entry without "^" is ignored.
  void AddEntry(int position, const std::string& entry);
  bool FileMode() const;

 private:
  void FillCombo();
  void FillSourceList();
  void UpdateButtons();
  int TrackCountOf(const std::string& device) const;
  std::string SourceEntry(int item) const;
  void AddSelected();
  void AddAll();
  void AddRandom();
  void DeleteSelected();
  void ChooseSourceDirectory();
  void Load();
  void Save();
  void Dropped(framework::TMessage& msg);
  std::vector<std::string> ProgramTexts() const;

  ProgramDialogData& data_;
  dialogs::ItemColours colours_;
};

}  // namespace orv::pdeck::program
