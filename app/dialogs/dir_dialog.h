// The directory dialog (DIRDIAL): the directory tree and the drive list; the result ends with a
// backslash, in lower case.
#pragma once

#include "app/dialogs/dir_list.h"

#include <string>

namespace orv::pdeck::dialogs {

class DirDialog : public ListDialog {
 public:
  DirDialog(framework::TWindowsObject* parent, const std::string& path, UINT caption_id, std::uint8_t flags,
            std::uint32_t helpContext);
  void SetupWindow() override;
  void Ok(framework::TMessage& msg) override;
  void CloseWindow(int code) override;
  using ListDialog::CloseWindow;
  int EndCode = 0;

 private:
  void EnterSelected();
  void DriveClosed();
  UINT caption_id_;
};

bool ExecDirDialog(framework::TWindowsObject* parent, std::string& path, UINT caption_id, std::uint8_t flags,
                   std::uint32_t helpContext);

}  // namespace orv::pdeck::dialogs
