// Accelerator tables: registration, LoadAccelerators and TranslateAccelerator.
#include <platform/user.h>
#include <platform/user_resources.h>

#include <map>
#include <memory>
#include <vector>

#include "user/gui.h"
#include "user/resource_names.h"

namespace orv::user {

namespace {

// Keeps accelerator tables by resource name and turns a matching key message into its command. A
// table must be registered before LoadAccelerators can find it. The handle is the table's own
// address, which TranslateAccelerator looks up in the shared list before using it. The command is
// sent, not posted, so its handler has run when the translation returns.
struct Table {
  ResourceName name;
  std::vector<ACCEL> entries;
};

struct Tables {
  // Each table is its own allocation, so its address, and with it the handle, stays the same when
  // the vector grows.
  std::vector<std::unique_ptr<Table>> all;
};

Tables& tables() {
  static Tables t;
  return t;
}

Table* find_table(HACCEL handle) {
  for (auto& t : tables().all) {
    if (reinterpret_cast<HACCEL>(t.get()) == handle) return t.get();
  }
  return nullptr;
}

bool key_down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

}  // namespace orv::user

bool orv::resources::register_accelerators(HINSTANCE instance, LPCSTR name, std::span<const ACCEL> entries) {
  auto key = orv::user::ResourceName::of(instance, name);
  if (!key.numeric && key.name.empty()) return false;
  for (auto& t : orv::user::tables().all) {
    // A name already taken is refused rather than replaced, so handles given out for it keep their
    // entries.
    if (t->name == key) return false;
  }
  auto table = std::make_unique<orv::user::Table>();
  table->name = key;
  table->entries.assign(entries.begin(), entries.end());
  orv::user::tables().all.push_back(std::move(table));
  return true;
}

HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name) {
  auto key = orv::user::ResourceName::of(instance, name);
  for (auto& t : orv::user::tables().all) {
    if (t->name == key) return reinterpret_cast<HACCEL>(t.get());
  }
  return nullptr;
}

int TranslateAccelerator(HWND hwnd, HACCEL handle, const MSG* msg) {
  using namespace orv::user;
  Table* table = find_table(handle);
  if (table == nullptr || msg == nullptr || !IsWindow(hwnd)) return 0;
  const bool key_message = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
  const bool char_message = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
  if (!key_message && !char_message) return 0;
  const bool shift = key_down(VK_SHIFT);
  const bool ctrl = key_down(VK_CONTROL);
  const bool alt = key_down(VK_MENU);
  // The first matching entry ends the search, even when its command is disabled, so order matters
  // among entries for the same key.
  for (const ACCEL& a : table->entries) {
    const bool virt = (a.fVirt & FVIRTKEY) != 0;
    if (virt != key_message) continue;
    if (virt) {
      if (a.key != static_cast<WORD>(msg->wParam)) continue;
      // Modifiers must match exactly: an entry with FCONTROL alone does not fire while Shift is
      // down too.
      if (((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FCONTROL) != 0) != ctrl ||
          ((a.fVirt & FALT) != 0) != alt) {
        continue;
      }
    } else {
      if (a.key != static_cast<WORD>(msg->wParam & 0xFF)) continue;
      // Shift and Ctrl are not compared for a character entry; the character code already reflects
      // them.
      if (((a.fVirt & FALT) != 0) != alt) continue;
    }
    // An item of the system menu is a system command; a disabled menu item sends nothing.
    HMENU system = gui::existing_system_menu(hwnd);
    bool found = false;
    if (gui::menu_has_item(system, a.cmd)) {
      if (gui::menu_item_enabled(system, a.cmd, &found)) SendMessage(hwnd, WM_SYSCOMMAND, a.cmd, MAKELPARAM(0, 1));
      return 1;
    }
    if (HMENU bar = GetMenu(hwnd); bar != nullptr && gui::menu_has_item(bar, a.cmd) &&
                                   !gui::menu_item_enabled(bar, a.cmd, &found)) {
      // The key still counts as translated, so the caller does not go on to handle it as ordinary
      // input.
      return 1;
    }
    // The high word 1 marks the command as coming from an accelerator; a menu choice has 0 there.
    SendMessage(hwnd, WM_COMMAND, a.cmd, MAKELPARAM(0, 1));
    return 1;
  }
  return 0;
}
