// Module registry and string tables: what LoadString reads.
#include <platform/resources.h>
#include <platform/user.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <strings.h>
#include <vector>

#include "user/copy_text.h"

// Focus belongs to the window manager; until it offers GetFocus, failure boxes have no owner.
[[gnu::weak]] HWND GetFocus();

namespace orv::resources {

namespace {

HWND focus_window() { return GetFocus != nullptr ? GetFocus() : nullptr; }

struct Module {
  std::string name;
  std::map<UINT, std::string> strings;
};

// Instance handles are small tagged numbers, so that a stray pointer is never taken for one.
constexpr std::uintptr_t kInstanceBase = 0x4D00;

class Registry {
 public:
  HINSTANCE add(const char* name, std::span<const StringEntry> strings) {
    std::lock_guard lock(mutex_);
    std::size_t index = find_locked(name);
    if (index == modules_.size()) modules_.push_back(Module{name, {}});
    Module& module = modules_[index];
    for (const StringEntry& entry : strings) {
      if (entry.text != nullptr) module.strings[entry.id] = entry.text;
    }
    return to_instance(index);
  }

  HINSTANCE instance(const char* name) {
    std::lock_guard lock(mutex_);
    std::size_t index = find_locked(name);
    return index == modules_.size() ? nullptr : to_instance(index);
  }

  // Copies the string under the lock: a module may be extended by another thread meanwhile.
  int load(HINSTANCE instance, UINT id, char* buffer, int size) {
    std::lock_guard lock(mutex_);
    auto index = reinterpret_cast<std::uintptr_t>(instance) - kInstanceBase;
    if (reinterpret_cast<std::uintptr_t>(instance) < kInstanceBase || index >= modules_.size()) return 0;
    const auto& strings = modules_[index].strings;
    auto it = strings.find(id);
    if (it == strings.end()) return 0;
    return orv::user::copy_text(it->second, buffer, size);
  }

 private:
  std::size_t find_locked(const char* name) const {
    auto it = std::find_if(modules_.begin(), modules_.end(),
                           [&](const Module& m) { return strcasecmp(m.name.c_str(), name) == 0; });
    return static_cast<std::size_t>(it - modules_.begin());
  }
  static HINSTANCE to_instance(std::size_t index) { return reinterpret_cast<HINSTANCE>(kInstanceBase + index); }

  std::mutex mutex_;
  std::vector<Module> modules_;
};

// Function-local so that registrations made while other libraries load find it constructed.
Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

HINSTANCE register_module(const char* name, std::span<const StringEntry> strings) {
  if (name == nullptr) return nullptr;
  return registry().add(name, strings);
}

HINSTANCE module_instance(const char* name) { return name == nullptr ? nullptr : registry().instance(name); }

std::string load_string(HINSTANCE instance, UINT id) {
  char text[256] = {};
  LoadString(instance, id, text, sizeof text);
  return text;
}

int report_failure(HINSTANCE instance, UINT text_id, UINT caption_id) {
  const std::string text = load_string(instance, text_id);
  const std::string caption = load_string(instance, caption_id);
  MessageBeep(MB_ICONHAND);
  return MessageBox(focus_window(), text.c_str(), caption.c_str(), MB_OK | MB_ICONHAND);
}

}  // namespace orv::resources

int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = '\0';
  return orv::resources::registry().load(instance, id, buffer, size);
}
