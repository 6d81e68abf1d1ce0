// "EDIT": single-line edits (case conversion, auto horizontal scroll, password, text limit) and
// multi-line edits (word wrap, read-only, vertical scroll bar), with the selection, a caret and
// the EN_* notifications. The text and its editing rules live in EditModel.
#pragma once

#include "controls/control_base.h"
#include "controls/edit_model.h"
#include "controls/scroll_thumb.h"

#include <vector>

namespace orv::controls {

class Edit : public Control {
 public:
  Edit(HWND hwnd, const CREATESTRUCT& cs);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;

  const EditModel& model() const { return model_; }
  int first_visible_line() const { return scroll_.position; }

 protected:
  void paint(HDC dc) override;

 private:
  struct Line {
    std::size_t start = 0;
    std::size_t length = 0;
  };
  bool multiline() const { return model_.options().multiline; }
  // The dialog keys a multi-line edit takes from its dialog: Ctrl+Tab, and Enter with ES_WANTRETURN.
  bool wants_dialog_key(const MSG* msg) const;
  // Applies a change the user or the program made: refuses what does not fit a single line
  // without ES_AUTOHSCROLL, notifies, scrolls the caret into view and repaints.
  void apply(const EditModel& before, EditModel::Change change, bool scroll_caret);
  void layout(HDC dc);
  std::vector<Line> wrap(HDC dc, int width) const;
  RECT text_area() const;
  int line_height() const;
  std::string shown(std::size_t start, std::size_t length) const;
  int x_of(HDC dc, const Line& line, std::size_t position) const;
  std::size_t position_at(int x, int y);
  std::size_t visual_line_of(std::size_t position) const;
  void scroll_to_caret();
  bool fits(const EditModel& candidate);

  EditModel model_;
  std::vector<Line> lines_;
  ScrollState scroll_;
  int x_offset_ = 0;        // single line: pixels scrolled off at the left
  char password_ = 0;
  bool tracking_ = false;
};

}  // namespace orv::controls
