// The entries of a list box (and of a combo box's list): texts or item data, order, selection and
// scrolling, without any window. The list box control turns messages into these calls.
#pragma once

#include <platform/controls.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::controls {

struct ListItem {
  std::string text;       // empty for an owner-drawn list without strings
  ULONG_PTR data = 0;     // the item data (for a list without strings: the value added)
};

class ListModel {
 public:
  // Negative when `a` sorts before `b`. Lists with strings compare texts ignoring case; an
  // owner-drawn list without strings asks its owner (WM_COMPAREITEM).
  using Compare = std::function<int(const ListItem& a, int index_a, const ListItem& b, int index_b)>;

  ListModel(bool sorted, bool has_strings) : sorted_(sorted), has_strings_(has_strings) {}

  bool sorted() const { return sorted_; }
  bool has_strings() const { return has_strings_; }
  void set_compare(Compare compare) { compare_ = std::move(compare); }

  int count() const { return static_cast<int>(items_.size()); }
  bool valid(int index) const { return index >= 0 && index < count(); }
  const ListItem& at(int index) const { return items_[static_cast<std::size_t>(index)]; }
  ListItem& at(int index) { return items_[static_cast<std::size_t>(index)]; }

  // Where the entry went. A sorted list places it by its order (after equal entries); an
  // unsorted one at the end.
  int add(ListItem item);
  // At `index` (-1: the end); never sorted. Fails (-1) for an index past the end.
  int insert(int index, ListItem item);
  // The entry removed, or nothing for a bad index.
  std::optional<ListItem> remove(int index);
  std::vector<ListItem> clear();

  // First entry after `start` (-1: from the top), wrapping around, whose text begins with
  // `prefix` (exact: equals it), ignoring case. Lists without strings compare the item data.
  int find(int start, std::string_view prefix, bool exact) const;
  int find_data(int start, ULONG_PTR data) const;

  // The selection (single selection), -1 for none.
  int selection() const { return selection_; }
  // False for an index out of range (the selection is then cleared, as the old list did for -1).
  bool select(int index);

  int top() const { return top_; }
  void set_top(int index);
  int caret() const { return caret_; }
  void set_caret(int index) { caret_ = valid(index) ? index : caret_; }

 private:
  int sorted_position(const ListItem& item) const;
  void shift_after_insert(int index);
  void shift_after_remove(int index);

  bool sorted_;
  bool has_strings_;
  Compare compare_;
  std::vector<ListItem> items_;
  int selection_ = -1;
  int top_ = 0;
  int caret_ = 0;
};

// The old lstrcmpi: ignoring case, by character code.
int compare_ignoring_case(std::string_view a, std::string_view b);

}  // namespace orv::controls
