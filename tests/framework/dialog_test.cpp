/*
 * Drives one dialog class, WaveDialog, through modal and modeless runs against templates
 * registered in code. Its constructor makes child objects under the template's control ids, setup
 * fills the controls from a Settings, and an accepted OK copies them back, so tests judge the
 * outcome by that Settings. A modal call returns when the dialog has ended, so those tests queue
 * their input or act from the on_setup hook, which runs while the window exists. The fixture
 * clears the dialog creation functions around each test, because one test replaces them.
 */
#include <gtest/gtest.h>
#include <platform/bwcc.h>
#include <platform/framework.h>
#include <platform/input.h>
#include <platform/resources.h>

#include <functional>
#include <string>

#include "support/manual_clock.h"

namespace orv::framework {
namespace {

using orv::dialogs::DialogTemplate;

constexpr int kPath = 107;
constexpr int kBits8 = 103;
constexpr int kRates = 105;
constexpr int kVoices = 106;

HINSTANCE module() {
  // The lambda initialises a static, so the module and both templates are registered once per
  // process and later calls return the same handle. Both templates hold the same controls and
  // differ in window class and name.
  static const HINSTANCE instance = [] {
    HINSTANCE h = orv::resources::register_module("FRAMEWORK_TEST_DIALOGS", {});
    for (const char* cls : {"", "BorDlg"}) {
      DialogTemplate t;
      t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
      t.x = 20;
      t.y = 20;
      t.cx = 180;
      t.cy = 100;
      t.caption = "Wavetable";
      t.class_name = cls;
      t.controls = {
          {"EDIT", "", kPath, 4, 4, 120, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
          {"BUTTON", "&8 bit", kBits8, 4, 20, 60, 12, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX},
          {"COMBOBOX", "", kRates, 4, 36, 60, 60, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST},
          {"EDIT", "", kVoices, 70, 36, 30, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP},
          {"BUTTON", "OK", IDOK, 130, 4, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
          {"BUTTON", "Cancel", IDCANCEL, 130, 22, 40, 14, WS_VISIBLE | WS_TABSTOP},
      };
      // The name follows the class: the "BorDlg" template is registered as DIAL_BWCC, the other as
      // DIAL_WAVESYN, WaveDialog's default.
      orv::dialogs::register_dialog(h, cls[0] ? "DIAL_BWCC" : "DIAL_WAVESYN", t);
    }
    return h;
  }();
  return instance;
}

// Digits only: the object receives its control's characters before the control does.
class DigitEdit : public TEdit {
 public:
  DigitEdit(TWindowsObject* parent, int id) : TEdit(parent, id, 3) {
    // A character outside '0' to '9' ends here, since DefWndProc is what hands it on to the
    // control. Typing "1x6" therefore leaves "16" in the field.
    RespondTo(WM_CHAR, [this](TMessage& m) {
      if (m.WParam >= '0' && m.WParam <= '9') DefWndProc(m);
    });
  }
  // An empty field refuses to close. WaveDialog::Ok calls the dialog's inherited CanClose, which
  // takes this answer into account, so OK has no effect until a digit is present.
  bool CanClose() override { return GetTextLen() > 0; }
};

// Setup reads path and bits8 from here; rate and voices travel outwards only and stay empty until
// an OK is accepted.
struct Settings {
  std::string path = "C:\\WAVES";
  bool bits8 = true;
  std::string rate;
  std::string voices;
};

class WaveDialog : public TDialog {
 public:
  // The Settings is held by reference and written when OK is accepted, so it must outlive the
  // dialog. The child objects get no window here; each finds its control by id once the dialog
  // exists.
  WaveDialog(TWindowsObject* parent, Settings& s, const char* name = "DIAL_WAVESYN")
      : TDialog(parent, name, module()), settings_(s) {
    path_ = new TEdit(this, kPath, 256);
    bits_ = new TCheckBox(this, kBits8);
    rates_ = new TComboBox(this, kRates);
    voices_ = new DigitEdit(this, kVoices);
  }
  void SetupWindow() override {
    // The inherited part comes first because the calls below act on control windows, which the
    // child objects need to have by then.
    TDialog::SetupWindow();
    path_->SetText(settings_.path.c_str());
    bits_->SetCheck(settings_.bits8 ? TCheckBox::BF_CHECKED : TCheckBox::BF_UNCHECKED);
    for (const char* r : {"11025", "22050", "44100"}) rates_->AddString(r);
    // Index 1 is the second string added, "22050"; the tests expect that rate after OK because
    // none of them changes the selection.
    rates_->SetSelIndex(1);
    // The hook runs last, so it sees filled controls and can overwrite them without setup undoing
    // the change.
    if (on_setup) on_setup(*this);
  }
  void Ok(TMessage& m) override {
    // Counted before the close check, so a refused press counts as well.
    ++ok_presses;
    // A refusal returns before the first copy, so the Settings is left as it was, not half
    // updated.
    if (!CanClose()) return;
    settings_.path = path_->GetText();
    settings_.bits8 = bits_->GetCheck() == TCheckBox::BF_CHECKED;
    settings_.rate = rates_->GetSelString();
    settings_.voices = voices_->GetText();
    // The inherited Ok ends the dialog, and destroys the window of a modeless one, so the controls
    // have to be read before it.
    TDialog::Ok(m);
  }
  std::function<void(WaveDialog&)> on_setup;
  int ok_presses = 0;
  TEdit* path_;
  TCheckBox* bits_;
  TComboBox* rates_;
  DigitEdit* voices_;

 private:
  Settings& settings_;
};

// Screen coordinates, as GetWindowRect reports them and as the mouse input is given.
POINT centre_of(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class DialogObjectTest : public orv::testing::ManualClockTest {
 protected:
  void SetUp() override {
    ManualClockTest::SetUp();
    orv::clock::use_manual(orv::clock::AutoAdvance::when_idle);
    // Null for both functions means ordinary dialog creation. TearDown repeats the reset, so a
    // test that stops at a failed assertion does not pass its functions on.
    SetDialogCreation(nullptr, nullptr);
  }
  void TearDown() override {
    SetDialogCreation(nullptr, nullptr);
    ManualClockTest::TearDown();
  }
};

TEST_F(DialogObjectTest, ModalDialogReadsItsControlsWhenOkIsClicked) {
  Settings s;
  TApplication app("deck", module());
  auto* dialog = new WaveDialog(nullptr, s);
  dialog->on_setup = [](WaveDialog& d) {
    // The input the modal loop will read: a digit and a letter into the voices field, a click
    // on the check box, then a click on OK.
    EXPECT_EQ(d.voices_->Parent(), &d);
    orv::input::click(centre_of(d.voices_->HWindow));
    orv::input::type_text("1x6");
    orv::input::click(centre_of(d.bits_->HWindow));
    orv::input::click(centre_of(GetDlgItem(d.HWindow, IDOK)));
  };
  // The dialog is neither deleted nor touched after this call, so the results are read from the
  // Settings. One click turns the check box from its initial true to false.
  EXPECT_EQ(app.ExecDialog(dialog), IDOK);
  EXPECT_EQ(s.path, "C:\\WAVES");
  EXPECT_FALSE(s.bits8);
  EXPECT_EQ(s.rate, "22050");
  EXPECT_EQ(s.voices, "16");
}

TEST_F(DialogObjectTest, CloseCheckKeepsTheDialogOpenUntilItAgrees) {
  Settings s;
  WaveDialog dialog(nullptr, s);
  dialog.on_setup = [](WaveDialog& d) {
    // Enter with the voices field empty: its close check refuses; then a digit and Enter again.
    orv::input::click(centre_of(d.voices_->HWindow));
    orv::input::key_press(VK_RETURN);
    orv::input::type_text("4");
    orv::input::key_press(VK_RETURN);
  };
  EXPECT_EQ(dialog.Execute(), IDOK);
  // The first Enter counts 1 and is refused over the empty field; the second, after "4" is typed,
  // counts 2 and is accepted.
  EXPECT_EQ(dialog.ok_presses, 2);
  EXPECT_EQ(s.voices, "4");
  // The object is on the stack and outlives its window, so its handle and those of its children
  // must have been reset.
  EXPECT_EQ(dialog.HWindow, nullptr);
  EXPECT_EQ(dialog.path_->HWindow, nullptr);
}

TEST_F(DialogObjectTest, CancelByEscapeOrMouseLeavesTheSettingsAlone) {
  struct Case {
    const char* name;
    std::function<void(WaveDialog&)> input;
  };
  const Case cases[] = {
      {"Escape", [](WaveDialog&) { orv::input::key_press(VK_ESCAPE); }},
      {"Cancel button", [](WaveDialog& d) { orv::input::click(centre_of(GetDlgItem(d.HWindow, IDCANCEL))); }},
      {"WM_CLOSE", [](WaveDialog& d) { PostMessage(d.HWindow, WM_CLOSE, 0, 0); }},
  };
  // The voices field is empty in each case, so its close check would refuse; cancelling still ends
  // the dialog because it does not wait for that check.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Settings s;
    WaveDialog dialog(nullptr, s);
    dialog.on_setup = [&](WaveDialog& d) {
      // Changes the control alone. Since Ok is what copies controls back, the path in the Settings
      // must survive.
      d.path_->SetText("D:\\ELSEWHERE");
      k.input(d);
    };
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
    EXPECT_EQ(s.path, "C:\\WAVES");
    EXPECT_EQ(dialog.ok_presses, 0);
  }
}

TEST_F(DialogObjectTest, DialogsRunThroughTheLookWhenPointedAtIt) {
  SetDialogCreation(&BWCCDialogBoxParam, &BWCCCreateDialogParam);
  Settings s;
  WaveDialog dialog(nullptr, s, "DIAL_BWCC");
  std::string cls;
  dialog.on_setup = [&](WaveDialog& d) {
    char name[32] = {};
    // The class has to be read in the hook, as the window is gone when Execute returns.
    GetClassName(d.HWindow, name, sizeof name);
    cls = name;
    // The voices field's close check wants a value before Enter may end the dialog.
    orv::input::click(centre_of(d.voices_->HWindow));
    orv::input::type_text("8");
    orv::input::key_press(VK_RETURN);
  };
  // Ends the dialog (WM_QUIT: IDCANCEL) should the keys go astray.
  UINT guard = SetTimer(nullptr, 0, 60000, [](HWND, UINT, UINT, DWORD) { PostQuitMessage(0); });
  EXPECT_EQ(dialog.Execute(), IDOK);
  // A timer left running could post WM_QUIT into a later message loop.
  KillTimer(nullptr, guard);
  EXPECT_EQ(cls, "BorDlg");
  EXPECT_EQ(s.rate, "22050");
  EXPECT_EQ(s.voices, "8");

  // Modeless through the look: the object is bound to the "BorDlg" window it made.
  auto* modeless = new WaveDialog(nullptr, s, "DIAL_BWCC");
  // Create returns with the window still open, so the handles can be checked directly, without a
  // hook.
  ASSERT_TRUE(modeless->Create());
  char name[32] = {};
  GetClassName(modeless->HWindow, name, sizeof name);
  EXPECT_STREQ(name, "BorDlg");
  EXPECT_EQ(modeless->voices_->Parent(), modeless);
  EXPECT_NE(modeless->voices_->HWindow, nullptr);
  delete modeless;
}

TEST_F(DialogObjectTest, ModelessDialogTakesKeysThroughTheApplicationLoop) {
  Settings s;
  TApplication app("deck", module());
  auto* dialog = new WaveDialog(nullptr, s);
  ASSERT_TRUE(dialog->Create());
  EXPECT_FALSE(dialog->IsModal());
  // Kept aside because the check after Enter needs the old handle.
  HWND hwnd = dialog->HWindow;
  // Tab moves on from the path field; Enter presses OK, which destroys a modeless dialog.
  SetFocus(dialog->path_->HWindow);
  MSG tab{GetFocus(), WM_KEYDOWN, VK_TAB, 1, 0, {}};
  // The messages are built by hand and passed straight to the application; true means it handled
  // the key as dialog input. Tab goes to the check box, the next tab stop in template order.
  EXPECT_TRUE(app.ProcessAppMsg(tab));
  EXPECT_EQ(GetFocus(), dialog->bits_->HWindow);
  SetFocus(dialog->voices_->HWindow);
  // Without a digit the close check would refuse the Enter below and the window would stay.
  SendMessage(dialog->voices_->HWindow, WM_CHAR, '7', 1);
  MSG enter{GetFocus(), WM_KEYDOWN, VK_RETURN, 1, 0, {}};
  EXPECT_TRUE(app.ProcessAppMsg(enter));
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(s.voices, "7");
  delete dialog;
}

TEST_F(DialogObjectTest, ResourceControlsWithoutTheirItemFailTheDialog) {
  Settings s;
  WaveDialog dialog(nullptr, s);
  new TEdit(&dialog, 999);  // no such item in the template
  // Starts as true so that the test also fails if the hook does not run.
  bool children_bound = true;
  dialog.on_setup = [&](WaveDialog& d) {
    children_bound = d.CreateChildren();
    // Ends the modal run with a code that neither OK nor Cancel gives, so the result shows that
    // the dialog ended here.
    d.CloseWindow(IDABORT);
  };
  EXPECT_EQ(dialog.Execute(), IDABORT);
  EXPECT_FALSE(children_bound);
}

}  // namespace
}  // namespace orv::framework
