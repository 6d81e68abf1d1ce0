// The system cursors and the cursor shown now.
#include <platform/user.h>

#include <array>

#include "user/gui.h"

namespace orv::user::gui {

namespace {

// One record per system cursor; its address is the handle.
struct CursorRecord {
  std::uintptr_t id = 0;
};

constexpr std::array<std::uintptr_t, 11> kSystemCursors = {32512, 32513, 32514, 32515, 32516, 32640,
                                                           32641, 32642, 32643, 32644, 32645};

std::array<CursorRecord, kSystemCursors.size()>& records() {
  static std::array<CursorRecord, kSystemCursors.size()> r = [] {
    std::array<CursorRecord, kSystemCursors.size()> out{};
    for (std::size_t i = 0; i < kSystemCursors.size(); ++i) out[i].id = kSystemCursors[i];
    return out;
  }();
  return r;
}

struct State {
  HCURSOR current = nullptr;
  int show_count = 0;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

HCURSOR system_cursor(LPCSTR id) {
  const auto value = reinterpret_cast<std::uintptr_t>(id);
  for (CursorRecord& r : records()) {
    if (r.id == value) return reinterpret_cast<HCURSOR>(&r);
  }
  return nullptr;
}

}  // namespace orv::user::gui

namespace orv::user {
// The IDC_* number of a cursor handle, 0 for anything else (the host picks its shape by it).
std::uintptr_t cursor_id(HCURSOR cursor) {
  for (auto& r : gui::records()) {
    if (reinterpret_cast<HCURSOR>(&r) == cursor) return r.id;
  }
  return 0;
}
}  // namespace orv::user

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
  if (instance != nullptr || !IS_INTRESOURCE(name)) return nullptr;
  return orv::user::gui::system_cursor(name);
}

HCURSOR SetCursor(HCURSOR cursor) {
  auto& s = orv::user::gui::state();
  HCURSOR previous = s.current;
  if (cursor != previous) {
    s.current = cursor;
    orv::user::gui::display_set_cursor(s.show_count >= 0 ? cursor : nullptr);
  }
  return previous;
}

HCURSOR GetCursor() { return orv::user::gui::state().current; }

int ShowCursor(BOOL show) {
  auto& s = orv::user::gui::state();
  s.show_count += show ? 1 : -1;
  orv::user::gui::display_set_cursor(s.show_count >= 0 ? s.current : nullptr);
  return s.show_count;
}
