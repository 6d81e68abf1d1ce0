// The picture window export, and the class registered as the library is loaded.
#include <imglib/imglib.h>
#include <platform/resources.h>
#include <platform/user.h>

#include <memory>

#include "window/show_window.h"
#include "window/show_window_class.h"
#include "window/window_collection.h"

namespace {

// Opens a picture window in steps: the platform window first, then a TShowWindow that ties it to
// its parent, notify window and options, then its palette. The class is registered at load and
// requested again on each call, before CreateWindow needs it. When the palette fails or something
// throws, the window is destroyed and the caller gets null.
HINSTANCE library_instance() { return orv::resources::register_module("IMGLIB", {}); }

[[maybe_unused]] const bool g_class_registered = orv::imglib::register_show_window_class(library_instance());

// The old default position and size, -32768 in 16 bits.
int coordinate(std::int16_t value) { return value == INT16_MIN ? CW_USEDEFAULT : value; }

}  // namespace

HWND PIC_INITWINDOW(HINSTANCE instance, HWND parent, HWND notify, std::int16_t x, std::int16_t y,
                    std::int16_t width, std::int16_t height, DWORD style, DWORD options) {
  using namespace orv::imglib;
  // If either handle is missing both are dropped, so the window never gets one without the other.
  if (instance == nullptr || parent == nullptr) {
    instance = nullptr;
    parent = nullptr;
  }
  if (!register_show_window_class(library_instance())) return nullptr;
  // PO_NOCAPTION discards the caller's style altogether, while PO_MAXIMIZE adds to whichever style
  // was chosen.
  DWORD window_style = (options & PO_NOCAPTION) != 0 ? WS_POPUP : style;
  if ((options & PO_MAXIMIZE) != 0) window_style |= WS_MAXIMIZE;
  HWND hwnd = CreateWindow(kShowWindowClass, "", window_style, coordinate(x), coordinate(y), coordinate(width),
                           coordinate(height), parent, nullptr, instance, nullptr);
  if (hwnd == nullptr) return nullptr;
  try {
    auto self = std::make_unique<TShowWindow>();
    self->parent = parent;
    self->window = hwnd;
    self->notify = notify;
    self->options = options;
    // Taken before the move, after which self no longer reaches the object.
    TShowWindow& created = *self;
    add_show_window(std::move(self));
    if (create_palette(created)) return hwnd;
  } catch (...) {
    // out of memory: the window goes again
  }
  DestroyWindow(hwnd);
  return nullptr;
}
