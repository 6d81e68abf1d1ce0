// "LISTBOX": single-selection list boxes, sorted or not, with strings or owner-drawn (fixed or
// variable heights, with or without strings), the LB_* messages and LBN_* notifications, keyboard
// and mouse selection, a vertical scroll bar. The list a drop-down combo box opens ("ComboLBox")
// is one of these working for its combo box: it draws and reports through it.
#pragma once

#include "controls/control_base.h"
#include "controls/list_model.h"
#include "controls/scroll_thumb.h"

#include <vector>

namespace orv::controls {

class ListBox : public Control {
 public:
  ListBox(HWND hwnd, const CREATESTRUCT& cs);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;

  ListModel& model() { return model_; }
  const ListModel& model() const { return model_; }
  // The list of a combo box: owner drawing and notifications go through `combo`.
  void serve_combo(HWND combo, DWORD combo_style);
  int item_height(int index) const;
  int item_at(int y) const;  // client y to an entry index, -1 below the last
  // Selects `index` (-1 none) and scrolls it into view; `notify` reports LBN_SELCHANGE.
  void choose(int index, bool notify_parent);
  void ensure_visible(int index);
  int visible_rows() const;

 protected:
  void paint(HDC dc) override;

 private:
  bool owner_drawn() const { return (list_style_ & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
  bool notifies() const { return (list_style_ & LBS_NOTIFY) != 0 || combo_ != nullptr; }
  HWND owner() const;
  UINT control_type() const { return combo_ != nullptr ? ODT_COMBOBOX : ODT_LISTBOX; }
  UINT owner_id() const;
  HWND item_window() const { return combo_ != nullptr ? combo_ : hwnd_; }
  void notify_list(WORD code);
  int add(int index, LPARAM value, bool sorted);
  void delete_item(int index, const ListItem& item);
  int measure(int index, ULONG_PTR data);
  RECT item_rect(int index) const;
  void draw_item(HDC dc, int index, UINT action);
  ScrollState scroll_state() const;
  // Trims the height asked for at creation to whole entries (without LBS_NOINTEGRALHEIGHT).
  void fit_whole_items();
  void update();

  ListModel model_;
  DWORD list_style_ = 0;
  HWND combo_ = nullptr;
  int fixed_height_ = 0;
  std::vector<int> heights_;  // per entry, for LBS_OWNERDRAWVARIABLE
  bool tracking_ = false;
  ThumbDrag thumb_drag_;
  int requested_height_ = 0;  // the window height asked for at creation
  bool redraw_ = true;
};

}  // namespace orv::controls
