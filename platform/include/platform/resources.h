// Modules and their string tables.
//
// Each deliverable (PDECK, SEQLIB, PCMLIB, ANIMLIB, IMGLIB, install) defines its string table in
// resources/<deliverable>/ and registers it once, when its library loads, under its module name.
// The returned instance handle is what it passes to LoadString. The pattern:
//
//   // resources/seqlib/strings.cpp, compiled into libseqlib.so itself (a static archive would let
//   // the linker drop the unreferenced registration)
//   namespace {
//   const orv::resources::StringEntry kStrings[] = {{100, "..."}, {101, "..."}};
//   const HINSTANCE kInstance = orv::resources::register_module("SEQLIB", kStrings);
//   }  // namespace
//
// and orv::resources::module_instance("SEQLIB") wherever the library needs its instance. The
// texts are copied, so a table may also be built at run time.
#pragma once

#include <platform/types.h>

#include <span>
#include <string>

namespace orv::resources {

struct StringEntry {
  UINT id = 0;
  const char* text = nullptr;
};

// Registers (or extends) the module `name` (compared ignoring case) and returns its instance.
HINSTANCE register_module(const char* name, std::span<const StringEntry> strings);
// The instance of a registered module, or null.
HINSTANCE module_instance(const char* name);

// String `id` of `instance`'s table as LoadString gives it (at most 255 characters), or "" when
// the table has no such string.
std::string load_string(HINSTANCE instance, UINT id);

// How every deliverable reports a failure: MessageBeep(MB_ICONHAND), then a stop-icon box whose
// text and caption come from the deliverable's own table, owned by the window that has the focus.
// Returns the button pressed.
int report_failure(HINSTANCE instance, UINT text_id, UINT caption_id);

}  // namespace orv::resources
