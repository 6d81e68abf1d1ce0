// The registry of dialog templates, by module and name.
#include <platform/dialogs.h>

#include <strings.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace orv::dialogs {

namespace {

// Names compare ignoring case; numbers are kept as "#n" so both live in one map.
std::string key_of(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
  std::string key = name;
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

struct Registry {
  std::mutex mutex;
  // Templates are never freed while the process runs: a dialog being built holds a pointer.
  std::map<std::pair<HINSTANCE, std::string>, std::unique_ptr<DialogTemplate>> templates;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

bool register_dialog(HINSTANCE instance, LPCSTR name, const DialogTemplate& dialog) {
  if (name == nullptr || (!IS_INTRESOURCE(name) && *name == '\0')) return false;
  std::lock_guard lock(registry().mutex);
  auto& slot = registry().templates[{instance, key_of(name)}];
  if (slot) {
    *slot = dialog;
  } else {
    slot = std::make_unique<DialogTemplate>(dialog);
  }
  return true;
}

const DialogTemplate* find_dialog(HINSTANCE instance, LPCSTR name) {
  if (name == nullptr) return nullptr;
  std::string key = key_of(name);
  std::lock_guard lock(registry().mutex);
  auto& templates = registry().templates;
  auto it = templates.find({instance, key});
  if (it != templates.end()) return it->second.get();
  // Like window classes: a library may build its dialogs under its caller's instance.
  for (const auto& [k, t] : templates) {
    if (k.second == key) return t.get();
  }
  return nullptr;
}

}  // namespace orv::dialogs
