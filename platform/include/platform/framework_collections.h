// The application framework's collections: ordered lists of owned items with the old
// operations (At, AtInsert, AtDelete, AtFree, Insert, IndexOf, ForEach, FirstThat, LastThat,
// FreeAll), sorted collections with Compare and an optional Duplicates flag, and the string
// collections. Used by PDECK and install; the libraries keep their own lists.
//
// Where the old framework stopped the program with a run-time error (an index out of range, a
// full collection that may not grow), these return quietly: At gives null, the insertions
// return false and leave the collection as it was.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace orv::framework {

// A copy of `text` (null for null) that the string collections free; StrDispose frees it.
inline char* StrNew(std::string_view text) {
  char* copy = new char[text.size() + 1];
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}
inline char* StrNew(const char* text) { return text == nullptr ? nullptr : StrNew(std::string_view(text)); }
inline void StrDispose(char* text) { delete[] text; }
struct StrDeleter {
  void operator()(char* text) const { StrDispose(text); }
};

// The largest number of items a collection holds (the old 64 KB segment of far pointers).
inline constexpr int MaxCollectionSize = 16380;

// The items are pointers the collection owns once they are inserted: FreeItem (virtual,
// `Deleter` by default) releases one; the destructor frees what is left with `Deleter` (a type
// that overrides FreeItem calls FreeAll in its own destructor). Limit is the room allocated; a full collection grows by Delta, and
// one with Delta 0 refuses further items.
template <class T, class Deleter = std::default_delete<T>>
class TCollectionOf {
 public:
  explicit TCollectionOf(int limit = 10, int delta = 5) : delta_(std::max(delta, 0)) { SetLimit(limit); }
  virtual ~TCollectionOf() {
    for (T* item : items_) Deleter{}(item);
  }
  TCollectionOf(const TCollectionOf&) = delete;
  TCollectionOf& operator=(const TCollectionOf&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  int Limit() const { return limit_; }
  int Delta() const { return delta_; }

  // The item at `index`, or null outside 0 .. Count - 1.
  T* At(int index) const { return InRange(index) ? items_[static_cast<std::size_t>(index)] : nullptr; }
  // Inserts before `index` (Count: at the end). False when the index is outside 0 .. Count or
  // the collection is full and may not grow; the item then stays the caller's.
  bool AtInsert(int index, T* item) {
    if (index < 0 || index > Count() || !MakeRoom()) return false;
    items_.insert(items_.begin() + index, item);
    return true;
  }
  // Replaces the item at `index` without freeing the old one.
  bool AtPut(int index, T* item) {
    if (!InRange(index)) return false;
    items_[static_cast<std::size_t>(index)] = item;
    return true;
  }
  // Removes the item at `index` without freeing it.
  void AtDelete(int index) {
    if (InRange(index)) items_.erase(items_.begin() + index);
  }
  // Removes the item at `index` and frees it.
  void AtFree(int index) {
    if (!InRange(index)) return;
    T* item = At(index);
    AtDelete(index);
    FreeItem(item);
  }
  // At the end; a sorted collection puts the item at its place.
  virtual bool Insert(T* item) { return AtInsert(Count(), item); }
  // The index of this very item, -1 when it is not in the collection.
  virtual int IndexOf(const T* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
  }
  void Delete(const T* item) { AtDelete(IndexOf(item)); }
  void Free(const T* item) { AtFree(IndexOf(item)); }
  // Removes every item without freeing any.
  void DeleteAll() { items_.clear(); }
  // Removes and frees every item.
  void FreeAll() {
    std::vector<T*> gone;
    gone.swap(items_);
    for (T* item : gone) FreeItem(item);
  }
  // Sets the room (never below Count, never above MaxCollectionSize).
  void SetLimit(int limit) {
    limit_ = std::clamp(limit, Count(), MaxCollectionSize);
    items_.reserve(static_cast<std::size_t>(limit_));
  }

  // Calls `action(item)` for every item in order.
  template <class F>
  void ForEach(F action) const {
    for (std::size_t i = 0; i < items_.size(); ++i) action(items_[i]);
  }
  // The first (last) item for which `test(item)` is true, or null.
  template <class F>
  T* FirstThat(F test) const {
    for (T* item : items_) {
      if (test(item)) return item;
    }
    return nullptr;
  }
  template <class F>
  T* LastThat(F test) const {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
      if (test(*it)) return *it;
    }
    return nullptr;
  }

 protected:
  virtual void FreeItem(T* item) { Deleter{}(item); }
  bool InRange(int index) const { return index >= 0 && index < Count(); }

 private:
  bool MakeRoom() {
    if (Count() < limit_) return true;
    if (delta_ == 0 || limit_ >= MaxCollectionSize) return false;
    SetLimit(limit_ + delta_);
    return Count() < limit_;
  }

  std::vector<T*> items_;
  int limit_ = 0;
  int delta_ = 0;
};

// Kept in the order Compare gives. Without Duplicates an item equal to one present is not
// inserted; with Duplicates it goes before the items equal to it, so among equal items the one
// inserted last comes first.
template <class T, class Deleter = std::default_delete<T>>
class TSortedCollectionOf : public TCollectionOf<T, Deleter> {
 public:
  using TCollectionOf<T, Deleter>::TCollectionOf;
  bool Duplicates = false;

  // Negative, zero or positive as a sorts before, with or after b.
  virtual int Compare(const T& a, const T& b) const = 0;

  // True when an item equal to `key` is present; `index` is where it is (the first of equals)
  // or where `key` would go.
  bool Search(const T& key, int& index) const {
    int low = 0;
    int high = this->Count() - 1;
    bool found = false;
    while (low <= high) {
      int mid = low + (high - low) / 2;
      int c = Compare(*this->At(mid), key);
      if (c < 0) {
        low = mid + 1;
      } else {
        high = mid - 1;
        if (c == 0) found = true;
      }
    }
    index = low;
    return found;
  }
  bool Insert(T* item) override {
    int index = 0;
    if (item == nullptr) return false;
    if (Search(*item, index) && !Duplicates) return false;
    return this->AtInsert(index, item);
  }
  int IndexOf(const T* item) const override {
    int index = 0;
    if (item == nullptr || !Search(*item, index)) return -1;
    for (; index < this->Count(); ++index) {
      if (this->At(index) == item) return index;
      if (Compare(*this->At(index), *item) != 0) break;
    }
    return -1;
  }
};

// NUL-terminated strings (from StrNew), in insertion order.
using TPCharCollection = TCollectionOf<char, StrDeleter>;

// NUL-terminated strings (from StrNew) sorted by their bytes; no duplicates unless asked.
class TStrCollection : public TSortedCollectionOf<char, StrDeleter> {
 public:
  using TSortedCollectionOf<char, StrDeleter>::TSortedCollectionOf;
  int Compare(const char& a, const char& b) const override { return std::strcmp(&a, &b); }
};

// Owned objects of any type, freed with delete.
template <class T>
using TCollection = TCollectionOf<T>;

}  // namespace orv::framework
