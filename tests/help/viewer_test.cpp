/*
 * Drives the help viewer from outside, through WinHelp calls and simulated mouse and keyboard
 * input, and judges it by window texts, button states, screen pixels and captured message boxes.
 * The ViewerTest fixture gives each test a main window to call from and a small help file in a
 * temporary directory. Tests usually open a topic with show(), act on the viewer, and call run()
 * to let pending messages be handled before they check the result. Time is under the test's
 * control too, which the test of the viewer's closing depends on.
 */
#include <gtest/gtest.h>
#include <platform/controls.h>
#include <platform/gdi.h>
#include <platform/gdi_surface.h>
#include <platform/help.h>
#include <platform/input.h>
#include <platform/user.h>

#include <filesystem>
#include <optional>
#include <string>

#include "help/viewer_ids.h"
#include "support/manual_clock.h"
#include "support/message_box_capture.h"
#include "support/temp_dir.h"

namespace orv::help {
namespace {

// Several tests lean on details of this text: topic 20 has exactly one jump, topic 30 has none,
// and "slide" occurs only in the .keywords line of topic 30. Changing it can break a search or a
// pixel check far below.
constexpr const char* kFile =
    ".title Deck Help\n"
    ".contents 1\n"
    ".topic 1 Contents\n"
    "= What is here\n"
    "Read about {Playing Songs|20} or {Pictures|30}.\n"
    ".topic 20 Playing Songs\n"
    "Press Play to start a song. See also {Contents|1}.\n"
    ".topic 30 Pictures\n"
    ".keywords slide show\n"
    "A picture stays until the next one.\n";

// Pixels are compared for equality, so these must match the drawn colours exactly. Inverting takes
// each channel from 255: 0, 128, 0 becomes 255, 127, 255.
constexpr std::uint32_t kJumpGreen = gdi::xrgb(0, 128, 0);
constexpr std::uint32_t kSelectedJump = gdi::xrgb(255, 127, 255);  // the green, inverted

// Texts longer than 255 characters are cut, which the short titles used here never reach.
std::string window_text(HWND hwnd) {
  char text[256] = {};
  GetWindowText(hwnd, text, static_cast<int>(sizeof text));
  return text;
}

// The result is in screen coordinates, as GetWindowRect gives them, and goes straight to
// input::click.
POINT centre_of(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

LRESULT CALLBACK main_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class ViewerTest : public testing::ManualClockTest {
 protected:
  void SetUp() override {
    ManualClockTest::SetUp();
    // A function-local static runs the registration once per process, because a second
    // RegisterClass with the same name would fail. The stored result is still checked by every
    // test.
    static const bool registered = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = &main_proc;
      // Win32 lets a system colour stand in for a brush when 1 is added to its index, which keeps
      // colour 0 apart from a null brush.
      wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
      wc.lpszClassName = "HelpTestMain";
      return RegisterClass(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    main_ = CreateWindow("HelpTestMain", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                         nullptr, nullptr);
    file_ = dir_.write("DECK.HLP", kFile);
    // Messages from creating the main window are handled here, so a test starts from a settled
    // screen.
    run();
  }

  static void run() { input::run_until_idle(); }
  HWND pane() const { return GetDlgItem(viewer_window(), kTopicPane); }
  HWND item(int id) const { return GetDlgItem(viewer_window(), id); }

  // The first pixel of the jump colour in the topic pane, reading left to right from the top.
  std::optional<POINT> first_jump_pixel(std::uint32_t colour = kJumpGreen) const {
    // Window and screen pixels share screen coordinates, so no conversion is needed. The right and
    // bottom edges lie outside the window, hence the strict comparisons.
    RECT r{};
    GetWindowRect(pane(), &r);
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        if (gdi::screen().at(x, y) == colour) return POINT{x, y};
      }
    }
    return std::nullopt;
  }

  // A failed ASSERT here leaves only this helper, not the calling test, which then goes on with
  // its own checks. Tests that need another file assign file_ before calling.
  void show(UINT command, std::uintptr_t data) {
    ASSERT_TRUE(WinHelp(main_, file_.c_str(), command, data));
    run();
    ASSERT_NE(viewer_window(), nullptr);
  }

  // Screenshots go beside the binary directory rather than into dir_, so they are still there
  // after the test. Creating a directory that exists already is not an error.
  static std::string artifact(const char* name) {
    const std::filesystem::path dir = std::filesystem::path(ORVANE_BIN_DIR).parent_path() / "test-output";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
  }

  testing::TempDir dir_;
  testing::MessageBoxCapture boxes_;
  HWND main_ = nullptr;
  std::string file_;
};

TEST_F(ViewerTest, ContextShowsItsTopicInTheViewerWindow) {
  show(HELP_CONTEXT, 20);
  HWND viewer = viewer_window();
  EXPECT_TRUE(IsWindowVisible(viewer));
  // Opening help takes the activation away from the main window.
  EXPECT_EQ(GetActiveWindow(), viewer);
  EXPECT_EQ(window_text(viewer), "Deck Help");
  EXPECT_EQ(window_text(pane()), "Playing Songs");
  EXPECT_EQ(window_text(item(kContentsButton)), "&Contents");
  EXPECT_EQ(window_text(item(kIndexButton)), "&Index");
  EXPECT_EQ(window_text(item(kSearchButton)), "&Search");
  EXPECT_FALSE(IsWindowEnabled(item(kBackButton)));  // nothing to go back to yet
  // The topic is drawn: its one jump in green, and dark text on the pane's white.
  EXPECT_TRUE(first_jump_pixel().has_value());
  EXPECT_TRUE(input::write_screenshot(artifact("help_viewer_topic.png"), viewer));
  EXPECT_TRUE(boxes_.boxes().empty());
  ASSERT_TRUE(WinHelp(main_, file_.c_str(), HELP_CONTEXT, 20));  // the topic shown: no history entry
  run();
  EXPECT_FALSE(IsWindowEnabled(item(kBackButton)));

  // A second context request reuses the window.
  ASSERT_TRUE(WinHelp(main_, file_.c_str(), HELP_CONTEXT, 30));
  run();
  EXPECT_EQ(viewer_window(), viewer);
  EXPECT_EQ(window_text(pane()), "Pictures");
  EXPECT_TRUE(IsWindowEnabled(item(kBackButton)));
}

TEST_F(ViewerTest, JumpsAreFollowedByClickOrTabAndEnterAndBackReturns) {
  show(HELP_CONTEXT, 1);
  ASSERT_EQ(window_text(pane()), "Contents");
  // The scan goes down from the top and left to right, so it meets "Playing Songs" before
  // "Pictures", and the click must lead to topic 20.
  const auto jump = first_jump_pixel();
  ASSERT_TRUE(jump);
  input::click(*jump);
  run();
  EXPECT_EQ(window_text(pane()), "Playing Songs");
  ASSERT_TRUE(IsWindowEnabled(item(kBackButton)));

  input::click(centre_of(item(kBackButton)));
  run();
  EXPECT_EQ(window_text(pane()), "Contents");
  // Going back uses up the history entry and adds none, otherwise the button would still be
  // enabled.
  EXPECT_FALSE(IsWindowEnabled(item(kBackButton)));

  // The keyboard: Tab twice selects the second jump, Enter follows it.
  SetFocus(pane());
  input::key_press(VK_TAB);
  input::key_press(VK_TAB);
  input::key_press(VK_RETURN);
  run();
  EXPECT_EQ(window_text(pane()), "Pictures");
  // Alt+B must do what a click on the Back button does, while the focus is in the pane.
  input::key_press('B', {VK_MENU});
  run();
  EXPECT_EQ(window_text(pane()), "Contents");
}

TEST_F(ViewerTest, LongTopicsScrollByKeysAndToTheJumpTabSelects) {
  std::string text = ".topic 1 Long\n";
  // Eighty lines with blank lines between them make the topic taller than the pane, which pushes
  // the jump at the end out of sight.
  for (int i = 0; i < 80; ++i) text += "Line " + std::to_string(i) + " of a long topic.\n\n";
  text += "At the end, {a jump|2}.\n.topic 2 Target\nHere.\n";
  file_ = dir_.write("LONG.HLP", text);
  show(HELP_CONTEXT, 1);
  EXPECT_FALSE(first_jump_pixel().has_value());  // the jump is below the pane
  SetFocus(pane());
  input::key_press(VK_END);
  run();
  EXPECT_TRUE(first_jump_pixel().has_value());
  input::key_press(VK_HOME);
  run();
  EXPECT_FALSE(first_jump_pixel().has_value());
  input::key_press(VK_TAB);  // selected and scrolled into view
  run();
  // A selected jump is drawn inverted, so a search for the plain green would not find it.
  EXPECT_TRUE(first_jump_pixel(kSelectedJump).has_value());
  input::key_press(VK_RETURN);
  run();
  EXPECT_EQ(window_text(pane()), "Target");
}

TEST_F(ViewerTest, IndexShowsTheContentsTopicOrTheListOfTopics) {
  show(HELP_INDEX, 0);
  EXPECT_EQ(window_text(pane()), "Contents");

  // The Index button lists every topic by title; its entries are jumps.
  input::click(centre_of(item(kIndexButton)));
  run();
  EXPECT_EQ(window_text(pane()), "Index");
  SetFocus(pane());
  input::key_press(VK_TAB);  // "Contents", "Pictures", "Playing Songs" in that order
  input::key_press(VK_TAB);
  input::key_press(VK_RETURN);
  run();
  EXPECT_EQ(window_text(pane()), "Pictures");

  // A file without a contents topic shows the index for HELP_INDEX.
  const std::string plain = dir_.write("PLAIN.HLP", ".topic 5 Zebra\nZ.\n.topic 6 Aardvark\nA.\n");
  ASSERT_TRUE(WinHelp(main_, plain.c_str(), HELP_INDEX, 0));
  run();
  // PLAIN.HLP has no .title line, so the caption falls back to "Help".
  EXPECT_EQ(window_text(viewer_window()), "Help");
  EXPECT_EQ(window_text(pane()), "Index");
  EXPECT_FALSE(IsWindowEnabled(item(kBackButton)));  // another file starts a new history
  EXPECT_TRUE(input::write_screenshot(artifact("help_viewer_index.png"), viewer_window()));
  SetFocus(pane());
  input::key_press(VK_TAB);
  // One Tab reaches "Aardvark" although the file lists "Zebra" first, which shows that the index
  // is sorted by title.
  input::key_press(VK_RETURN);
  run();
  EXPECT_EQ(window_text(pane()), "Aardvark");
}

TEST_F(ViewerTest, SearchListsTheTopicsWithTheWordsTyped) {
  show(HELP_CONTEXT, 1);
  input::click(centre_of(item(kSearchEdit)));
  // The word is only a keyword of topic 30, not part of its title or text, so a hit proves that
  // keywords are searched.
  input::type_text("slide");
  input::key_press(VK_RETURN);
  run();
  EXPECT_EQ(window_text(pane()), "Search");
  // The search moves the focus from the edit field to the pane, so the next Tab selects a result.
  EXPECT_EQ(GetFocus(), pane());
  EXPECT_TRUE(input::write_screenshot(artifact("help_viewer_search.png"), viewer_window()));
  input::key_press(VK_TAB);
  input::key_press(VK_RETURN);
  run();
  EXPECT_EQ(window_text(pane()), "Pictures");

  // The Search button does the same; HELP_KEY with one match goes straight to the topic.
  SetWindowText(item(kSearchEdit), "nothing like it");
  input::click(centre_of(item(kSearchButton)));
  run();
  EXPECT_EQ(window_text(pane()), "Search");
  EXPECT_FALSE(first_jump_pixel().has_value());  // "No topic contains ..."
  // HELP_KEY carries its search word as a pointer packed into the integer data argument.
  ASSERT_TRUE(WinHelp(main_, file_.c_str(), HELP_KEY, reinterpret_cast<std::uintptr_t>("play")));
  run();
  EXPECT_EQ(window_text(pane()), "Playing Songs");
}

TEST_F(ViewerTest, QuitClosesTheViewer) {
  show(HELP_CONTEXT, 20);
  HWND viewer = viewer_window();
  EXPECT_TRUE(WinHelp(main_, nullptr, HELP_QUIT, 0));
  run();
  EXPECT_FALSE(IsWindow(viewer));
  EXPECT_EQ(viewer_window(), nullptr);
  EXPECT_TRUE(WinHelp(main_, nullptr, HELP_QUIT, 0));  // nothing open: nothing to do
}

TEST_F(ViewerTest, TheViewerClosesWhenTheCallingWindowIsDestroyed) {
  show(HELP_CONTEXT, 20);
  HWND viewer = viewer_window();
  DestroyWindow(main_);
  run();
  // The viewer does not notice the loss at once. It checks on its caller at intervals of
  // kHelpWatchMs, so it must survive until the clock is moved on by that much.
  ASSERT_TRUE(IsWindow(viewer));
  advance_ms(kHelpWatchMs);
  run();
  EXPECT_FALSE(IsWindow(viewer));
  EXPECT_EQ(viewer_window(), nullptr);
}

TEST_F(ViewerTest, MissingFileBadFileAndUnknownContextGetTheViewersMessages) {
  const std::string missing = dir_.at("NONE.HLP");
  EXPECT_FALSE(WinHelp(main_, missing.c_str(), HELP_CONTEXT, 1));
  run();
  EXPECT_EQ(viewer_window(), nullptr);
  const std::string bad = dir_.write("BAD.HLP", ".topic 1 A\nsee {B|2}\n");
  // One jump to a context that no topic has is enough to refuse the whole file, even though topic
  // 1 itself could be shown.
  EXPECT_FALSE(WinHelp(main_, bad.c_str(), HELP_INDEX, 0));
  EXPECT_EQ(viewer_window(), nullptr);
  ASSERT_EQ(boxes_.boxes().size(), 2u);
  // With no viewer open the message belongs to the calling window; once one is open, as for
  // context 99 below, the viewer owns it.
  EXPECT_EQ(boxes_.boxes()[0].owner, main_);
  EXPECT_EQ(boxes_.boxes()[0].caption, "Help");
  EXPECT_EQ(boxes_.boxes()[0].text, "Cannot find the Help file " + missing + ".");
  EXPECT_EQ(boxes_.boxes()[0].style, MB_OK | MB_ICONEXCLAMATION);
  EXPECT_EQ(boxes_.boxes()[1].text, bad + " is not a Help file (line 2: jump to context 2, which no topic has).");

  boxes_.clear();
  // An unknown context still counts as success, because the file itself could be opened.
  ASSERT_TRUE(WinHelp(main_, file_.c_str(), HELP_CONTEXT, 99));
  run();
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].text, "Help topic 99 does not exist.");
  EXPECT_EQ(boxes_.boxes()[0].owner, viewer_window());
  EXPECT_EQ(window_text(pane()), "Contents");  // the viewer stays, on the contents

  // A failing file leaves the open viewer as it was.
  boxes_.clear();
  EXPECT_FALSE(WinHelp(main_, missing.c_str(), HELP_CONTEXT, 1));
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(window_text(viewer_window()), "Deck Help");
  EXPECT_FALSE(WinHelp(main_, nullptr, HELP_CONTEXT, 1));  // no file: nothing to show
}

TEST_F(ViewerTest, HelpOnHelpIsFoundBesideTheProgram) {
  // The name has no directory, so the file has to be found without help from the temporary
  // directory.
  ASSERT_TRUE(WinHelp(main_, "WINHELP.HLP", HELP_INDEX, 0));
  run();
  ASSERT_NE(viewer_window(), nullptr);
  EXPECT_EQ(window_text(viewer_window()), "Using Help");
  EXPECT_EQ(window_text(pane()), "How to Use Help");
  // Another file is opened first, so the next check can only pass if HELP_HELPONHELP replaces it
  // without being given a file name.
  ASSERT_TRUE(WinHelp(main_, file_.c_str(), HELP_CONTEXT, 20));
  ASSERT_TRUE(WinHelp(main_, nullptr, HELP_HELPONHELP, 0));
  run();
  EXPECT_EQ(window_text(viewer_window()), "Using Help");
  EXPECT_TRUE(boxes_.boxes().empty());
}

}  // namespace
}  // namespace orv::help
