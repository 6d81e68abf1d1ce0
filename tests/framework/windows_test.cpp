/*
 * Checks window and application objects by letting them write what happens to them into one shared
 * journal, which the tests compare as an ordered list. Recorder logs its setup, its close checks
 * and the commands it receives, while DeckWindow and DeckApp run a whole message loop with
 * accelerators. The journal outlives a single test, so the fixture empties it first, and some
 * tests clear it again after creating windows to drop the setup lines.
 */
#include <gtest/gtest.h>
#include <platform/framework.h>
#include <platform/input.h>
#include <platform/resources.h>
#include <platform/user_resources.h>

#include <string>
#include <vector>

#include "support/manual_clock.h"

namespace orv::framework {
namespace {

// Returned by reference to a function-local static, so handlers and tests work on the same list.
std::vector<std::string>& journal() {
  static std::vector<std::string> log;
  return log;
}

class FrameworkTest : public orv::testing::ManualClockTest {
 protected:
  void SetUp() override {
    ManualClockTest::SetUp();
    orv::clock::use_manual(orv::clock::AutoAdvance::when_idle);
    journal().clear();
  }
};

constexpr UINT kPing = WM_USER + 1;

class Recorder : public TWindow {
 public:
  Recorder(TWindowsObject* parent, const char* name) : TWindow(parent, name), name_(name) {
    // The answer depends on the parameter (21 gives 42), so a default reply of zero cannot pass
    // for the handler's.
    RespondTo(kPing, [this](TMessage& m) { m.Result = static_cast<LRESULT>(m.WParam) * 2; });
    // The command and child handlers share the number 110 on purpose: the journal line tells which
    // table a message went through.
    RespondToCommand(110, [this](TMessage&) { journal().push_back(name_ + " command 110"); });
    RespondToChild(110, [this](TMessage& m) { journal().push_back(name_ + " child 110 code " + std::to_string(m.NotifyCode())); });
  }
  void SetupWindow() override {
    // Counting before and after the inherited call shows that TWindow::SetupWindow is the step
    // that gives the children their windows.
    journal().push_back(name_ + " setup, children with windows: " + std::to_string(with_windows()));
    TWindow::SetupWindow();
    journal().push_back(name_ + " after inherited setup, children with windows: " + std::to_string(with_windows()));
  }
  bool CanClose() override {
    // Logged before the verdict, so a refusal shows too. With veto set the inherited check is
    // skipped, and with it the question to the children.
    journal().push_back(name_ + " asked");
    return veto ? false : TWindow::CanClose();
  }
  void DefCommandProc(TMessage& m) override {
    // Reached by commands without a handler, such as 111 in the dispatch test; 110 has one and
    // leaves no line here.
    journal().push_back(name_ + " default command " + std::to_string(m.CommandId()));
    TWindow::DefCommandProc(m);
  }
  bool veto = false;

 private:
  // Child objects exist from construction, so the list is full before any window is; a non-null
  // handle marks those already created.
  int with_windows() const {
    int n = 0;
    for (auto* c : Children()) n += c->HWindow != nullptr;
    return n;
  }
  std::string name_;
};

TEST_F(FrameworkTest, DispatchesByNumberAndLeavesTheRestToTheDefault) {
  Recorder w(nullptr, "main");
  ASSERT_TRUE(w.Create());
  EXPECT_EQ(SendMessage(w.HWindow, kPing, 21, 0), 42);
  // Not in the table: DefWindowProc keeps the text.
  SetWindowText(w.HWindow, "Orvane PlayDeck Light");
  char text[64] = {};
  GetWindowText(w.HWindow, text, sizeof text);
  EXPECT_STREQ(text, "Orvane PlayDeck Light");
  char cls[32] = {};
  GetClassName(w.HWindow, cls, sizeof cls);
  EXPECT_STREQ(cls, "Orv_Window");

  // The same id from a menu and from a control reaches different handlers.
  SendMessage(w.HWindow, WM_COMMAND, 110, 0);
  // The control handle in lParam sends this to the child table, and the 7 packed beside it comes
  // back from NotifyCode. The call before has a zero lParam, which marks a menu command.
  SendMessage(w.HWindow, WM_COMMAND, 110, MAKE_CONTROL_LPARAM(w.HWindow, 7));
  SendMessage(w.HWindow, WM_COMMAND, 111, 0);
  EXPECT_EQ(journal(), (std::vector<std::string>{"main setup, children with windows: 0",
                                                 "main after inherited setup, children with windows: 0",
                                                 "main command 110", "main child 110 code 7",
                                                 "main default command 111"}));
}

TEST_F(FrameworkTest, SetupCreatesChildrenInsideTheInheritedPartAndKeepsTheNormalPosition) {
  Recorder main(nullptr, "main");
  main.Attr.X = 40;
  main.Attr.Y = 30;
  main.Attr.W = 200;
  main.Attr.H = 150;
  // Constructed before main.Create(), so the child windows are made as part of the parent's own
  // setup.
  auto* child = new Recorder(&main, "child");
  child->Attr.W = 50;
  child->Attr.H = 20;
  auto* button = new TButton(&main, 120, "Go", 60, 5, 40, 20, false);
  ASSERT_TRUE(main.Create());
  // The child's two lines lie between the parent's, as its setup runs inside the parent's
  // inherited one. The final count is 2, the child Recorder and the button, which writes no lines
  // itself.
  EXPECT_EQ(journal(), (std::vector<std::string>{"main setup, children with windows: 0",
                                                 "child setup, children with windows: 0",
                                                 "child after inherited setup, children with windows: 0",
                                                 "main after inherited setup, children with windows: 2"}));
  EXPECT_EQ(GetParent(child->HWindow), main.HWindow);
  EXPECT_EQ(GetDlgItem(main.HWindow, 120), button->HWindow);
  EXPECT_EQ(main.ChildWithId(120), button);

  MoveWindow(main.HWindow, 70, 80, 220, 160, TRUE);
  // Attr follows the move: it holds the current normal position, not just the values asked for at
  // creation.
  EXPECT_EQ(main.Attr.X, 70);
  EXPECT_EQ(main.Attr.Y, 80);
  EXPECT_EQ(main.Attr.W, 220);
  ShowWindow(main.HWindow, SW_MINIMIZE);
  MoveWindow(main.HWindow, 5, 5, 220, 160, TRUE);  // while minimised: not the normal position
  ShowWindow(main.HWindow, SW_MAXIMIZE);
  EXPECT_EQ(main.Attr.X, 70);
  EXPECT_EQ(main.Attr.Y, 80);

  // A button click reaches the parent's child table; deleting the child object destroys its window.
  main.RespondToChild(120, [](TMessage& m) { journal().push_back("clicked " + std::to_string(m.NotifyCode())); });
  journal().clear();
  // The window is still maximised here. It is restored and the queue emptied before the button's
  // rectangle is read, so the click lands where the button finally stands.
  ShowWindow(main.HWindow, SW_RESTORE);
  orv::input::run_until_idle();
  RECT r{};
  GetWindowRect(button->HWindow, &r);
  orv::input::click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  orv::input::run_until_idle();
  EXPECT_EQ(journal(), (std::vector<std::string>{"clicked " + std::to_string(BN_CLICKED)}));
  // The handle is copied first, because the object that holds it is about to be deleted.
  HWND gone = child->HWindow;
  delete child;
  EXPECT_FALSE(IsWindow(gone));
  // The deleted child has also left its parent's list, so the button alone remains.
  EXPECT_EQ(main.Children().size(), 1u);
}

TEST_F(FrameworkTest, CloseAsksCanCloseOfTheWindowAndItsChildren) {
  Recorder main(nullptr, "main");
  auto* child = new Recorder(&main, "child");
  ASSERT_TRUE(main.Create());
  journal().clear();

  child->veto = true;
  SendMessage(main.HWindow, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(main.HWindow));
  main.veto = true;
  child->veto = false;
  SendMessage(main.HWindow, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(main.HWindow));
  main.veto = false;
  // HWindow becomes null when the close succeeds, so IsWindow needs this copy.
  HWND hwnd = main.HWindow;
  SendMessage(main.HWindow, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(main.HWindow, nullptr);
  EXPECT_EQ(child->HWindow, nullptr);
  // Three closes give five lines: the child's veto comes after both were asked, main's own veto
  // stops before the child, and the last close asks both and succeeds.
  EXPECT_EQ(journal(), (std::vector<std::string>{"main asked", "child asked", "main asked", "main asked", "child asked"}));
}

// The application: main window, accelerators, the close check before the loop ends.
class DeckWindow : public TWindow {
 public:
  DeckWindow() : TWindow(nullptr, "Deck") {
    Attr.X = 10;
    Attr.Y = 10;
    Attr.W = 200;
    Attr.H = 100;
    RespondToCommand(110, [](TMessage&) { journal().push_back("start"); });
    // CloseWindow goes through CanClose, which is how Alt+X can be refused the first time.
    RespondToCommand(24340, [this](TMessage&) { CloseWindow(); });
    RespondTo(WM_TIMER, [this](TMessage&) {
      // This line is absent from the expected journal, so a run ended by the timer fails the
      // comparison. DestroyWindow then ends the window without asking CanClose.
      journal().push_back("timeout");
      allow_close = true;
      DestroyWindow(HWindow);
    });
  }
  void SetupWindow() override {
    TWindow::SetupWindow();
    SetTimer(HWindow, 1, 60000, nullptr);  // ends a test whose keys went astray
  }
  bool CanClose() override {
    journal().push_back(allow_close ? "close allowed" : "close refused");
    // The old value is the answer and the flag is set for next time: the first request is refused,
    // the second allowed.
    bool ok = allow_close;
    allow_close = true;
    return ok;
  }
  bool allow_close = false;
};

class DeckApp : public TApplication {
 public:
  explicit DeckApp(HINSTANCE instance) : TApplication("Orvane PlayDeck 2.0 Light", instance) {}
  void InitMainWindow() override { MainWindow = new DeckWindow; }
  void InitInstance() override {
    TApplication::InitInstance();
    // The table is looked up by name in the application's instance, so it must be registered there
    // before Run is called.
    HAccTable = LoadAccelerators(hInstance, "ACCS");
  }
  // The first time the queue runs dry, the user tries Alt+X again.
  bool IdleAction() override {
    // Later idle calls add no input. False reports that there is no more idle work, so the loop
    // can go back to waiting for messages.
    if (++idle_calls == 1) orv::input::key_press('X', {VK_MENU});
    return false;
  }
  int idle_calls = 0;
};

TEST_F(FrameworkTest, ApplicationRunsItsLoopWithAcceleratorsUntilTheMainWindowMayClose) {
  HINSTANCE instance = orv::resources::register_module("FRAMEWORK_TEST_APP", {});
  const ACCEL keys[] = {{FVIRTKEY, VK_F5, 110}, {FVIRTKEY | FALT, 'X', 24340}};
  orv::resources::register_accelerators(instance, "ACCS", keys);
  DeckApp app(instance);
  // F5, Alt+X (refused once); the second Alt+X comes from IdleAction.
  orv::input::key_press(VK_F5);
  orv::input::key_press('X', {VK_MENU});
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(journal(), (std::vector<std::string>{"start", "close refused", "close allowed"}));
  // One idle call is enough: the Alt+X it adds closes the window and ends the loop before the
  // queue runs dry again.
  EXPECT_EQ(app.idle_calls, 1);
  // The object is still there after Run; its window is not.
  EXPECT_EQ(app.MainWindow->HWindow, nullptr);
}

TEST_F(FrameworkTest, MakeWindowDeletesAnObjectWhoseWindowFails) {
  TApplication app("app");
  TWindow parent(nullptr, "never created");
  auto* orphan = new Recorder(&parent, "orphan");  // its parent has no window
  // A null result means the object has been deleted, so orphan must not be used after this. The
  // parent's empty list shows that it was taken off there too.
  EXPECT_EQ(app.MakeWindow(orphan), nullptr);
  EXPECT_TRUE(parent.Children().empty());
}

}  // namespace
}  // namespace orv::framework
