// Resources of any type as raw bytes (type "ANIMATION", a program's own data): registered once
// under an instance like its bitmaps and string tables, and found again through FindResource,
// LoadResource and LockResource. Types and names are names (compared ignoring case; "#12" is
// number 12) or MAKEINTRESOURCE numbers.
#pragma once

#include <platform/types.h>

#include <cstdint>
#include <span>

ORV_DECLARE_HANDLE(HRSRC);

namespace orv::resources {

// The bytes are copied. False when the type or name is missing.
bool register_data(HINSTANCE instance, LPCSTR type, LPCSTR name, std::span<const std::uint8_t> bytes);

}  // namespace orv::resources

// Null when the instance has no such resource.
HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type);
DWORD SizeofResource(HINSTANCE instance, HRSRC resource);
// A movable global block holding a copy of the resource's bytes; null on failure.
HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource);
LPVOID LockResource(HGLOBAL loaded);
BOOL UnlockResource(HGLOBAL loaded);
// Frees what LoadResource gave: FALSE when freed, TRUE when `loaded` was no live block.
BOOL FreeResource(HGLOBAL loaded);
