// TWindowCollection: the picture windows of the library, shared by every program that uses it.
// The list exists only while it has members; the window procedure finds a window's object by a
// linear search for its handle. UI thread only, like the windows themselves.
#pragma once

#include <platform/types.h>

#include <memory>
#include <vector>

#include "window/show_window.h"

namespace orv::imglib {

class TWindowCollection {
 public:
  void add(std::unique_ptr<TShowWindow> window) { members_.push_back(std::move(window)); }
  TShowWindow* find(HWND hwnd) const;
  // Takes the object out of the list and hands it back to be freed.
  std::unique_ptr<TShowWindow> remove(HWND hwnd);
  bool empty() const { return members_.empty(); }

 private:
  std::vector<std::unique_ptr<TShowWindow>> members_;
};

// Adds a window's object, creating the list when there is none.
void add_show_window(std::unique_ptr<TShowWindow> window);
// The object of `hwnd`, or null (no list, or not one of ours yet).
TShowWindow* find_show_window(HWND hwnd);
// Removes the object of `hwnd` and frees the list when it becomes empty; null when not found.
std::unique_ptr<TShowWindow> remove_show_window(HWND hwnd);

}  // namespace orv::imglib
