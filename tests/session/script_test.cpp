// Reading session scripts: key chords, every command's words, and the message of the
// first bad line.
#include <gtest/gtest.h>
#include <platform/user.h>

#include "session/key_chord.h"
#include "session/script.h"

namespace orv::session {
namespace {

// Checks parse_key_spec, which turns a chord into a virtual key code and a list of modifiers, and
// parse_script, which turns a whole text into commands or one error message. The chord test and
// the bad-line test run through tables and print the failing input, while the middle test parses
// one long script and inspects its commands by index. Nothing is executed here: only the parsed
// fields and the message text are compared.
TEST(SessionKeySpec, NamesAndModifiers) {
  struct Row {
    const char* spec;
    int vk;
    std::vector<int> modifiers;
  };
  // Names match in either case, and a modifier's name standing alone, as in "alt", is the key
  // itself with an empty modifier list.
  const Row rows[] = {
      {"F5", VK_F5, {}},
      {"f12", VK_F12, {}},
      {"Return", VK_RETURN, {}},
      {"enter", VK_RETURN, {}},
      {"Escape", VK_ESCAPE, {}},
      {"Tab", VK_TAB, {}},
      {"Left", VK_LEFT, {}},
      {"PageDown", VK_NEXT, {}},
      {"x", 'X', {}},
      {"7", '7', {}},
      {"alt", VK_MENU, {}},
      {"ctrl+Right", VK_RIGHT, {VK_CONTROL}},
      {"alt+x", 'X', {VK_MENU}},
      {"shift+F1", VK_F1, {VK_SHIFT}},
      {"Control+Alt+Delete", VK_DELETE, {VK_CONTROL, VK_MENU}},
      {"SHIFT+ctrl+tab", VK_TAB, {VK_SHIFT, VK_CONTROL}},
  };
  for (const Row& r : rows) {
    auto k = parse_key_spec(r.spec);
    ASSERT_TRUE(k.has_value()) << r.spec;
    EXPECT_EQ(k->vk, r.vk) << r.spec;
    // Vector equality also fixes the order: modifiers come out as written, so "SHIFT+ctrl+tab"
    // gives shift before control.
    EXPECT_EQ(k->modifiers, r.modifiers) << r.spec;
  }
  // Function keys stop at F1 and F12, a modifier may not repeat, a chord must end in a key, and
  // only modifiers may come before a plus sign.
  for (const char* bad : {"", "F0", "F13", "ctrl+", "ctrl+ctrl+a", "super+a", "xy", "-", "Return+a"}) {
    EXPECT_FALSE(parse_key_spec(bad).has_value()) << bad;
  }
}

TEST(SessionScript, ReadsEveryCommand) {
  // Line endings are mixed on purpose: CRLF on the first three lines, plain LF after them.
  const char* text =
      "# a comment, then a blank line\r\n"
      "\r\n"
      "wait 250\r\n"
      "  idle\n"
      "key ctrl+Right\n"
      "type  Hello, world # not a comment\n"
      "type \"  \\\"quoted\\\"\\n\"\n"
      "click 10 -20 double\n"
      "click-item 0x65 right\n"
      "menu 0xF060\n"
      "drop 5 6 \"/tmp/a b.mid\" c.wav\n"
      "screenshot out.png\n"
      "screenshot-window 121 item.png\n"
      "screenshot-window \"Gallery Controls\" dialog.png\n"
      "windows tree.txt\n"
      "boxes boxes.txt\n"
      "quit\n";
  auto script = parse_script(text, "s.txt");
  ASSERT_TRUE(script.has_value()) << script.error();
  const auto& c = script->commands;
  // Seventeen lines less the comment and the blank one leave 15 commands; stopping here on a
  // mismatch keeps the indexing below in range.
  ASSERT_EQ(c.size(), 15u);
  EXPECT_EQ(script->last_line, 17);

  EXPECT_EQ(c[0].kind, CommandKind::wait);
  EXPECT_EQ(c[0].line, 3);
  EXPECT_EQ(c[0].number, 250);
  EXPECT_EQ(c[1].kind, CommandKind::idle);
  EXPECT_EQ(c[2].key.vk, VK_RIGHT);
  // Unquoted text loses the spaces before it but keeps a later #, which starts no comment there.
  EXPECT_EQ(c[3].text, "Hello, world # not a comment");
  // Quotes preserve the leading spaces, and the escapes \" and \n become a quote and a line feed.
  EXPECT_EQ(c[4].text, "  \"quoted\"\n");
  EXPECT_EQ(c[5].kind, CommandKind::click);
  EXPECT_EQ(c[5].point.x, 10);
  EXPECT_EQ(c[5].point.y, -20);
  EXPECT_EQ(c[5].click, Click::double_left);
  EXPECT_EQ(c[6].kind, CommandKind::click_item);
  // Hexadecimal is accepted: 0x65 is 6 * 16 + 5 = 101.
  EXPECT_EQ(c[6].number, 101);
  EXPECT_EQ(c[6].click, Click::right);
  EXPECT_EQ(c[7].number, 0xF060);
  EXPECT_EQ(c[8].files, (std::vector<std::string>{"/tmp/a b.mid", "c.wav"}));
  EXPECT_EQ(c[9].files, (std::vector<std::string>{"out.png"}));
  // A bare 121 selects the window by number, while a quoted word selects it by caption.
  EXPECT_FALSE(c[10].by_caption);
  EXPECT_EQ(c[10].number, 121);
  EXPECT_TRUE(c[11].by_caption);
  EXPECT_EQ(c[11].text, "Gallery Controls");
  EXPECT_EQ(c[11].files, (std::vector<std::string>{"dialog.png"}));
  EXPECT_EQ(c[12].kind, CommandKind::windows);
  EXPECT_EQ(c[13].kind, CommandKind::boxes);
  EXPECT_EQ(c[14].kind, CommandKind::quit);
  EXPECT_EQ(c[14].line, 17);
}

TEST(SessionScript, NamesTheFirstBadLine) {
  struct Row {
    const char* text;
    const char* message;
  };
  const Row rows[] = {
      {"idle\nfrobnicate 3\nfrob\n", "script s.txt:2: unknown command 'frobnicate'"},
      {"\"wait\" 5\n", "script s.txt:1: unknown command 'wait'"},
      {"# x\nwait\n", "script s.txt:2: usage: wait MS"},
      {"wait -5\n", "script s.txt:1: usage: wait MS"},
      {"wait 5ms\n", "script s.txt:1: usage: wait MS"},
      {"idle now\n", "script s.txt:1: usage: idle"},
      {"key\n", "script s.txt:1: usage: key [ctrl+|alt+|shift+]KEY"},
      {"key ctrl+Foo\n", "script s.txt:1: unknown key 'ctrl+Foo'"},
      {"type\n", "script s.txt:1: usage: type TEXT"},
      {"type caf\xc3\xa9\n", "script s.txt:1: no key types the character 0xC3"},
      {"type \"open\n", "script s.txt:1: unterminated or misplaced quote"},
      {"click 10\n", "script s.txt:1: usage: click X Y [right|double]"},
      {"click 10 20 middle\n", "script s.txt:1: usage: click X Y [right|double]"},
      {"click-item\n", "script s.txt:1: usage: click-item ID [right|double]"},
      {"menu -1\n", "script s.txt:1: usage: menu ID"},
      {"drop 1 2\n", "script s.txt:1: usage: drop X Y PATH..."},
      {"screenshot\n", "script s.txt:1: usage: screenshot FILE.png"},
      {"screenshot-window Caption out.png\n", "script s.txt:1: usage: screenshot-window ID|\"Caption\" FILE.png"},
      {"windows a b\n", "script s.txt:1: usage: windows FILE"},
      {"boxes\n", "script s.txt:1: usage: boxes FILE"},
      {"quit now\n", "script s.txt:1: usage: quit"},
  };
  for (const Row& r : rows) {
    auto script = parse_script(r.text, "s.txt");
    ASSERT_FALSE(script.has_value()) << r.text;
    EXPECT_EQ(script.error(), r.message) << r.text;
  }
}

}  // namespace
}  // namespace orv::session
