// TWindowCollection and TMainWindowCollection: the live play windows and main play windows of the
// library, shared by every program that uses it. A list exists only while it has members; a
// window procedure finds a window's object by a linear search for its handle. UI thread only,
// like the windows themselves.
#pragma once

#include <platform/types.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace orv::animlib {

// T has a member `window` (its own handle).
template <typename T>
class WindowList {
 public:
  // Adds an object, creating the list when there is none.
  static void add(std::unique_ptr<T> object) {
    auto& list = members();
    if (!list) list = std::make_unique<std::vector<std::unique_ptr<T>>>();
    list->push_back(std::move(object));
  }
  // The object of `hwnd`, or null (no list, or not one of ours, or no longer).
  static T* find(HWND hwnd) {
    const auto& list = members();
    if (!list) return nullptr;
    for (const auto& member : *list) {
      if (member->window == hwnd) return member.get();
    }
    return nullptr;
  }
  // Takes the object out of the list (freed with the list's last member) and hands it back.
  static std::unique_ptr<T> remove(HWND hwnd) {
    auto& list = members();
    if (!list) return nullptr;
    const auto it = std::find_if(list->begin(), list->end(), [&](const auto& m) { return m->window == hwnd; });
    if (it == list->end()) return nullptr;
    std::unique_ptr<T> taken = std::move(*it);
    list->erase(it);
    if (list->empty()) list.reset();
    return taken;
  }
  static bool exists() { return members() != nullptr; }

 private:
  static std::unique_ptr<std::vector<std::unique_ptr<T>>>& members() {
    static std::unique_ptr<std::vector<std::unique_ptr<T>>> list;
    return list;
  }
};

}  // namespace orv::animlib
