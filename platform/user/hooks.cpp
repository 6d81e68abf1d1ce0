// Keyboard and mouse hooks: chains of procedures that see input as it is read.
#include <platform/user.h>

#include <algorithm>
#include <vector>

#include "user/gui.h"

namespace orv::user::gui {

namespace {

struct Hook {
  std::uintptr_t id = 0;
  int type = 0;
  HOOKPROC proc = nullptr;
  bool task = false;  // task hooks run before system-wide ones
  bool removed = false;
};

struct Hooks {
  std::vector<Hook> chain;  // in calling order
  std::uintptr_t next_id = 0x4B0000;
};

Hooks& hooks() {
  static Hooks h;
  return h;
}

const HTASK kTask = reinterpret_cast<HTASK>(static_cast<std::uintptr_t>(0x7A5C));

// The position after `from` (or the first) of the next live hook of `type`.
const Hook* next_hook(int type, std::uintptr_t after) {
  const auto& chain = hooks().chain;
  auto it = chain.begin();
  if (after != 0) {
    it = std::find_if(chain.begin(), chain.end(), [&](const Hook& h) { return h.id == after; });
    if (it == chain.end()) return nullptr;
    ++it;
  }
  for (; it != chain.end(); ++it) {
    if (it->type == type && !it->removed) return &*it;
  }
  return nullptr;
}

LRESULT call_chain(int type, std::uintptr_t after, int code, WPARAM wParam, LPARAM lParam) {
  const Hook* h = next_hook(type, after);
  if (h == nullptr) return 0;
  HOOKPROC proc = h->proc;  // the chain may change while it runs
  return proc(code, wParam, lParam);
}

}  // namespace

bool run_keyboard_hooks(WPARAM vk, LPARAM key_data) {
  return call_chain(WH_KEYBOARD, 0, HC_ACTION, vk, key_data) == 0;
}

bool run_mouse_hooks(UINT message, const MOUSEHOOKSTRUCT& info) {
  MOUSEHOOKSTRUCT copy = info;
  return call_chain(WH_MOUSE, 0, HC_ACTION, message, reinterpret_cast<LPARAM>(&copy)) == 0;
}

void reset_hooks() { hooks().chain.clear(); }

}  // namespace orv::user::gui

namespace gui = orv::user::gui;

HTASK GetCurrentTask() { return gui::kTask; }

HHOOK SetWindowsHookEx(int id, HOOKPROC proc, HINSTANCE /*instance*/, HTASK task) {
  if (proc == nullptr || (id != WH_KEYBOARD && id != WH_MOUSE)) return nullptr;
  if (task != nullptr && task != gui::kTask) return nullptr;
  auto& h = gui::hooks();
  std::erase_if(h.chain, [](const gui::Hook& hook) { return hook.removed; });
  gui::Hook hook{h.next_id, id, proc, task != nullptr, false};
  h.next_id += 0x10;
  // Newest first within its kind: task hooks ahead of the system-wide ones.
  auto at = task != nullptr ? h.chain.begin()
                            : std::find_if(h.chain.begin(), h.chain.end(), [](const gui::Hook& x) { return !x.task; });
  h.chain.insert(at, hook);
  return reinterpret_cast<HHOOK>(hook.id);
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  for (auto& h : gui::hooks().chain) {
    if (h.id == reinterpret_cast<std::uintptr_t>(hook) && !h.removed) {
      h.removed = true;  // dropped from the chain at the next install; a running call goes on
      return TRUE;
    }
  }
  return FALSE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  for (const auto& h : gui::hooks().chain) {
    if (h.id == reinterpret_cast<std::uintptr_t>(hook)) return gui::call_chain(h.type, h.id, code, wParam, lParam);
  }
  return 0;
}
