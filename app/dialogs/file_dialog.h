// PDECK's own file dialog (FILEDIAL): files, directories, drives and file types, each with its
// picture, and the Plus, Minus and Del. buttons for numbered file series.
#pragma once

#include "app/dialogs/dir_list.h"

#include <cstdint>
#include <string>

namespace orv::pdeck::dialogs {

inline constexpr int kFileList = 101;
inline constexpr int kFileNameEdit = 104;
inline constexpr int kTypeCombo = 105;
inline constexpr int kPlusButton = 992;
inline constexpr int kMinusButton = 993;
inline constexpr int kDeleteButton = 994;

class FileDialog : public ListDialog {
 public:
  FileDialog(framework::TWindowsObject* parent, const std::string& path, UINT caption_id, std::string type_list,
             std::uint8_t flags, std::uint16_t type_index, std::uint32_t helpContext);
  void SetupWindow() override;
  void Ok(framework::TMessage& msg) override;
  void CloseWindow(int code) override;
  using ListDialog::CloseWindow;

  std::string FileName;
  std::string TypeList;
  std::uint16_t TypeIndex = 0;
  int EndCode = 0;  // the button that ended the dialog

  void FillFileList();

 private:
  std::string SelectedPattern() const;
  std::string AddedExtension(const std::string& ext) const;
  void RefillBoth();
  void EnterSelectedDirectory();
  void DriveClosed();
  void TypeClosed();
  void IndexedName(int button);
  void DeleteSelected();
  void Fail(UINT text, UINT caption, const std::string& arg);

  UINT caption_id_;
};

// Runs the dialog on `path` (a directory with a name or pattern, or a full file path); true with
// the chosen path in `path` (lower case) when it ended with OK, Plus or Minus. `type_index`, when
// given, is read and written back.
bool ExecFileDialog(framework::TWindowsObject* parent, std::string& path, UINT caption_id, const std::string& type_list,
                    std::uint8_t flags, std::uint16_t* type_index, std::uint32_t helpContext);

}  // namespace orv::pdeck::dialogs
