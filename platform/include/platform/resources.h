// Modules and their string tables.
//
// Each deliverable (PDECK, SEQLIB, PCMLIB, ANIMLIB, IMGLIB, install) defines its string table in
// resources/<deliverable>/ and registers it once, when its library loads, under its module name.
// The returned instance handle is what it passes to LoadString.
#pragma once

#include <platform/types.h>

#include <span>

namespace orv::resources {

struct StringEntry {
  UINT id = 0;
  const char* text = nullptr;
};

// Registers (or extends) the module `name` (compared ignoring case) and returns its instance.
HINSTANCE register_module(const char* name, std::span<const StringEntry> strings);
// The instance of a registered module, or null.
HINSTANCE module_instance(const char* name);

}  // namespace orv::resources
