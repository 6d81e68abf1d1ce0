// Files dropped from the host's file manager, under the old shell names.
#pragma once

#include <platform/types.h>

// Lets `hwnd` receive WM_DROPFILES (sets or clears WS_EX_ACCEPTFILES).
void DragAcceptFiles(HWND hwnd, BOOL accept);
// `index` 0xFFFF (or -1 as UINT) gives the number of files; a null buffer the length of name
// `index` without its NUL. Otherwise copies the DOS path, cut to size - 1 characters and
// NUL-terminated, and returns the characters copied (0 for an index past the last file).
UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size);
// The drop point in the client coordinates of the window that got WM_DROPFILES; TRUE when it
// lies in the client area.
BOOL DragQueryPoint(HDROP drop, POINT* point);
// Frees the drop handle; it is invalid afterwards.
void DragFinish(HDROP drop);
