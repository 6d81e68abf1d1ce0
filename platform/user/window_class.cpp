// Window classes: RegisterClass and the class queries.
#include <platform/user.h>

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "user/copy_text.h"
#include "user/extra_bytes.h"
#include "user/window_table.h"

namespace orv::user {

namespace {

constexpr ATOM kFirstAtom = 0xC000;  // where the old platform's string atoms began

// The registry of window classes. Records are held by unique_ptr so that a ClassRecord pointer
// given out by find stays valid while the vector grows; it dies only when remove takes the class
// out.
class Classes {
 public:
  ATOM add(const WNDCLASS& wc) {
    std::lock_guard lock(mutex_);
    bool global = (wc.style & CS_GLOBALCLASS) != 0;
    // Names compare without regard to case. Two modules may each register the same name as long as
    // neither class is global: "List" from A and "LIST" from B both succeed, but if either carries
    // CS_GLOBALCLASS the second gets 0.
    for (const auto& c : classes_) {
      if (strcasecmp(c->name.c_str(), wc.lpszClassName) != 0) continue;
      if (c->instance == wc.hInstance || global || (c->style & CS_GLOBALCLASS)) return 0;
    }
    // The 16-bit counter wraps from 0xFFFF to 0, so 0x4000 (16384) registrations fit. Removing a
    // class does not give its atom back.
    if (next_atom_ == 0) return 0;  // every atom handed out
    auto record = std::make_unique<ClassRecord>();
    record->atom = next_atom_++;
    record->name = wc.lpszClassName;
    record->style = wc.style;
    record->proc = wc.lpfnWndProc;
    record->instance = wc.hInstance;
    record->icon = wc.hIcon;
    record->cursor = wc.hCursor;
    record->background = wc.hbrBackground;
    // A menu name is either text or an integer id packed into the pointer. Text is copied and
    // menu_resource points into the record's own copy, so the caller's buffer may go; an id is
    // kept as it is and must not be read as a string.
    if (wc.lpszMenuName != nullptr && !IS_INTRESOURCE(wc.lpszMenuName)) {
      record->menu_name = wc.lpszMenuName;
      record->menu_resource = record->menu_name.c_str();
    } else {
      record->menu_resource = wc.lpszMenuName;
    }
    // Negative byte counts count as none, so -4 gives 0 instead of a huge size_t in the assign
    // below.
    record->window_extra_bytes = std::max(0, wc.cbWndExtra);
    record->extra.assign(static_cast<std::size_t>(std::max(0, wc.cbClsExtra)), 0);
    classes_.push_back(std::move(record));
    return classes_.back()->atom;
  }

  ClassRecord* find(LPCSTR name, HINSTANCE instance) {
    std::lock_guard lock(mutex_);
    return find_locked(name, instance);
  }

  // Only the instance's own class (or a global one) may be removed, and only when unused.
  bool remove(LPCSTR name, HINSTANCE instance) {
    // Declared before the lock guard, so it is destroyed after it: the record is freed once the
    // mutex has been released.
    std::unique_ptr<ClassRecord> doomed;
    std::lock_guard lock(mutex_);
    auto it = std::find_if(classes_.begin(), classes_.end(), [&](const auto& c) {
      return matches(*c, name) && (c->instance == instance || (c->style & CS_GLOBALCLASS));
    });
    if (it == classes_.end() || (*it)->window_count > 0) return false;
    doomed = std::move(*it);
    classes_.erase(it);
    return true;
  }

 private:
  static bool matches(const ClassRecord& c, LPCSTR name) {
    // An atom comes in the same parameter as a name, packed into the pointer value, and must be
    // told apart before the string compare dereferences it.
    if (IS_INTRESOURCE(name)) return c.atom == static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
    return strcasecmp(c.name.c_str(), name) == 0;
  }

  ClassRecord* find_locked(LPCSTR name, HINSTANCE instance) {
    if (name == nullptr) return nullptr;
    // An exact instance match returns at once. Otherwise the first global class wins over the
    // first class of another module, whichever was registered earlier.
    ClassRecord* global = nullptr;
    ClassRecord* any = nullptr;
    for (const auto& c : classes_) {
      if (!matches(*c, name)) continue;
      if (c->instance == instance) return c.get();
      if ((c->style & CS_GLOBALCLASS) && global == nullptr) global = c.get();
      if (any == nullptr) any = c.get();
    }
    // The libraries create windows of their classes under their caller's instance, so a class
    // of another module is found too, as it was in the shared address space of the old platform.
    return global != nullptr ? global : any;
  }

  std::mutex mutex_;
  std::vector<std::unique_ptr<ClassRecord>> classes_;
  ATOM next_atom_ = kFirstAtom;
};

Classes& classes() {
  static Classes instance;
  return instance;
}

ClassRecord* class_of(HWND hwnd) {
  WindowRecord* window = find_window(hwnd);
  return window ? window->window_class : nullptr;
}

// The class fields by index; `value` given: stored, and the previous value returned.
LONG_PTR class_field(ClassRecord& c, int index, int width, const LONG_PTR* value) {
  // Works on a pointer or an integer field alike: the branches are chosen at compile time, since
  // each needs its own cast. The previous value is read before the store, as the setters return
  // it.
  auto set = [&](auto& field) {
    using Field = std::remove_reference_t<decltype(field)>;
    auto previous = field;
    if (value) {
      if constexpr (std::is_pointer_v<Field>) {
        field = reinterpret_cast<Field>(*value);
      } else {
        field = static_cast<Field>(*value);
      }
    }
    if constexpr (std::is_pointer_v<Field>) {
      return reinterpret_cast<LONG_PTR>(previous);
    } else {
      return static_cast<LONG_PTR>(previous);
    }
  };
  switch (index) {
    case GCL_WNDPROC: return set(c.proc);
    case GCW_HBRBACKGROUND: return set(c.background);
    case GCW_HCURSOR: return set(c.cursor);
    case GCW_HICON: return set(c.icon);
    case GCW_STYLE: return set(c.style);
    // From here on the fields are read-only: a passed value is ignored and the current one comes
    // back, so a set acts as a get.
    case GCW_HMODULE: return reinterpret_cast<LONG_PTR>(c.instance);
    case GCW_CBWNDEXTRA: return c.window_extra_bytes;
    case GCW_CBCLSEXTRA: return static_cast<LONG_PTR>(c.extra.size());
    case GCW_ATOM: return c.atom;
    case GCL_MENUNAME: return reinterpret_cast<LONG_PTR>(c.menu_resource);
    default: break;
  }
  // An index that names no field is an offset into the class's extra bytes, accessed with the
  // caller's width: 4 from the Long functions, 2 from the Word ones. A failed read gives 0.
  if (value) return static_cast<LONG_PTR>(write_extra(c.extra, index, width, *value));
  return static_cast<LONG_PTR>(read_extra(c.extra, index, width).value_or(0));
}

}  // namespace

ClassRecord* find_class(LPCSTR name_or_atom, HINSTANCE instance) { return classes().find(name_or_atom, instance); }

}  // namespace orv::user

using orv::user::classes;

ATOM RegisterClass(const WNDCLASS* wc) {
  // The name must be real text: an atom or an empty string is refused here, so add can compare and
  // copy it without checks of its own.
  if (wc == nullptr || wc->lpfnWndProc == nullptr || wc->lpszClassName == nullptr ||
      IS_INTRESOURCE(wc->lpszClassName) || wc->lpszClassName[0] == '\0') {
    return 0;
  }
  return classes().add(*wc);
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE instance) {
  return className != nullptr && classes().remove(className, instance) ? TRUE : FALSE;
}

// The name, and the menu name if it is text, point into the class record and hold only until the
// class is unregistered. The instance filled in is the registering one, which may differ from the
// one asked for.
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc) {
  orv::user::ClassRecord* c = classes().find(className, instance);
  if (c == nullptr || wc == nullptr) return FALSE;
  *wc = WNDCLASS{c->style,  c->proc,   static_cast<int>(c->extra.size()), c->window_extra_bytes, c->instance,
                 c->icon,   c->cursor, c->background,                     c->menu_resource,      c->name.c_str()};
  return TRUE;
}

int GetClassName(HWND hwnd, LPSTR buffer, int size) {
  orv::user::ClassRecord* c = orv::user::class_of(hwnd);
  return c ? orv::user::copy_text(c->name, buffer, size) : 0;
}

LONG_PTR GetClassLong(HWND hwnd, int index) {
  orv::user::ClassRecord* c = orv::user::class_of(hwnd);
  return c ? orv::user::class_field(*c, index, 4, nullptr) : 0;
}

LONG_PTR SetClassLong(HWND hwnd, int index, LONG_PTR value) {
  orv::user::ClassRecord* c = orv::user::class_of(hwnd);
  return c ? orv::user::class_field(*c, index, 4, &value) : 0;
}

WORD GetClassWord(HWND hwnd, int index) {
  orv::user::ClassRecord* c = orv::user::class_of(hwnd);
  return c ? static_cast<WORD>(orv::user::class_field(*c, index, 2, nullptr)) : 0;
}

WORD SetClassWord(HWND hwnd, int index, WORD value) {
  orv::user::ClassRecord* c = orv::user::class_of(hwnd);
  LONG_PTR wide = value;
  return c ? static_cast<WORD>(orv::user::class_field(*c, index, 2, &wide)) : 0;
}
