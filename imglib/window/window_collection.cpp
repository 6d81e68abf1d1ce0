/*
 * Owns the picture windows' objects in one list, searched by window handle. The first add creates
 * the list, and the removal that empties it frees it.
 */
#include "window/window_collection.h"

#include <algorithm>

namespace orv::imglib {

namespace {

std::unique_ptr<TWindowCollection>& collection() {
  static std::unique_ptr<TWindowCollection> list;
  return list;
}

}  // namespace

TShowWindow* TWindowCollection::find(HWND hwnd) const {
  for (const auto& member : members_) {
    if (member->window == hwnd) return member.get();
  }
  return nullptr;
}

std::unique_ptr<TShowWindow> TWindowCollection::remove(HWND hwnd) {
  const auto it = std::find_if(members_.begin(), members_.end(), [&](const auto& m) { return m->window == hwnd; });
  if (it == members_.end()) return nullptr;
  // Moved out first, since erasing the slot would otherwise destroy the object.
  std::unique_ptr<TShowWindow> taken = std::move(*it);
  members_.erase(it);
  return taken;
}

void add_show_window(std::unique_ptr<TShowWindow> window) {
  auto& list = collection();
  if (!list) list = std::make_unique<TWindowCollection>();
  list->add(std::move(window));
}

// The pointer is borrowed: it dangles once the object taken by remove_show_window is destroyed.
TShowWindow* find_show_window(HWND hwnd) {
  const auto& list = collection();
  return list ? list->find(hwnd) : nullptr;
}

std::unique_ptr<TShowWindow> remove_show_window(HWND hwnd) {
  auto& list = collection();
  if (!list) return nullptr;
  std::unique_ptr<TShowWindow> taken = list->remove(hwnd);
  // Of two windows, the second removal frees the list.
  if (list->empty()) list.reset();
  return taken;
}

}  // namespace orv::imglib
