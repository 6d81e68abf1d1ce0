// The Program Manager stand-in's window: the DDE conversations of service and topic "PROGMAN".
#include <platform/dde.h>
#include <platform/global_memory.h>
#include <platform/user.h>

#include <strings.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "dde/dde_internal.h"
#include "dde/program_manager.h"

namespace orv::dde {
namespace {

constexpr char kClassName[] = "Orv_ProgramManager";
constexpr char kTitle[] = "Program Manager";
constexpr char kService[] = "PROGMAN";

struct State {
  HWND window = nullptr;
  std::set<HWND> clients;  // windows in conversation with it
  std::unique_ptr<ProgramManager> manager;
};

State& state() {
  static State instance;
  return instance;
}

// 0 and 1 come from set_program_manager_enabled and win over the environment.
std::atomic<int> enabled_override{-1};  // -1: as the environment says

bool enabled() {
  const int forced = enabled_override.load();
  if (forced >= 0) return forced != 0;
  const char* value = std::getenv("ORVANE_PROGRAM_MANAGER");
  // An unset variable means on; only "off", in upper or lower case, switches the window off.
  return value == nullptr || strcasecmp(value, "off") != 0;
}

// An atom of the initiation matches when it is 0 (any) or names "PROGMAN".
bool names_us(ATOM atom) {
  if (atom == 0) return true;
  char name[256];
  return GlobalGetAtomName(atom, name, sizeof name) > 0 && strcasecmp(name, kService) == 0;
}

void initiate(HWND self, HWND client, LPARAM lParam) {
  if (!IsWindow(client) || client == self) return;
  // The low word names the service and the high word the topic, and both have to match.
  if (!names_us(LOWORD(static_cast<DWORD>(lParam))) || !names_us(HIWORD(static_cast<DWORD>(lParam)))) return;
  // The client is entered before the answer goes out, so that it already counts as a partner while
  // it handles the ack. A repeated initiate leaves a single entry.
  state().clients.insert(client);
  // The client deletes the atoms of the answer; these are ours to give.
  SendMessage(client, WM_DDE_ACK, reinterpret_cast<WPARAM>(self), MAKELPARAM(GlobalAddAtom(kService), GlobalAddAtom(kService)));
}

void execute(HWND self, HWND client, LPARAM lParam) {
  // A window without a conversation gets no answer at all, not even a negative one.
  if (state().clients.count(client) == 0) return;
  UINT_PTR low = 0, high = 0;
  UnpackDDElParam(WM_DDE_EXECUTE, lParam, &low, &high);
  const HGLOBAL block = reinterpret_cast<HGLOBAL>(high);
  bool ok = false;
  // The block is the client's: read it here and never after this message.
  if (const auto* text = static_cast<const char*>(GlobalLock(block))) {
    const std::size_t size = GlobalSize(block);
    // The text ends at its NUL or at the block's size, whichever comes first, so a block without a
    // NUL is not read past its end.
    const std::string commands(text, strnlen(text, size));
    GlobalUnlock(block);
    // The manager is made at the first execute and kept, so the current group carries over from
    // one message to the next.
    if (!state().manager) state().manager = std::make_unique<ProgramManager>();
    ok = state().manager->execute(commands);
  }
  // The ack hands the block's handle back to the client. A block that could not be locked is
  // answered like a failed command.
  const LPARAM answer = PackDDElParam(WM_DDE_ACK, ok ? DDE_FACK : 0, high);
  // Once posted, the packed parameter belongs to the receiver; if posting fails it has to be freed
  // here.
  if (!PostMessage(client, WM_DDE_ACK, reinterpret_cast<WPARAM>(self), answer)) FreeDDElParam(WM_DDE_ACK, answer);
}

void terminate(HWND self, HWND client) {
  // Erasing first keeps the two sides from answering each other for ever: a terminate that replies
  // to ours finds no entry and ends here.
  if (state().clients.erase(client) == 0) return;
  if (IsWindow(client)) PostMessage(client, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(self), 0);
}

LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND client = reinterpret_cast<HWND>(wParam);
  switch (message) {
    case WM_DDE_INITIATE: initiate(hwnd, client, lParam); return 0;
    case WM_DDE_EXECUTE: execute(hwnd, client, lParam); return 0;
    case WM_DDE_TERMINATE: terminate(hwnd, client); return 0;
    case WM_DESTROY:
      for (HWND partner : state().clients) {
        if (IsWindow(partner)) PostMessage(partner, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(hwnd), 0);
      }
      // The partners' own terminates may still come in, and with the set empty they are ignored.
      state().clients.clear();
      state().window = nullptr;
      return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

void close_window() {
  // DestroyWindow runs the WM_DESTROY branch above, which tells the clients. The two lines below
  // it matter when the window was already gone.
  if (IsWindow(state().window)) DestroyWindow(state().window);
  state().window = nullptr;
  state().clients.clear();
}

}  // namespace

void start_servers_for_initiate() {
  if (!enabled()) return;
  auto& s = state();
  if (s.window != nullptr && IsWindow(s.window)) return;
  // A window forgotten without WM_DESTROY (the tests' reset) leaves no conversation behind.
  s.clients.clear();
  // A new window starts with no current group.
  s.manager.reset();
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = window_proc;
    wc.lpszClassName = kClassName;
    RegisterClass(&wc);
    return true;
  }();
  (void)registered;
  // Without WS_VISIBLE the window stays hidden; it exists to receive messages. Having no parent
  // makes it a top-level window, which a broadcast initiate reaches.
  s.window = CreateWindow(kClassName, kTitle, WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
}

void set_program_manager_enabled(bool enabled) {
  enabled_override.store(enabled ? 1 : 0);
  // Switching on makes no window by itself; that waits for the next start_servers_for_initiate.
  if (!enabled) close_window();
}

HWND program_manager_window() { return IsWindow(state().window) ? state().window : nullptr; }

}  // namespace orv::dde
