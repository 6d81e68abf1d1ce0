/*
 * Asks for a file name in a modal dialog that works on a copy of the caller's name. The dialog
 * writes its field into that copy on OK, and the caller's string changes only when the result is
 * OK and the name is not empty.
 */
#include "app/media/open_dialog.h"

#include "app/ui/messages.h"
#include "resources/pdeck/resources.h"

namespace orv::pdeck::media {

namespace {

constexpr int kNameField = 104;

class NameDialog : public framework::TDialog {
 public:
  NameDialog(framework::TWindowsObject* parent, std::string caption, std::string& name)
      : TDialog(parent, resources::kFileDialog), caption_(std::move(caption)), name_(name) {}

  void SetupWindow() override {
    TDialog::SetupWindow();
    SetWindowText(HWindow, caption_.c_str());
    SetDlgItemText(HWindow, kNameField, name_.c_str());
  }
  // The field is read before TDialog::Ok ends the dialog; the buffer keeps at most 255 characters.
  void Ok(framework::TMessage& msg) override {
    char text[256] = {};
    GetDlgItemText(HWindow, kNameField, text, sizeof text);
    name_ = text;
    TDialog::Ok(msg);
  }

 private:
  std::string caption_;
  // Refers to `chosen` in choose_media_file, which stays alive while ExecDialog runs.
  std::string& name_;
};

}  // namespace

bool choose_media_file(framework::TWindowsObject* parent, UINT caption, const std::string&, DWORD, std::uint16_t&,
                       std::uint32_t, std::string& name) {
  std::string chosen = name;
  auto* dialog = new NameDialog(parent, ui::LoadText(ui::MessageInstance(), caption), chosen);
  if (parent->GetApplication()->ExecDialog(dialog) != IDOK || chosen.empty()) return false;
  name = chosen;
  return true;
}

}  // namespace orv::pdeck::media
