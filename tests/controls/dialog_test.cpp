/*
 * Runs the dialog manager against templates built in code and checks focus, notifications, item
 * values and results. The dialogs share one procedure, test_proc, which takes its switches from
 * ProcLog and writes what it saw back there, so a switch has to be set before the dialog is
 * created and the log reset before a second one. Modeless tests feed keys through dialog_key and
 * look at the dialog between steps. Modal tests queue their input first, because the DialogBox
 * call returns only once the dialog has ended.
 */
#include "controls_fixture.h"

#include <platform/resources.h>

namespace orv::testing {
namespace {

using orv::dialogs::ControlTemplate;
using orv::dialogs::DialogTemplate;

constexpr int kName = 104;
constexpr int kAutosave = 101;
// The three ids run in sequence because CheckRadioButton takes its group as a first and a last id.
constexpr int kEngineA = 105;
constexpr int kEngineB = 106;
constexpr int kEngineC = 107;
constexpr int kDisabled = 110;
constexpr int kHidden = 111;
constexpr int kApply = 120;

HINSTANCE test_module() {
  static const HINSTANCE instance = orv::resources::register_module("CONTROLS_TEST", {});
  return instance;
}

// The order of the controls is the tab order, and a group runs from one WS_GROUP control to just
// before the next. The three radio buttons thus form a group of their own, closed by the disabled
// button; the label stands directly before the edit so that its mnemonic leads there.
DialogTemplate settings_template() {
  DialogTemplate t;
  // Without WS_VISIBLE a modeless dialog stays hidden until ShowWindow is called.
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.x = 10;
  t.y = 10;
  t.cx = 200;
  t.cy = 120;
  t.caption = "PlayDeck Settings";
  t.controls = {
      {"STATIC", "&Name:", -1, 4, 4, 40, 8, WS_VISIBLE | SS_LEFT},
      {"EDIT", "", kName, 48, 4, 100, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
      {"BUTTON", "&Autosave desktop", kAutosave, 4, 20, 100, 12, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX},
      {"BUTTON", "Orvane &Midi functions", kEngineA, 4, 34, 100, 12, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
      {"BUTTON", "Wavetable- S&ynthesis", kEngineB, 4, 46, 100, 12, WS_VISIBLE | BS_AUTORADIOBUTTON},
      {"BUTTON", "Windows MC&I functions", kEngineC, 4, 58, 100, 12, WS_VISIBLE | BS_AUTORADIOBUTTON},
      {"BUTTON", "Disabled", kDisabled, 4, 72, 60, 14, WS_VISIBLE | WS_DISABLED | WS_TABSTOP | WS_GROUP},
      {"BUTTON", "Hidden", kHidden, 70, 72, 60, 14, WS_TABSTOP},
      {"BUTTON", "OK", IDOK, 150, 20, 40, 14, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
      {"BUTTON", "Cancel", IDCANCEL, 150, 38, 40, 14, WS_VISIBLE | WS_TABSTOP},
      {"BUTTON", "A&pply", kApply, 150, 56, 40, 14, WS_VISIBLE | WS_TABSTOP},
  };
  return t;
}

// What the test dialog's procedure saw, and how it answers.
struct ProcLog {
  std::vector<UINT> messages;
  std::vector<int> commands;
  HWND init_focus = nullptr;
  LPARAM init_param = 0;
  bool init_found_controls = false;
  bool init_returns_true = true;
  bool init_disables_name = false;
  bool end_on_buttons = true;
  bool end_in_init = false;
  bool owner_disabled_in_command = false;
};

ProcLog& proc_log() {
  static ProcLog log;
  return log;
}

BOOL CALLBACK test_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  ProcLog& log = proc_log();
  log.messages.push_back(message);
  switch (message) {
    case WM_INITDIALOG:
      log.init_focus = reinterpret_cast<HWND>(wParam);
      log.init_param = lParam;
      log.init_found_controls = GetDlgItem(dialog, kName) != nullptr && GetDlgItem(dialog, IDCANCEL) != nullptr;
      if (log.end_in_init) EndDialog(dialog, 42);
      if (log.init_disables_name) EnableWindow(GetDlgItem(dialog, kName), FALSE);
      // A procedure that returns FALSE keeps the focus it has set itself; TRUE leaves the choice
      // to the dialog manager.
      if (!log.init_returns_true) SetFocus(GetDlgItem(dialog, IDCANCEL));
      return log.init_returns_true;
    case WM_COMMAND: {
      int id = GET_WM_COMMAND_ID(wParam, lParam);
      if (GET_WM_COMMAND_CMD(wParam, lParam) != BN_CLICKED) return FALSE;  // the edit's EN_*
      log.commands.push_back(id);
      if (log.end_on_buttons && (id == IDOK || id == IDCANCEL)) {
        HWND owner = GetParent(dialog);
        // Read before EndDialog, while the dialog still holds its owner disabled.
        log.owner_disabled_in_command = owner != nullptr && !IsWindowEnabled(owner);
        // OK returns 1000 plus the state of the check box, so 1000 or 1001, and the result also
        // shows that the control could still be read here; Cancel returns its own id.
        EndDialog(dialog, id == IDOK ? 1000 + IsDlgButtonChecked(dialog, kAutosave) : id);
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

class DialogTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    proc_log() = {};
    orv::dialogs::register_dialog(test_module(), "DIAL_TEST", settings_template());
  }
  HWND modeless(HWND owner = nullptr) {
    HWND d = CreateDialogParam(test_module(), "DIAL_TEST", owner, &test_proc, 77);
    ShowWindow(d, SW_SHOW);
    orv::input::run_until_idle();
    return d;
  }
  static int focus_id() { return GetDlgCtrlID(GetFocus()); }
};

TEST_F(DialogTest, TemplateIsLaidOutInTheDialogFontsUnits) {
  HWND d = modeless();
  ASSERT_NE(d, nullptr);
  LONG base = GetDialogBaseUnits();
  int bx = LOWORD(static_cast<DWORD>(base));
  int by = HIWORD(static_cast<DWORD>(base));
  RECT client{};
  GetClientRect(d, &client);
  // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
  // height. With a base of 8 by 16, the 200 by 120 template gives a client area of 400 by 240; the
  // caption and frame lie outside it.
  EXPECT_EQ(client.right, 200 * bx / 4);
  EXPECT_EQ(client.bottom, 120 * by / 8);
  // The edit's template entry written as edges: 48 + 100 = 148 and 4 + 12 = 16.
  RECT units{48, 4, 148, 16};
  ASSERT_TRUE(MapDialogRect(d, &units));
  RECT edit{};
  GetWindowRect(GetDlgItem(d, kName), &edit);
  POINT origin{0, 0};
  ClientToScreen(d, &origin);
  EXPECT_EQ(edit.left - origin.x, units.left);
  EXPECT_EQ(edit.top - origin.y, units.top);
  EXPECT_EQ(edit.right - edit.left, units.right - units.left);
  EXPECT_EQ(edit.bottom - edit.top, units.bottom - units.top);
  // The caption: the template's; the dialog is placed at its dialog-unit position.
  char caption[64] = {};
  GetWindowText(d, caption, sizeof caption);
  EXPECT_STREQ(caption, "PlayDeck Settings");
  EXPECT_GE(origin.x, 10 * bx / 4);  // at its dialog-unit place, the frame around the client
  EXPECT_GE(origin.y, 10 * by / 8);
}

TEST_F(DialogTest, TemplateFontGivesOtherUnitsAndReachesEveryControl) {
  DialogTemplate t = settings_template();
  t.font_face = "Arial";
  t.font_points = 8;
  orv::dialogs::register_dialog(test_module(), "DIAL_FONT", t);
  HWND d = CreateDialogParam(test_module(), "DIAL_FONT", nullptr, &test_proc, 0);
  ASSERT_NE(d, nullptr);
  // A rectangle of 4 by 8 units maps to exactly one base width and height, so its bottom is the
  // height this dialog uses, while GetDialogBaseUnits still speaks for the system font.
  RECT one{0, 0, 4, 8};
  MapDialogRect(d, &one);
  LONG base = GetDialogBaseUnits();
  EXPECT_LT(one.bottom, HIWORD(static_cast<DWORD>(base)));  // 8 points is smaller than the system font
  HFONT font = reinterpret_cast<HFONT>(SendDlgItemMessage(d, kName, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendDlgItemMessage(d, IDOK, WM_GETFONT, 0, 0)), font);
  LOGFONT lf{};
  GetObject(font, sizeof lf, &lf);
  EXPECT_STREQ(lf.lfFaceName, "Arial");
  DestroyWindow(d);
}

TEST_F(DialogTest, InitDialogComesWithTheControlsTheParamAndTheFirstTabStop) {
  HWND d = modeless();
  EXPECT_TRUE(proc_log().init_found_controls);
  EXPECT_EQ(proc_log().init_param, 77);
  EXPECT_EQ(GetDlgCtrlID(proc_log().init_focus), kName);
  EXPECT_EQ(focus_id(), kName);
  DestroyWindow(d);
  // The log is reset first and the switch set after it, because the reset would put the default
  // back. WM_INITDIALOG is sent during creation, so setting the switch after modeless() would be
  // too late.
  proc_log() = {};
  proc_log().init_returns_true = false;  // the procedure set the focus itself
  d = modeless();
  EXPECT_EQ(focus_id(), IDCANCEL);
  DestroyWindow(d);
  proc_log() = {};
  proc_log().init_disables_name = true;  // the first tab stop is gone by the time the focus is given
  modeless();
  EXPECT_EQ(focus_id(), kAutosave);
}

TEST_F(DialogTest, TabVisitsTabStopsInOrderSkippingDisabledAndHiddenOnes) {
  HWND d = modeless();
  // BM_SETCHECK changes the state without reporting a click, which is why the command list can
  // still be empty at the end.
  SendDlgItemMessage(d, kEngineB, BM_SETCHECK, 1, 0);
  std::vector<int> order;
  for (int i = 0; i < 6; ++i) {
    dialog_key(d, VK_TAB, '\t');
    order.push_back(focus_id());
  }
  // Into the radio group at its checked button.
  EXPECT_EQ(order, (std::vector<int>{kAutosave, kEngineB, IDOK, IDCANCEL, kApply, kName}));
  // The key messages carry no modifier state, so Shift has to be held in the input layer and
  // pumped through before Tab is delivered.
  orv::input::key(VK_SHIFT, true);
  orv::input::run_until_idle();
  dialog_key(d, VK_TAB, '\t');
  EXPECT_EQ(focus_id(), kApply);
  orv::input::key(VK_SHIFT, false);
  orv::input::run_until_idle();
  EXPECT_TRUE(proc_log().commands.empty());
}

TEST_F(DialogTest, ArrowsMoveWithinTheGroupAndCheckAutoRadioButtons) {
  HWND d = modeless();
  // Moves the focus without a click, so kEngineA is missing from the front of the command list.
  // With TRUE in lParam, wParam is a window handle.
  SendMessage(d, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(d, kEngineA)), TRUE);
  ASSERT_EQ(focus_id(), kEngineA);
  dialog_key(d, VK_DOWN);
  EXPECT_EQ(focus_id(), kEngineB);
  EXPECT_EQ(IsDlgButtonChecked(d, kEngineB), 1u);
  dialog_key(d, VK_DOWN);
  dialog_key(d, VK_DOWN);  // wraps within the group, never to the disabled button after it
  EXPECT_EQ(focus_id(), kEngineA);
  EXPECT_EQ(IsDlgButtonChecked(d, kEngineA), 1u);
  EXPECT_EQ(IsDlgButtonChecked(d, kEngineC), 0u);
  dialog_key(d, VK_UP);
  EXPECT_EQ(focus_id(), kEngineC);
  // The clicks are reported like mouse clicks.
  EXPECT_EQ(proc_log().commands, (std::vector<int>{kEngineB, kEngineC, kEngineA, kEngineC}));
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonOrTheFocusedPushButton) {
  // Keeps the dialog open, so that several buttons can be pressed in one run.
  proc_log().end_on_buttons = false;
  HWND d = modeless();
  dialog_key(d, VK_RETURN, '\r');  // in the edit: the default button
  SendMessage(d, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(d, kApply)), TRUE);
  // A focused push button looks like the default one meanwhile.
  EXPECT_EQ(SendDlgItemMessage(d, kApply, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, DLGC_DEFPUSHBUTTON);
  EXPECT_EQ(SendDlgItemMessage(d, IDOK, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, 0);
  dialog_key(d, VK_RETURN, '\r');
  // Once the focus is on a control that is not a push button, the default look goes back to the
  // button it was borrowed from.
  SendMessage(d, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(d, kAutosave)), TRUE);
  EXPECT_EQ(SendDlgItemMessage(d, IDOK, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, DLGC_DEFPUSHBUTTON);
  EXPECT_EQ(SendDlgItemMessage(d, kApply, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, 0);
  EXPECT_EQ(SendMessage(d, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
  // From here Enter on the check box presses Apply. In the list below the first kApply comes from
  // the focused button and the second from this new default.
  SendMessage(d, DM_SETDEFID, kApply, 0);
  EXPECT_EQ(SendDlgItemMessage(d, kApply, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, DLGC_DEFPUSHBUTTON);
  dialog_key(d, VK_RETURN, '\r');
  dialog_key(d, VK_ESCAPE, 27);
  EXPECT_EQ(proc_log().commands, (std::vector<int>{IDOK, kApply, kApply, IDCANCEL}));
}

TEST_F(DialogTest, AMultiLineEditLeavesTabEnterAndEscapeToTheDialogAndCtrlTabTypesATab) {
  for (DWORD extra : {DWORD{0}, ES_WANTRETURN}) {
    SCOPED_TRACE(extra == 0 ? "plain" : "ES_WANTRETURN");
    DialogTemplate t = settings_template();
    for (auto& c : t.controls) {
      if (c.id == kName) c.style |= ES_MULTILINE | extra;
    }
    orv::dialogs::register_dialog(test_module(), "DIAL_MULTI", t);
    proc_log() = {};
    proc_log().end_on_buttons = false;
    HWND d = CreateDialogParam(test_module(), "DIAL_MULTI", nullptr, &test_proc, 0);
    ShowWindow(d, SW_SHOW);
    orv::input::run_until_idle();
    ASSERT_EQ(focus_id(), kName);
    dialog_key(d, VK_TAB, '\t');
    EXPECT_EQ(focus_id(), kAutosave);
    auto held = [&](int modifier, int vk, char ch) {
      orv::input::key(modifier, true);
      orv::input::run_until_idle();
      dialog_key(d, vk, ch);
      orv::input::key(modifier, false);
      orv::input::run_until_idle();
    };
    held(VK_SHIFT, VK_TAB, '\t');
    EXPECT_EQ(focus_id(), kName);
    // No WM_CHAR goes along, so the tab found in the text below can only come from the key message
    // itself.
    held(VK_CONTROL, VK_TAB, 0);
    EXPECT_EQ(focus_id(), kName);
    dialog_key(d, VK_RETURN, '\r');
    dialog_key(d, VK_ESCAPE, 27);
    char text[16] = {};
    GetDlgItemText(d, kName, text, sizeof text);
    // Enter shows the difference: in the plain edit it presses OK and the text keeps just the tab;
    // with ES_WANTRETURN it adds a line break and no IDOK is reported. Escape cancels in both.
    if (extra == 0) {
      EXPECT_STREQ(text, "\t");
      EXPECT_EQ(proc_log().commands, (std::vector<int>{IDOK, IDCANCEL}));
    } else {
      EXPECT_STREQ(text, "\t\r\n");
      EXPECT_EQ(proc_log().commands, (std::vector<int>{IDCANCEL}));
    }
    DestroyWindow(d);
  }
}

TEST_F(DialogTest, EnterWithoutADefaultButtonIsOkAndADisabledOneDoesNothing) {
  DialogTemplate t = settings_template();
  for (auto& c : t.controls) {
    // The default style is taken out as well as WS_DISABLED put in, so no button is the default
    // and DM_GETDEFID answers 0.
    if (c.id == IDOK) c.style = (c.style & ~BS_DEFPUSHBUTTON) | WS_DISABLED;
  }
  orv::dialogs::register_dialog(test_module(), "DIAL_NODEF", t);
  proc_log().end_on_buttons = false;
  HWND d = CreateDialogParam(test_module(), "DIAL_NODEF", nullptr, &test_proc, 0);
  ShowWindow(d, SW_SHOW);
  EXPECT_EQ(SendMessage(d, DM_GETDEFID, 0, 0), 0);
  dialog_key(d, VK_RETURN, '\r');  // IDOK, whose button is disabled: nothing
  EXPECT_TRUE(proc_log().commands.empty());
  // The same dialog and key again, with only the button enabled: it was the disabled state that
  // held IDOK back.
  EnableWindow(GetDlgItem(d, IDOK), TRUE);
  dialog_key(d, VK_RETURN, '\r');
  EXPECT_EQ(proc_log().commands, (std::vector<int>{IDOK}));
}

TEST_F(DialogTest, MnemonicsFocusTheControlAfterALabelAndPressButtons) {
  proc_log().end_on_buttons = false;
  HWND d = modeless();
  // Takes the focus off the edit first; otherwise Alt+N would end where it started and prove
  // nothing.
  SendMessage(d, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(d, IDOK)), TRUE);
  dialog_key(d, 'N', 'n', WM_SYSKEYDOWN);  // Alt+N: the label "&Name:" leads to the edit
  EXPECT_EQ(focus_id(), kName);
  dialog_key(d, 'A', 'a', WM_SYSKEYDOWN);  // Alt+A toggles "&Autosave desktop"
  EXPECT_EQ(IsDlgButtonChecked(d, kAutosave), 1u);
  EXPECT_EQ(focus_id(), kAutosave);
  dialog_key(d, 'Y', 'y');  // a plain letter works where no text is typed
  EXPECT_EQ(IsDlgButtonChecked(d, kEngineB), 1u);
  dialog_key(d, 'P', 'p');
  EXPECT_EQ(proc_log().commands, (std::vector<int>{kAutosave, kEngineB, kApply}));
  // In the edit a letter is text.
  SendMessage(d, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(d, kName)), TRUE);
  dialog_key(d, 'P', 'p');
  char text[16] = {};
  GetDlgItemText(d, kName, text, sizeof text);
  EXPECT_STREQ(text, "p");
  EXPECT_EQ(proc_log().commands.size(), 3u);
}

TEST_F(DialogTest, ItemCalls) {
  HWND d = modeless();
  CheckDlgButton(d, kAutosave, 1);
  EXPECT_EQ(IsDlgButtonChecked(d, kAutosave), 1u);
  CheckRadioButton(d, kEngineA, kEngineC, kEngineC);
  EXPECT_EQ(IsDlgButtonChecked(d, kEngineA) + IsDlgButtonChecked(d, kEngineB), 0u);
  EXPECT_EQ(IsDlgButtonChecked(d, kEngineC), 1u);
  EXPECT_EQ(SendDlgItemMessage(d, 999, BM_GETCHECK, 0, 0), 0);
  struct Row {
    const char* text;
    BOOL is_signed;
    UINT value;
    BOOL translated;
  };
  // Values are held to 16 bits: unsigned text goes up to 65535, while signed text takes -32768 but
  // not 32768. Text that is empty, out of range, has a minus where none is allowed or letters
  // after the digits gives 0 and FALSE.
  const Row rows[] = {
      {"1024", FALSE, 1024, TRUE},  {"  65535", FALSE, 65535, TRUE}, {"65536", FALSE, 0, FALSE},
      {"-5", TRUE, static_cast<UINT>(-5), TRUE}, {"-5", FALSE, 0, FALSE}, {"12ab", FALSE, 0, FALSE},
      {"", FALSE, 0, FALSE},        {"32768", TRUE, 0, FALSE},       {"-32768", TRUE, static_cast<UINT>(-32768), TRUE},
  };
  for (const Row& r : rows) {
    SetDlgItemText(d, kName, r.text);
    // Neither TRUE nor FALSE, so a call that left it alone would be noticed.
    BOOL ok = 99;
    EXPECT_EQ(GetDlgItemInt(d, kName, &ok, r.is_signed), r.value) << r.text;
    EXPECT_EQ(ok, r.translated) << r.text;
  }
  SetDlgItemInt(d, kName, static_cast<UINT>(-300), TRUE);
  char text[16] = {};
  EXPECT_EQ(GetDlgItemText(d, kName, text, sizeof text), 4);
  EXPECT_STREQ(text, "-300");
  SetDlgItemInt(d, kName, 44100, FALSE);
  GetDlgItemText(d, kName, text, sizeof text);
  EXPECT_STREQ(text, "44100");
}

// The keys wait in the input queue until the modal loop reads them. Enter is pressed with the
// focus on the check box, so it reaches OK as the default button.
TEST_F(DialogTest, ModalDialogDisablesItsOwnerAndReturnsEndDialogsResult) {
  HWND owner = make_parent();
  // The user: Tab to the check box, Space, Enter.
  orv::input::key_press(VK_TAB);
  orv::input::key_press(VK_SPACE);
  orv::input::key_press(VK_RETURN);
  int result = DialogBoxParam(test_module(), "DIAL_TEST", owner, &test_proc, 5);
  EXPECT_EQ(result, 1001);  // OK with the box checked
  EXPECT_EQ(proc_log().init_param, 5);
  EXPECT_TRUE(proc_log().owner_disabled_in_command);
  EXPECT_TRUE(IsWindowEnabled(owner));
  // The dialog is gone.
  EXPECT_EQ(FindWindow(nullptr, "PlayDeck Settings"), nullptr);
}

TEST_F(DialogTest, EndingTheModalDialogActivatesItsOwnerAndDrawsItsCaptionActive) {
  WNDCLASS wc{};
  // A plain window with a caption, handled by DefWindowProc, because the popup from make_parent
  // has no caption bar to look at.
  wc.lpfnWndProc = &DefWindowProc;
  wc.lpszClassName = "Orv_DialogTestOwner";
  RegisterClass(&wc);
  HWND owner = CreateWindow("Orv_DialogTestOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 400, 300,
                            nullptr, nullptr, nullptr, nullptr);
  ASSERT_EQ(GetActiveWindow(), owner);
  orv::input::key_press(VK_RETURN);
  ASSERT_EQ(DialogBox(test_module(), "DIAL_TEST", owner, &test_proc), 1000);
  EXPECT_EQ(GetActiveWindow(), owner);
  orv::input::run_until_idle();
  // Left of the centred title, inside the caption bar.
  const gdi::Surface screen = orv::input::capture_screen();
  EXPECT_EQ(screen.at(20 + 40, 20 + 12), gdi::xrgb_of(GetSysColor(COLOR_ACTIVECAPTION)));
}

TEST_F(DialogTest, EscapeEndsTheModalDialogWithCancel) {
  HWND owner = make_parent();
  orv::input::key_press(VK_ESCAPE);
  EXPECT_EQ(DialogBox(test_module(), "DIAL_TEST", owner, &test_proc), IDCANCEL);
  EXPECT_TRUE(proc_log().owner_disabled_in_command);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(DialogTest, ClosingTheDialogIsCancel) {
  HWND owner = make_parent();
  // Alt+F4 closes the window through the system menu; WM_CLOSE is Cancel.
  orv::input::key_press(VK_F4, {VK_MENU});
  EXPECT_EQ(DialogBox(test_module(), "DIAL_TEST", owner, &test_proc), IDCANCEL);
}

TEST_F(DialogTest, ModalDialogFailuresAndEndingInSetUp) {
  EXPECT_EQ(DialogBox(test_module(), "NO_SUCH_DIALOG", nullptr, &test_proc), -1);
  DialogTemplate broken = settings_template();
  // A single control of an unknown class makes the whole dialog fail with -1, the same answer as
  // for a missing template.
  broken.controls.push_back({"NoSuchClass", "", 500, 0, 0, 10, 10, WS_VISIBLE});
  EXPECT_EQ(DialogBoxIndirectParam(test_module(), &broken, nullptr, &test_proc, 0), -1);
  proc_log() = {};
  // No input is queued here: EndDialog inside WM_INITDIALOG is enough to finish the call with 42.
  proc_log().end_in_init = true;
  EXPECT_EQ(DialogBox(test_module(), "DIAL_TEST", nullptr, &test_proc), 42);
}

TEST_F(DialogTest, QuitWhileModalEndsTheDialogAndIsKeptForTheOuterLoop) {
  PostQuitMessage(3);
  EXPECT_EQ(DialogBox(test_module(), "DIAL_TEST", nullptr, &test_proc), IDCANCEL);
  MSG msg;
  bool quit_seen = false;
  // Plays the outer loop: WM_QUIT has to be still in the queue, with its exit code 3 unchanged.
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      quit_seen = true;
      EXPECT_EQ(msg.wParam, 3u);
    }
  }
  EXPECT_TRUE(quit_seen);
}

}  // namespace
}  // namespace orv::testing
