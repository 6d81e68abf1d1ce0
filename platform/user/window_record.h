// What the platform keeps for each window class and each window.
//
// The records belong to the UI thread; only the handle table (window_table.h) is shared with
// other threads, to validate handles. The GUI modules extend WindowRecord in the section marked
// for them below; everything else here is the message side's.
#pragma once

#include <platform/gdi_surface.h>
#include <platform/user.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orv::user {

struct ClassRecord {
  ATOM atom = 0;
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::string menu_name;                // empty when the menu is given by number
  LPCSTR menu_resource = nullptr;       // MAKEINTRESOURCE value, or menu_name.c_str()
  int window_extra_bytes = 0;
  std::vector<std::uint8_t> extra;      // cbClsExtra bytes, zeroed
  int window_count = 0;                 // windows alive; the class cannot go while any is
};

struct WindowRecord {
  HWND handle = nullptr;
  ClassRecord* window_class = nullptr;  // stable: classes are never moved while registered
  WNDPROC proc = nullptr;               // GWL_WNDPROC, starts as the class's
  DWORD style = 0;
  DWORD ex_style = 0;
  HINSTANCE instance = nullptr;
  HMENU menu = nullptr;                 // a child's id lives here, as it always did
  LONG_PTR user_data = 0;               // GWL_USERDATA
  std::string text;
  std::vector<std::uint8_t> extra;      // cbWndExtra bytes, zeroed

  // Tree: a child (or an owned pop-up) is destroyed with its parent. Children in creation order.
  HWND parent = nullptr;
  std::vector<HWND> children;

  // Geometry as CreateWindow/MoveWindow stored it: a child's position is in its parent's client
  // coordinates. The client area is the window less the non-client insets, which stay zero until
  // the GUI draws captions and frames.
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  RECT client_insets{};

  bool destroying = false;              // WM_DESTROY sent; further DestroyWindow calls do nothing

  // ---- GUI state: rectangles, z-order, painting and focus (added by the GUI module) ----
  // While minimised, x/y/width/height stay the restored geometry and the window shows as the
  // icon cell at `icon_pos`; while maximised they are the maximised geometry and `restored`
  // keeps the normal one.
  bool iconic = false;
  bool maximized = false;
  POINT icon_pos{};
  bool icon_pos_set = false;
  RECT restored{};
  // Client-area update region (client coordinates) and what the next paint owes.
  gdi::Region update;
  bool erase_pending = false;
  bool frame_pending = false;   // WM_NCPAINT owed
  bool painting = false;        // between BeginPaint and EndPaint
  bool active_frame = false;    // WM_NCACTIVATE state: the caption is drawn active
  HDC own_dc = nullptr;         // CS_OWNDC, CS_CLASSDC
  HMENU system_menu = nullptr;  // the window's own copy, made by GetSystemMenu
  HWND last_active_popup = nullptr;
  // The window's own scroll bars (WS_HSCROLL, WS_VSCROLL), indexed by SB_HORZ and SB_VERT.
  struct Bar {
    int minimum = 0;
    int maximum = 0;
    int position = 0;
    bool tracking = false;   // the thumb is being dragged and shows `track_position`
    int track_position = 0;
  };
  Bar bars[2];
};

}  // namespace orv::user
