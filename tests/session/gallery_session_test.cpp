// The gallery driven through session scripts, headless and in a real X server: keys, clicks on
// items, menu commands, a message box answered, the modal dialog, a drop, screenshots, the window
// tree and the message box log; the errors that stop a script; waits under the manual clock.
#include <gtest/gtest.h>
#include <platform/dos_path.h>
#include <platform/gdi_surface.h>

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/pdtool_runner.h"
#include "support/temp_dir.h"

namespace orv::testing {
namespace {

const std::string kGallery = std::string(ORVANE_BIN_DIR) + "/gallery";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

struct Session {
  int status = -1;
  std::vector<std::string> events;  // the gallery's stdout
  std::string errors;               // its stderr
};

// Runs the gallery in `dir` on the script `text` with `options`; `prefix` goes before the command
// (variables, xvfb-run).
Session run_gallery(const TempDir& dir, const std::string& text, const std::string& options,
                    const std::string& prefix = "") {
  dir.write("script.txt", text);
  const ToolRun r =
      run_command("cd '" + dir.path() + "' && " + prefix + " '" + kGallery + "' " + options + " 2>stderr.txt");
  return Session{r.status, lines_of(r.out), dir.read("stderr.txt").value_or("")};
}

Session run_headless(const TempDir& dir, const std::string& text) {
  return run_gallery(dir, text, "--headless --manual-clock --script script.txt");
}

std::vector<std::string> file_lines(const TempDir& dir, const char* name) {
  auto text = dir.read(name);
  return text ? lines_of(*text) : std::vector<std::string>{};
}

// The line of the window tree about `what` (a class and control id, "BUTTON 201"), or empty.
std::string tree_line(const std::vector<std::string>& tree, const std::string& what) {
  for (const std::string& l : tree) {
    const std::size_t handle = l.find("0x");
    const std::size_t after = l.find(' ', handle);
    if (handle != std::string::npos && after != std::string::npos &&
        l.compare(after + 1, what.size() + 1, what + " ") == 0) {
      return l;
    }
  }
  return {};
}

// The last word of a window tree line: which of visible, enabled, focus, active hold.
std::string state_of(const std::string& line) { return line.substr(line.rfind(' ') + 1); }

// The screen rectangle of a window tree line, the word before the state.
gdi::Rect rect_of(const std::string& line) {
  const std::size_t end = line.rfind(' ');
  const std::size_t start = line.rfind(' ', end - 1) + 1;
  gdi::Rect r;
  std::sscanf(line.substr(start, end - start).c_str(), "%d,%d-%d,%d", &r.left, &r.top, &r.right, &r.bottom);
  return r;
}

TEST(GallerySession, ScriptDrivesClicksKeysMenusBoxesTheDialogAndADrop) {
  TempDir dir;
  dir.write("tune.mid", "");
  const Session s = run_headless(dir,
                                 "boxes boxes.txt\n"
                                 "click-item 201\n"
                                 "# the message box button, by its place on the screen\n"
                                 "click 80 110\n"
                                 "windows box.txt\n"
                                 "screenshot box.png\n"
                                 "key Escape\n"
                                 "key alt+d\n"
                                 "key c\n"
                                 "click-item 110\n"
                                 "click-item 120\n"
                                 "key End\n"
                                 "type -x\n"
                                 "windows dialog.txt\n"
                                 "screenshot-window \"Gallery Controls\" dialog.png\n"
                                 "click-item 1\n"
                                 "drop 240 300 tune.mid\n"
                                 "menu 312\n"
                                 "windows final.txt\n"
                                 "quit\n");
  ASSERT_EQ(s.status, 0) << s.errors;
  EXPECT_EQ(s.events,
            (std::vector<std::string>{
                "ready: Orvane Gallery", "clicked: Button1", "messagebox: Cancel", "popup: Dialog", "menu: Controls...",
                "dialog: shown", "dialog: button 110 check 0", "dialog: edit UPPER CASE-", "dialog: edit UPPER CASE-X",
                "dialog: ok", "dialog: ended OK", "dropped: " + dos::to_dos_path(dir.at("tune.mid")), "popup: Controls",
                "menu: Disable Button1", "closed: Orvane Gallery"}));
  EXPECT_EQ(
      file_lines(dir, "boxes.txt"),
      (std::vector<std::string>{"\"Gallery Message\" \"This is the gallery's message box.\" information OK*,Cancel"}));

  // While the box is up it is the active window, with the focus on its default button, and its
  // owner is disabled; the screenshot shows it where the tree says it is.
  const auto box = file_lines(dir, "box.txt");
  ASSERT_FALSE(box.empty());
  const std::string& first = box.front();
  ASSERT_EQ(first, tree_line(box, "#32770 0 \"Gallery Message\"")) << "the box is on top";
  EXPECT_EQ(state_of(first), "visible,enabled,active");
  EXPECT_EQ(state_of(tree_line(box, "BUTTON 1")), "visible,enabled,focus");
  EXPECT_EQ(state_of(tree_line(box, "GalleryMain 0")), "visible");
  const gdi::Rect r = rect_of(first);
  ASSERT_GT(r.width(), 40);
  std::optional<gdi::Surface> shot = gdi::read_png(dir.at("box.png"));
  ASSERT_TRUE(shot.has_value());
  EXPECT_EQ(shot->at(r.left + 30, r.top + 10), gdi::xrgb(0, 0, 128)) << "the box's active caption";
  EXPECT_EQ(shot->at(r.right + 10, r.top + 10), gdi::xrgb(0, 128, 128)) << "the desktop beside it";

  // The dialog: the edit has the focus and the typed text, the check box was cleared.
  const auto dialog = file_lines(dir, "dialog.txt");
  EXPECT_NE(tree_line(dialog, "BorDlg 0").find("\"Gallery Controls\" 80,103-538,424 visible,enabled,active"),
            std::string::npos);
  EXPECT_NE(tree_line(dialog, "EDIT 120").find("\"UPPER CASE-X\" 147,261-294,279 visible,enabled,focus"),
            std::string::npos);
  std::optional<gdi::Surface> dialog_shot = gdi::read_png(dir.at("dialog.png"));
  ASSERT_TRUE(dialog_shot.has_value());
  EXPECT_EQ(dialog_shot->width(), 538 - 80);
  EXPECT_EQ(dialog_shot->height(), 424 - 103);

  // Back in the main window: active, the drop counted, Button1 disabled by the menu command.
  const auto last = file_lines(dir, "final.txt");
  ASSERT_FALSE(last.empty());
  EXPECT_EQ(last.front().substr(last.front().find(' ')),
            " GalleryMain 0 \"Orvane Gallery\" 16,16-476,416 visible,enabled,focus,active");
  EXPECT_NE(tree_line(last, "STATIC 204").find("\"Dropped 1 file\""), std::string::npos);
  EXPECT_EQ(state_of(tree_line(last, "BUTTON 201")), "visible");
  EXPECT_EQ(last.size(), 6u) << "the dialog and the box are gone";
}

TEST(GallerySession, ACommandThatCannotBeCarriedOutStopsTheProgramNamingItsLine) {
  struct Row {
    const char* script;
    const char* message;  // after "script script.txt:"
    std::vector<std::string> events;
  };
  const std::vector<std::string> ready{"ready: Orvane Gallery"};
  const Row rows[] = {
      // Checked before the program starts: nothing runs.
      {"click-item 201\nfrobnicate 3\nquit\n", "2: unknown command 'frobnicate'", {}},
      {"click 10\n", "1: usage: click X Y [right|double]", {}},
      {"click-item 201\n\n# no such control\nclick-item 999\nquit\n",
       "4: the active window \"Orvane Gallery\" has no item 999",
       {"ready: Orvane Gallery", "clicked: Button1"}},
      {"menu 999\nquit\n", "1: the active window \"Orvane Gallery\" has no menu item 999", ready},
      // Restore, in the system menu of a window that is not minimised or maximised.
      {"menu 0xF120\nquit\n", "1: menu item 61728 is greyed", ready},
      {"click 5000 10\n", "1: 5000,10 is off the screen", ready},
      {"screenshot-window \"No Such Window\" x.png\n", "1: no window shows the caption \"No Such Window\"", ready},
      {"windows no/such/folder/tree.txt\n", "1: cannot create no/such/folder/tree.txt: No such file or directory",
       ready},
      // A user cannot close a window that a modal box disables.
      {"click-item 202\nquit\n", "2: the main window \"Orvane Gallery\" is disabled", ready},
      // Headless, nobody else would ever end the program.
      {"click-item 201\n# done\n",
       "2: the script ended while the program still runs (end it with quit)",
       {"ready: Orvane Gallery", "clicked: Button1"}},
  };
  for (const Row& r : rows) {
    TempDir dir;
    const Session s = run_headless(dir, r.script);
    EXPECT_EQ(s.status, 3) << r.script;
    EXPECT_EQ(s.errors, std::string("script script.txt:") + r.message + "\n") << r.script;
    EXPECT_EQ(s.events, r.events) << r.script;
  }
}

TEST(GallerySession, UnreadableScriptAndMissingFileName) {
  TempDir dir;
  Session s = run_gallery(dir, "", "--headless --script missing.txt");
  EXPECT_EQ(s.status, 3);
  EXPECT_EQ(s.errors, "script missing.txt: cannot read it: No such file or directory\n");
  s = run_gallery(dir, "", "--headless --script");
  EXPECT_EQ(s.status, 2);
  EXPECT_EQ(s.errors, "gallery: --script needs a file\n");
}

// The timer ticks every 100 ms: a wait runs each tick in turn, so no WM_TIMER is lost to the
// coalescing of a jump over several periods, and the counts fall exactly on the boundaries.
TEST(GallerySession, WaitAdvancesTheManualClockTimerByTimer) {
  TempDir dir;
  const Session s = run_headless(dir,
                                 "menu 313\n"
                                 "wait 299\n"
                                 "windows a.txt\n"
                                 "wait 1\n"
                                 "windows b.txt\n"
                                 "wait 450\n"
                                 "windows c.txt\n"
                                 "menu 313\n"
                                 "wait 1000\n"
                                 "windows d.txt\n"
                                 "quit\n");
  ASSERT_EQ(s.status, 0) << s.errors;
  const std::vector<std::string> ticks{"timer: 1", "timer: 2", "timer: 3", "timer: 4",
                                       "timer: 5", "timer: 6", "timer: 7"};
  std::vector<std::string> seen;
  for (const std::string& e : s.events) {
    if (e.rfind("timer: ", 0) == 0) seen.push_back(e);
  }
  EXPECT_EQ(seen, ticks);
  const std::pair<const char*, const char*> labels[] = {{"a.txt", "\"Timer ticked 2 times\""},
                                                        {"b.txt", "\"Timer ticked 3 times\""},
                                                        {"c.txt", "\"Timer ticked 7 times\""},
                                                        {"d.txt", "\"Timer ticked 7 times\""}};
  for (const auto& [file, label] : labels) {
    EXPECT_NE(tree_line(file_lines(dir, file), "STATIC 204").find(label), std::string::npos) << file;
  }
}

// The script named by the environment; Close chosen from the system menu.
TEST(GallerySession, TheScriptMayComeFromTheEnvironment) {
  TempDir dir;
  const Session s = run_gallery(dir, "click-item 201\nmenu 0xF060\n", "--headless", "ORVANE_SCRIPT=script.txt");
  ASSERT_EQ(s.status, 0) << s.errors;
  EXPECT_EQ(s.events,
            (std::vector<std::string>{"ready: Orvane Gallery", "clicked: Button1", "closed: Orvane Gallery"}));
}

// One script, run headless and under Xvfb through the SDL display, leaves the same window trees,
// message box log and events.
TEST(GallerySession, HeadlessAndXvfbRunsWriteTheSameWindowTrees) {
  if (!ORVANE_TEST_HAS_SDL2) GTEST_SKIP() << "this build has no SDL2 backend";
  if (run_command("command -v xvfb-run >/dev/null 2>&1").status != 0) GTEST_SKIP() << "xvfb-run is not installed";
  TempDir media;
  const std::string tune = media.write("tune.mid", "");
  const std::string script =
      "boxes boxes.txt\n"
      "windows w1.txt\n"
      "click-item 201\n"
      "key alt+f\n"
      "key Return\n"
      "windows w2.txt\n"
      "key Return\n"
      "click-item 203\n"
      "click-item 130\n"
      "key Down\n"
      "windows w3.txt\n"
      "key Escape\n"
      "menu 313\n"
      "wait 250\n"
      "drop 240 300 \"" +
      tune +
      "\"\n"
      "windows w4.txt\n"
      "quit\n";
  TempDir headless;
  TempDir x;
  const Session h = run_headless(headless, script);
  ASSERT_EQ(h.status, 0) << h.errors;
  // Its own range of display numbers: the other X tests, started at the same time, search from 99.
  const Session on_x = run_gallery(x, script, "--manual-clock --script script.txt",
                                   "ORVANE_DISPLAY=sdl ASAN_OPTIONS=detect_leaks=0 flock /tmp/orvane-xvfb.lock timeout 120 xvfb-run -a -n 160 -s "
                                   "'-screen 0 1024x768x24'");
  ASSERT_EQ(on_x.status, 0) << on_x.errors;
  EXPECT_EQ(on_x.errors.find("running headless"), std::string::npos) << on_x.errors;
  EXPECT_EQ(on_x.events, h.events);
  for (const char* file : {"w1.txt", "w2.txt", "w3.txt", "w4.txt", "boxes.txt"}) {
    const auto expected = headless.read(file);
    ASSERT_TRUE(expected.has_value()) << file;
    EXPECT_FALSE(expected->empty()) << file;
    EXPECT_EQ(x.read(file), expected) << file;
  }
  // The runs did what the script says.
  EXPECT_NE(tree_line(file_lines(headless, "w2.txt"), "#32770 0").find("\"Gallery Message\""), std::string::npos);
  EXPECT_NE(tree_line(file_lines(headless, "w3.txt"), "BorDlg 0").find("active"), std::string::npos);
  EXPECT_NE(tree_line(file_lines(headless, "w4.txt"), "STATIC 204").find("\"Dropped 1 file\""), std::string::npos);
}

}  // namespace
}  // namespace orv::testing
