// Resource names as the old platform compared them: a number (MAKEINTRESOURCE or "#n"), or a
// name ignoring case.
#pragma once

#include <platform/user.h>

#include <strings.h>

#include <cstdlib>
#include <string>

namespace orv::user {

struct ResourceName {
  HINSTANCE instance = nullptr;
  bool numeric = false;
  WORD number = 0;
  std::string name;

  static ResourceName of(HINSTANCE instance, LPCSTR name) {
    ResourceName r;
    r.instance = instance;
    if (IS_INTRESOURCE(name)) {
      r.numeric = true;
      r.number = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
    } else if (name != nullptr && name[0] == '#') {
      r.numeric = true;
      r.number = static_cast<WORD>(std::strtoul(name + 1, nullptr, 10));
    } else if (name != nullptr) {
      r.name = name;
    }
    return r;
  }

  bool operator==(const ResourceName& o) const {
    if (instance != o.instance || numeric != o.numeric) return false;
    return numeric ? number == o.number : strcasecmp(name.c_str(), o.name.c_str()) == 0;
  }
};

}  // namespace orv::user
