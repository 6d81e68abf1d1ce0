// "COMBOBOX": drop-down lists (CBS_DROPDOWNLIST) and editable drop-downs (CBS_DROPDOWN), also
// owner-drawn, sorted or with strings. The entries live in the list it opens, a "ComboLBox"
// pop-up made with the combo box and shown below it while dropped down; an editable combo box
// has an "EDIT" child (id 1001) for its text.
#pragma once

#include "controls/control_base.h"
#include "controls/listbox.h"

namespace orv::controls {

inline constexpr int kComboEditId = 1001;

class ComboBox : public Control {
 public:
  ComboBox(HWND hwnd, const CREATESTRUCT& cs);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;

  bool dropped() const { return dropped_; }
  HWND list_window() const { return list_; }
  HWND edit_window() const { return edit_; }
  // The list's mouse input while dropped down (it holds the capture); screen coordinates.
  void list_mouse(UINT message, POINT screen);

 protected:
  void paint(HDC dc) override;

 private:
  DWORD kind() const { return style() & CBS_TYPEMASK; }
  ListBox* list() const;
  LRESULT to_list(UINT message, WPARAM wParam, LPARAM lParam) const;
  void show_list(bool show);
  void close_list(bool accept);
  void select(int index, bool notify_parent);
  void sync_edit();
  RECT field_rect() const;
  RECT button_rect() const;
  int field_height() const;

  HWND list_ = nullptr;
  HWND edit_ = nullptr;
  bool dropped_ = false;
  int dropped_height_ = 0;  // the template's height: field and open list
  int field_item_height_ = 0;
  int selection_at_drop_ = -1;
  bool tracking_list_ = false;
};

// The procedure of "ComboLBox" windows.
LRESULT CALLBACK combo_list_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orv::controls
