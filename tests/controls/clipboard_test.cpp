/*
 * Checks how EDIT controls and the clipboard calls work together: copying, cutting and pasting by
 * key, what edits refuse, who owns the clipboard and its memory, and sharing with a host's
 * clipboard. The fixture's helpers open and close the clipboard around each use, so a test must
 * not hold it open when calling them. The last test swaps in a fake display host and switches back
 * to the headless display at its end.
 */
#include "controls_fixture.h"

#include <platform/global_memory.h>

#include <cstring>

#include "user/display_host.h"
#include "user/gui.h"

namespace orv::testing {
namespace {

class ClipboardTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    parent_ = make_parent();
  }
  HWND edit(int id, const char* text, DWORD style = ES_AUTOHSCROLL, RECT where = {10, 10, 210, 40}) {
    return make_control(parent_, "EDIT", text, style, id, where);
  }
  static std::string text_of(HWND hwnd) {
    char buffer[512] = {};
    GetWindowText(hwnd, buffer, sizeof buffer);
    return buffer;
  }
  // Both positions travel as 16-bit halves of lParam, start low and end high, so an end of -1
  // becomes 0xFFFF. The tests use 0 and -1 to select the whole text.
  static void select(HWND e, int from, int to) { SendMessage(e, EM_SETSEL, 0, MAKELPARAM(static_cast<WORD>(from), static_cast<WORD>(to))); }
  static void keys(HWND e, int vk, int modifier) {
    // The simulated key names no window, so the focus decides which edit receives it.
    SetFocus(e);
    orv::input::key_press(vk, {modifier});
    orv::input::run_until_idle();
  }
  // CF_TEXT as it is now, or "(none)".
  static std::string clipboard_text() {
    if (!OpenClipboard(nullptr)) return "(busy)";
    std::string text = "(none)";
    // The text is copied into a std::string before the clipboard closes, because the block belongs
    // to the clipboard and can be freed once others may empty it.
    if (HGLOBAL block = GetClipboardData(CF_TEXT)) text = static_cast<const char*>(GlobalLock(block));
    CloseClipboard();
    return text;
  }
  static void put_text(const char* text) {
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(std::strlen(text) + 1));
    std::strcpy(static_cast<char*>(GlobalLock(block)), text);
    GlobalUnlock(block);
    // Once accepted, the block belongs to the clipboard, so it is not freed here.
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
    CloseClipboard();
  }
  HWND parent_ = nullptr;
};

TEST_F(ClipboardTest, KeysCopyCutAndPasteBetweenTwoEdits) {
  HWND from = edit(1, "Song title");
  HWND to = edit(2, "[]", ES_AUTOHSCROLL, {10, 50, 210, 80});
  // Positions count from 0 and the end is exclusive: 5 to 10 covers "title" in "Song title".
  select(from, 5, 10);
  keys(from, 'C', VK_CONTROL);
  EXPECT_EQ(clipboard_text(), "title");
  EXPECT_EQ(text_of(from), "Song title");
  select(to, 1, 1);
  keys(to, 'V', VK_CONTROL);
  EXPECT_EQ(text_of(to), "[title]");
  // One paste reports one update and one change, after the focus notification.
  EXPECT_EQ(parent_log().codes_from(2), (std::vector<WORD>{EN_SETFOCUS, EN_UPDATE, EN_CHANGE}));

  struct Case {
    const char* what;
    int vk;
    int modifier;
    const char* source_after;
    const char* target_after;
  };
  // Each case selects "Song" in the source, takes it with its key and pastes it at the end of
  // "[title]" with Shift+Insert.
  const Case cases[] = {
      {"Ctrl+Insert copies", VK_INSERT, VK_CONTROL, "Song title", "[title]Song"},
      {"Ctrl+X cuts", 'X', VK_CONTROL, " title", "[title]Song"},
      {"Shift+Delete cuts", VK_DELETE, VK_SHIFT, " title", "[title]Song"},
  };
  for (const auto& c : cases) {
    SetWindowText(from, "Song title");
    SetWindowText(to, "[title]");
    // Known old text makes sure that what gets pasted came from this case's own copy or cut.
    put_text("stale");
    select(from, 0, 4);
    keys(from, c.vk, c.modifier);
    EXPECT_EQ(text_of(from), c.source_after) << c.what;
    // "[title]" has seven characters, so 7 to 7 is an empty selection at its end and the paste
    // replaces nothing.
    select(to, 7, 7);
    keys(to, VK_INSERT, VK_SHIFT);
    EXPECT_EQ(text_of(to), c.target_after) << c.what;
  }
}

TEST_F(ClipboardTest, WhatEditsRefuseToTakeOrGive) {
  HWND plain = edit(1, "abc");
  HWND secret = edit(2, "hunter2", ES_PASSWORD, {10, 50, 210, 80});
  HWND fixed = edit(3, "fixed", ES_READONLY, {10, 90, 210, 120});
  HWND single = edit(4, "", ES_AUTOHSCROLL, {10, 130, 210, 160});
  put_text("kept");
  select(plain, 1, 1);
  keys(plain, 'C', VK_CONTROL);
  EXPECT_EQ(clipboard_text(), "kept") << "nothing selected: nothing copied";
  select(secret, 0, -1);
  keys(secret, 'C', VK_CONTROL);
  keys(secret, 'X', VK_CONTROL);
  EXPECT_EQ(clipboard_text(), "kept") << "a password is never copied";
  EXPECT_EQ(text_of(secret), "hunter2");
  select(fixed, 0, -1);
  // The clipboard still holds "kept" here, so a paste that got through would show. No Ctrl+C is
  // sent to this edit: the "fixed" found on the clipboard afterwards comes from Ctrl+X, which
  // copies but leaves the text in place.
  keys(fixed, 'V', VK_CONTROL);
  keys(fixed, 'X', VK_CONTROL);
  EXPECT_EQ(text_of(fixed), "fixed") << "read-only: neither pasted into nor cut";
  EXPECT_EQ(clipboard_text(), "fixed") << "but it may be copied from";

  put_text("one\r\ntwo");
  SendMessage(single, WM_PASTE, 0, 0);
  EXPECT_EQ(text_of(single), "one") << "a single line takes the first line";
  SendMessage(plain, WM_CLEAR, 0, 0);  // nothing selected
  EXPECT_EQ(text_of(plain), "abc");
}

TEST_F(ClipboardTest, OpeningEmptyingAndOwnership) {
  HWND e = edit(1, "x");
  ASSERT_TRUE(OpenClipboard(e));
  EXPECT_FALSE(OpenClipboard(parent_)) << "open already";
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(GetClipboardOwner(), e);
  EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
  EXPECT_FALSE(EmptyClipboard()) << "not open";
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr) << "not open";
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  // A refused block still belongs to the caller, who has to free it.
  GlobalFree(block);

  put_text("first");
  ASSERT_TRUE(OpenClipboard(nullptr));
  // The handle is kept past EmptyClipboard on purpose, to show that locking it then fails.
  HGLOBAL held = GetClipboardData(CF_TEXT);
  EXPECT_NE(held, nullptr);
  EmptyClipboard();
  EXPECT_EQ(GlobalLock(held), nullptr) << "emptying frees the clipboard's blocks";
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  CloseClipboard();
}

// A host clipboard standing in for SDL's.
class FakeHost : public orv::user::DisplayHost {
 public:
  void windows_changed(const std::vector<orv::user::HostWindow>&) override {}
  void present(const gdi::Surface&) override {}
  void set_cursor(std::uintptr_t) override {}
  std::optional<std::string> clipboard_text() override { return text; }
  bool set_clipboard_text(const std::string& t) override {
    text = t;
    return true;
  }
  std::optional<std::string> text;
};

TEST_F(ClipboardTest, WithADisplayTheHostsClipboardIsShared) {
  FakeHost host;
  orv::user::gui::use_display_host(&host);
  HWND e = edit(1, "", ES_MULTILINE, {10, 10, 210, 110});
  SetWindowText(e, "line 1\r\nline 2");
  select(e, 0, -1);
  keys(e, 'C', VK_CONTROL);
  // Line ends are converted on the way out, \r\n to \n, while CF_TEXT keeps its \r\n. The paste
  // further down converts the other way.
  EXPECT_EQ(host.text, "line 1\nline 2") << "other programs get host line ends";
  EXPECT_EQ(clipboard_text(), "line 1\r\nline 2");

  host.text = "from\nanother program";  // copied elsewhere
  SetWindowText(e, "");
  keys(e, 'V', VK_CONTROL);
  EXPECT_EQ(text_of(e), "from\r\nanother program");
  // The host is a local variable whose address was handed over, so it must be replaced before the
  // test returns. The checks above are all EXPECTs, so this line is reached even after one fails.
  orv::user::gui::use_headless_display();
}

}  // namespace
}  // namespace orv::testing
