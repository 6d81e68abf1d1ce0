/*
 * Writes the live windows as indented text, one line each. It starts from the top-level windows
 * and descends through their children, asking each window for its text and reading the rest from
 * its record and the window functions. Asking for text runs window procedures, which may change
 * the tree during the walk, so records are looked up afresh for each window.
 */
#include "session/window_tree.h"

#include <platform/user.h>

#include <algorithm>
#include <cstdio>

#include "user/gui.h"
#include "user/window_table.h"

namespace orv::session {

namespace {

// Gives the words that hold, joined by commas, such as "visible,enabled", or "-" for none, so the
// column is never empty.
std::string state_of(const user::WindowRecord& w) {
  std::string out;
  auto add = [&](bool holds, const char* word) {
    if (!holds) return;
    if (!out.empty()) out += ',';
    out += word;
  };
  add(IsWindowVisible(w.handle) != FALSE, "visible");
  add((w.style & WS_DISABLED) == 0, "enabled");
  add(GetFocus() == w.handle, "focus");
  add(GetActiveWindow() == w.handle, "active");
  return out.empty() ? "-" : out;
}

// What GetWindowText gives: an edit's or a combo box's own text, not the creation title.
std::string text_of(HWND hwnd) {
  // One more than the length, for the terminating null; the resize then cuts the text to what was
  // really copied.
  std::string text(static_cast<std::size_t>(std::max(0, GetWindowTextLength(hwnd))) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowText(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

void describe(HWND hwnd, int depth, std::string& out) {
  const std::string text = text_of(hwnd);  // first: WM_GETTEXT runs the window's procedure
  const user::WindowRecord* w = user::find_window(hwnd);
  // The window may have gone while its text was fetched; it is then left out together with its
  // children.
  if (w == nullptr) return;
  const gdi::Rect r = user::gui::placed_rect(*w);
  // Only child windows have a control id; others show 0.
  const int id = (w->style & WS_CHILD) ? GetDlgCtrlID(hwnd) : 0;
  char handle[24];
  std::snprintf(handle, sizeof handle, "0x%lx", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(hwnd)));
  char place[64];
  std::snprintf(place, sizeof place, "%d,%d-%d,%d", r.left, r.top, r.right, r.bottom);
  // A button one level down might read: two spaces, then 0x10 Button 1 "OK" 10,20-90,44
  // visible,enabled.
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
  out += std::string(handle) + ' ' + (w->window_class != nullptr ? w->window_class->name : "?") + ' ' +
         std::to_string(id) + ' ' + quoted(text) + ' ' + place + ' ' + state_of(*w) + '\n';
  // Owned pop-ups are among the children too; they are listed as the top-level windows they are.
  const std::vector<HWND> children = w->children;  // copied: the record is not ours to hold
  for (HWND child : children) {
    if (GetWindowLong(child, GWL_STYLE) & WS_CHILD) describe(child, depth + 1, out);
  }
}

}  // namespace

// The result is printable ASCII without line breaks, whatever the text holds, which keeps the
// listing at one line per window. Other bytes are written singly: é in UTF-8 becomes \xC3\xA9.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (u < 0x20 || u > 0x7E) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string window_tree() {
  std::string out;
  for (HWND top : user::top_level_windows()) describe(top, 0, out);
  return out;
}

}  // namespace orv::session
