/*
 * Holds the items of a list with its selection, caret and first visible index, and corrects these
 * indices as items come and go. Insertions and removals change items_ first and then call a shift
 * method, which relies on the new count. A selection of -1 means none. Removed items are handed
 * back to the caller.
 */
#include "controls/list_model.h"

#include <algorithm>
#include <cctype>

namespace orv::controls {

// When one text is the beginning of the other, the shorter sorts first: "app" comes before
// "Apple".
int compare_ignoring_case(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    int ca = std::tolower(static_cast<unsigned char>(a[i]));
    int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

namespace {

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && compare_ignoring_case(text.substr(0, prefix.size()), prefix) == 0;
}

}  // namespace

// A binary search, so the items must already be in order. Adding "B" to a, b, b, c tries index 2,
// then 3, and returns 3. The comparison function receives -1 as the new item's index because it is
// not in the list yet.
int ListModel::sorted_position(const ListItem& item) const {
  // After every entry that does not sort after the new one: equal entries keep their order.
  int lo = 0;
  int hi = count();
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    int order = compare_ ? compare_(at(mid), mid, item, -1) : compare_ignoring_case(at(mid).text, item.text);
    if (order <= 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

int ListModel::add(ListItem item) {
  int index = sorted_ ? sorted_position(item) : count();
  items_.insert(items_.begin() + index, std::move(item));
  shift_after_insert(index);
  return index;
}

// A negative index appends, as does one equal to the count. The given place is used even in a
// sorted list.
int ListModel::insert(int index, ListItem item) {
  if (index < 0) index = count();
  if (index > count()) return -1;
  items_.insert(items_.begin() + index, std::move(item));
  shift_after_insert(index);
  return index;
}

std::optional<ListItem> ListModel::remove(int index) {
  if (!valid(index)) return std::nullopt;
  ListItem item = std::move(items_[static_cast<std::size_t>(index)]);
  items_.erase(items_.begin() + index);
  shift_after_remove(index);
  return item;
}

std::vector<ListItem> ListModel::clear() {
  std::vector<ListItem> gone = std::move(items_);
  items_.clear();
  selection_ = -1;
  top_ = 0;
  caret_ = 0;
  return gone;
}

void ListModel::shift_after_insert(int index) {
  if (selection_ >= index) ++selection_;
  // The count already includes the new item, so the first item of an empty list leaves the caret
  // at 0.
  if (caret_ >= index && count() > 1) ++caret_;
}

void ListModel::shift_after_remove(int index) {
  if (selection_ == index) {
    selection_ = -1;
  } else if (selection_ > index) {
    --selection_;
  }
  // A caret on the removed item stays and so points to the next one, unless the last item went:
  // with 5 items and the caret at 4, removing 4 gives 3.
  if (caret_ > index || caret_ >= count()) caret_ = std::max(0, caret_ - 1);
  if (top_ >= count()) top_ = std::max(0, count() - 1);
}

int ListModel::find(int start, std::string_view prefix, bool exact) const {
  int n = count();
  if (n == 0) return -1;
  // The search begins after start, wraps round and tries start itself last: with 5 items and a
  // start of 3 the order is 4, 0, 1, 2, 3.
  int first = (start < 0 || start >= n) ? 0 : start + 1;
  for (int k = 0; k < n; ++k) {
    int i = (first + k) % n;
    const std::string& text = at(i).text;
    if (exact ? compare_ignoring_case(text, prefix) == 0 : starts_with_ignoring_case(text, prefix)) return i;
  }
  return -1;
}

int ListModel::find_data(int start, ULONG_PTR data) const {
  int n = count();
  if (n == 0) return -1;
  int first = (start < 0 || start >= n) ? 0 : start + 1;
  for (int k = 0; k < n; ++k) {
    int i = (first + k) % n;
    if (at(i).data == data) return i;
  }
  return -1;
}

bool ListModel::select(int index) {
  if (!valid(index)) {
    // An invalid index clears the selection but leaves the caret in place.
    selection_ = -1;
    return false;
  }
  selection_ = index;
  caret_ = index;
  return true;
}

// The inner max keeps the upper bound from falling below 0 in an empty list, which std::clamp does
// not allow.
void ListModel::set_top(int index) { top_ = std::clamp(index, 0, std::max(0, count() - 1)); }

}  // namespace orv::controls
