// Drag and drop of files: the Drag* calls over the drop records the input queue makes.
#include <platform/shell.h>
#include <platform/user.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "user/drop_records.h"

// Sets or clears WS_EX_ACCEPTFILES, leaving the other extended style bits alone, and reads the
// paths and drop point from the record an HDROP names. DragFinish frees that record, so a handler
// makes its queries first.
void DragAcceptFiles(HWND hwnd, BOOL accept) {
  LONG_PTR ex = GetWindowLong(hwnd, GWL_EXSTYLE);
  SetWindowLong(hwnd, GWL_EXSTYLE, accept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~static_cast<LONG_PTR>(WS_EX_ACCEPTFILES)));
}

UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size) {
  UINT result = 0;
  orv::user::read_drop(drop, [&](const orv::user::DropRecord& record) {
    const auto& files = record.files;
    // Both the 16-bit and the 32-bit form of -1 ask for the number of files.
    if (index == 0xFFFF || index == 0xFFFFFFFFu) {
      result = static_cast<UINT>(files.size());
      return;
    }
    if (index >= files.size()) return;
    const std::string& name = files[index];
    if (buffer == nullptr) {
      result = static_cast<UINT>(name.size());
      return;
    }
    if (size == 0) return;
    // One byte is kept for the NUL: size 5 with "A.TXT" copies and returns 4, while a null buffer
    // returns the full 5.
    const std::size_t n = std::min<std::size_t>(name.size(), size - 1);
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    result = static_cast<UINT>(n);
  });
  return result;
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
  if (point == nullptr) return FALSE;
  BOOL in_client = FALSE;
  orv::user::read_drop(drop, [&](const orv::user::DropRecord& record) {
    *point = record.point;
    in_client = record.in_client ? TRUE : FALSE;
  });
  return in_client;
}

void DragFinish(HDROP drop) { orv::user::free_drop(drop); }
