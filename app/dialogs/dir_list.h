// What the file and directory dialogs share: the current directory, the directory tree list
// (102), the drive combo (103) and the path text (106, the file dialog only).
#pragma once

#include "app/dialogs/markup_item.h"
#include "app/ui/help_dialog.h"

#include <cstdint>
#include <string>

namespace orv::pdeck::dialogs {

inline constexpr int kDirList = 102;
inline constexpr int kDriveCombo = 103;
inline constexpr int kPathText = 106;

inline constexpr std::uint8_t FD_HELP = 0x01;
inline constexpr std::uint8_t FD_NEWFILE = 0x02;
inline constexpr std::uint8_t FD_ADDEXT = 0x04;
inline constexpr std::uint8_t FD_PLUS = 0x08;
inline constexpr std::uint8_t FD_MINUS = 0x10;
inline constexpr std::uint8_t FD_DELETE = 0x20;

class ListDialog : public ui::HelpDialog {
 public:
  ListDialog(framework::TWindowsObject* parent, LPCSTR templateName, std::uint32_t helpContext);
  std::string CurrentDir;
  std::uint8_t Flags = 0;
  ItemColours Colours;

 protected:
  void SetTitleFrom(UINT caption_id);
};

// Fills 102 with the way from the root to CurrentDir and its subdirectories; false (and an
// empty list) when CurrentDir cannot be entered. Leaves the current directory at CurrentDir.
bool FillDirList(ListDialog& dialog);
// Every drive A..Z whose type is known, with its picture and kind.
void FillDriveCombo(HWND combo);
// Selects the drive of CurrentDir in 103.
void SelectCurrentDrive(ListDialog& dialog);
// Makes the current directory of the drive selected in 103 CurrentDir; when it cannot be read
// (a drive whose folder is gone) selects the drive of CurrentDir again and returns false.
bool EnterSelectedDrive(ListDialog& dialog);

}  // namespace orv::pdeck::dialogs
